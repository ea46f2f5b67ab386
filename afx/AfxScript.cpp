#include "AfxScript.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AfxTrace.h"
#include "CDialog.h"
#include "CFirstPaintWork.h"
#include "CTabCtrlWidget.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "WinMsg.h"

namespace {

struct Step {
  int line = 0;
  std::string text;  // the line as written, for messages
  std::string verb;
  std::vector<std::string> args;
  std::string rest;  // the line after the verb and its first word, trimmed
};

// How often a waiting step looks again.
constexpr int kPollMs = 20;

class ScriptRunner {
 public:
  // The runner of the script KV_AFX_SCRIPT names, read on first use; nullptr
  // without the variable.
  static ScriptRunner* Instance() {
    static ScriptRunner* runner = Load();
    return runner;
  }

  void ModalStarted(CDialog* dialog) {
    m_modals.push_back(dialog);
    if (!m_started) {
      m_started = true;
      Schedule();
    }
  }

  void ModalEnding(CDialog* dialog) {
    auto it = m_ended.find(dialog->GetTemplateId());
    if (it != m_ended.end()) Save(dialog->GetWidget(), it->second);
    for (size_t i = m_modals.size(); i-- > 0;)
      if (m_modals[i] == dialog) {
        m_modals.erase(m_modals.begin() + (long)i);
        break;
      }
  }

 private:
  static ScriptRunner* Load() {
    const char* path = std::getenv("KV_AFX_SCRIPT");
    if (!path || !*path) return nullptr;
    std::ifstream in(path);
    if (!in) {
      std::fprintf(stderr, "script: cannot read %s\n", path);
      return nullptr;
    }
    auto* runner = new ScriptRunner;  // lives as long as the program
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::istringstream words(line);
      Step s;
      s.line = number;
      s.text = line;
      if (!(words >> s.verb) || s.verb[0] == '#') continue;
      for (std::string w; words >> w;) s.args.push_back(w);
      std::istringstream again(line);
      std::string skip;
      again >> skip >> skip;
      std::getline(again, s.rest);
      s.rest.erase(0, s.rest.find_first_not_of(" \t"));
      s.rest.erase(s.rest.find_last_not_of(" \t") + 1);
      if (s.verb == "ended" && s.args.size() == 2) runner->m_ended[(UINT)std::atoi(s.args[0].c_str())] = s.args[1];
      else runner->m_steps.push_back(s);
    }
    return runner;
  }

  // A fresh timer each time: Qt never fires a timer again while its own
  // handler still runs, and a step's handler runs the loop of the modal
  // window it opened, in which the next step has to come.
  void Schedule() { QTimer::singleShot(kPollMs, QCoreApplication::instance(), [this] { Poll(); }); }

  CWnd* Top() const {
    if (!m_modals.empty()) return m_modals.back();
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
  }

  // A message box (or another window of the toolkit) open over the top
  // window, waiting for an answer.
  QWidget* Box() const {
    QWidget* modal = QApplication::activeModalWidget();
    CWnd* top = Top();
    return modal && (!top || modal != top->GetWidget()) ? modal : nullptr;
  }

  // The window a user sees on top.
  QWidget* TopWidget() const {
    if (QWidget* box = Box()) return box;
    CWnd* top = Top();
    return top ? top->GetWidget() : nullptr;
  }

  // True when the top window is shown and not ending, and the step before has
  // returned or has opened a window that is now shown (a modal dialog or a
  // message box).
  bool Ready() const {
    CWnd* top = Top();
    if (!top || !top->GetWidget() || !top->GetWidget()->isVisible()) return false;
    if (!m_modals.empty() && m_modals.back()->IsModalEnded()) return false;
    if (Box()) return true;
    return m_running.empty() || m_modals.size() > m_running.back();
  }

  bool Matches(const Step& s) const {
    CWnd* top = Top();
    if (s.args.empty()) return false;
    if (s.args[0] == "box") return Box() != nullptr;
    if (Box()) return false;
    if (s.args[0] == "main") {
      CWinApp* app = AfxGetApp();
      return app && top == app->m_pMainWnd;
    }
    auto* dialog = dynamic_cast<CDialog*>(top);
    return dialog && dialog->GetTemplateId() == (UINT)std::atoi(s.args[0].c_str());
  }

  void Poll() {
    if (m_next >= m_steps.size()) return;
    // A step acts as the user would: on a window with nothing left undone.
    kv::afx::CFirstPaintWork::RunPending();
    Schedule();
    const Step& s = m_steps[m_next];
    if (!m_waiting) {
      m_waiting = true;
      m_since.start();
    }
    bool ready = Ready() && (s.verb != "wait" || Matches(s));
    if (!ready) {
      if (m_since.elapsed() > m_timeoutMs) Fail(s, "the window did not come (" + std::to_string(m_timeoutMs / 1000) + " s)");
      return;
    }
    m_waiting = false;
    ++m_next;
    AfxTrace("step", s.text.c_str());
    m_running.push_back(m_modals.size());
    Run(s);
    m_running.pop_back();
  }

  // Among the visible controls of the window and of its visible child dialogs.
  static CWnd* FindControl(CWnd* window, int id) {
    for (CWnd* c : window->GetChildren()) {
      QWidget* w = c->GetWidget();
      if (!w || !w->isVisible()) continue;
      if (c->GetDlgCtrlID() == id) return c;
      if (CWnd* inner = FindControl(c, id)) return inner;
    }
    return nullptr;
  }

  // The visible child dialog made from template `id` (a page on a tab control).
  static CWnd* FindDialog(CWnd* window, UINT id) {
    for (CWnd* c : window->GetChildren()) {
      QWidget* w = c->GetWidget();
      if (!w || !w->isVisible()) continue;
      auto* dialog = dynamic_cast<CDialog*>(c);
      if (dialog && dialog->GetTemplateId() == id) return c;
      if (CWnd* inner = FindDialog(c, id)) return inner;
    }
    return nullptr;
  }

  int Number(const Step& s, size_t i) const {
    if (i >= s.args.size()) Fail(s, "a number is missing");
    return std::atoi(s.args[i].c_str());
  }

  // The control "CTRL" or "DIALOG:CTRL" (control CTRL of the child dialog
  // made from template DIALOG) of the top window.
  template <class W>
  W* Control(const Step& s) const {
    if (s.args.empty()) Fail(s, "the control is missing");
    const std::string& spec = s.args[0];
    CWnd* within = Top();
    size_t colon = spec.find(':');
    if (colon != std::string::npos) {
      within = FindDialog(within, (UINT)std::atoi(spec.substr(0, colon).c_str()));
      if (!within) Fail(s, "no such visible dialog");
    }
    CWnd* c = FindControl(within, std::atoi(spec.substr(colon == std::string::npos ? 0 : colon + 1).c_str()));
    W* w = c ? dynamic_cast<W*>(c->GetWidget()) : nullptr;
    if (!w) Fail(s, "no such visible control");
    return w;
  }

  // An item named by its position or by its whole text (the rest of the line).
  int Item(const Step& s, int count, const std::function<QString(int)>& textOf) const {
    const std::string& want = s.rest;
    if (want.empty()) Fail(s, "the item is missing");
    bool digits = want.find_first_not_of("0123456789") == std::string::npos;
    int index = -1;
    if (digits) {
      index = std::atoi(want.c_str());
    } else {
      for (int i = 0; i < count && index < 0; ++i)
        if (textOf(i) == QString::fromUtf8(want.c_str())) index = i;
    }
    if (index < 0 || index >= count) Fail(s, "no such item");
    return index;
  }

  void Run(const Step& s) {
    CWnd* top = Top();
    bool onBox = s.verb == "shot" || s.verb == "answer" || s.verb == "wait" || s.verb == "timeout";
    if (!onBox && Box()) Fail(s, "a message box waits for an answer");
    if (s.verb == "wait" || s.verb == "timeout") {
      if (s.verb == "timeout") m_timeoutMs = Number(s, 0) * 1000;
    } else if (s.verb == "activate") {
      // Asked of the display first; without a window manager to grant it,
      // set directly, as the window manager would on the user's click.
      QWidget* window = top->GetWidget()->window();
      window->activateWindow();
      if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
    } else if (s.verb == "resize") {
      top->GetWidget()->window()->resize(Number(s, 0), Number(s, 1));
    } else if (s.verb == "tab") {
      auto* tabs = Control<CTabCtrlWidget>(s);
      int index = Item(s, tabs->Count(), [tabs](int i) { return AfxToQt(tabs->At(i)->text); });
      QPointF at = QRectF(tabs->ItemRect(index)).center();
      QPointF global = tabs->mapToGlobal(at);
      QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(tabs, &press);
      QCoreApplication::sendEvent(tabs, &release);
    } else if (s.verb == "select") {
      auto* combo = Control<QComboBox>(s);
      int index = Item(s, combo->count(), [combo](int i) { return combo->itemText(i); });
      combo->setCurrentIndex(index);
      emit combo->activated(index);
    } else if (s.verb == "click") {
      Control<QAbstractButton>(s)->click();
    } else if (s.verb == "command") {
      ::SendMessage(top->m_hWnd, WM_COMMAND, MAKEWPARAM(Number(s, 0), 0), 0);
    } else if (s.verb == "answer") {
      auto* box = qobject_cast<QMessageBox*>(Box());
      if (!box || !box->defaultButton()) Fail(s, "no message box");
      box->defaultButton()->click();
    } else if (s.verb == "shot") {
      if (s.args.empty()) Fail(s, "a file name is missing");
      if (!Save(TopWidget(), s.args[0])) Fail(s, "cannot write the picture");
    } else if (s.verb == "close") {
      ::SendMessage(top->m_hWnd, WM_CLOSE, 0, 0);
    } else {
      Fail(s, "unknown step");
    }
  }

  // The window under a caption bar: without a window manager nobody draws
  // the title, and the picture should say which window it shows.
  static bool Save(QWidget* widget, const std::string& file) {
    if (!widget) return false;
    QWidget* frame = widget->window();
    QPixmap body = frame->grab();
    const int bar = 22;
    QImage image(body.width(), body.height() + bar, QImage::Format_RGB32);
    image.fill(QColor(10, 36, 106));
    QPainter p(&image);
    QFont font = frame->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, body.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft, frame->windowTitle());
    p.drawPixmap(0, bar, body);
    p.end();
    bool ok = image.save(QString::fromLocal8Bit(file.c_str()), "PNG");
    if (ok) AfxTrace("screenshot", file.c_str());
    return ok;
  }

  [[noreturn]] void Fail(const Step& s, const std::string& why) const {
    Save(TopWidget(), "script-error.png");
    std::fprintf(stderr, "script line %d: %s: %s\n", s.line, s.text.c_str(), why.c_str());
    std::fflush(nullptr);
    ::_exit(3);
  }

  std::vector<Step> m_steps;
  std::map<UINT, std::string> m_ended;
  size_t m_next = 0;
  bool m_started = false;
  std::vector<CDialog*> m_modals;  // the running modal dialogs, innermost last
  std::vector<size_t> m_running;   // per running step: how many modal dialogs ran when it began
  bool m_waiting = false;
  QElapsedTimer m_since;
  int m_timeoutMs = 30000;
};

}  // namespace

void AfxScriptModalStarted(CDialog* dialog) {
  if (ScriptRunner* r = ScriptRunner::Instance()) r->ModalStarted(dialog);
}

void AfxScriptModalEnding(CDialog* dialog) {
  if (ScriptRunner* r = ScriptRunner::Instance()) r->ModalEnding(dialog);
}
