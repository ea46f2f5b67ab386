#include "CWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "AfxDialogUnits.h"
#include "AfxImages.h"
#include "AfxModal.h"
#include "AfxTrace.h"
#include "CMenu.h"
#include "CTimerQueue.h"
#include "CWinApp.h"
#include "Encoding.h"
#include "WinMsg.h"

int g_bActivated = 0;

QString AfxToQt(const char* cp932) { return QString::fromUtf8(kv::Cp932ToUtf8(cp932 ? cp932 : "")); }

CString AfxFromQt(const QString& text) { return CString(kv::Utf8ToCp932(text.toUtf8().toStdString())); }

namespace {

std::unordered_map<HWND, CWnd*>& Handles() {
  static std::unordered_map<HWND, CWnd*> h;
  return h;
}

std::unordered_map<const QWidget*, CWnd*>& Widgets() {
  static std::unordered_map<const QWidget*, CWnd*> w;
  return w;
}

// How long a window's geometry must stay still before a move or resize
// counts as ended.
constexpr int kSizeMoveSettleMs = 300;

// A static control shows "&x" as x (underlined on Windows) and "&&" as "&".
QString WithoutPrefix(const QString& s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
      ++i;
      out += s[i];
    } else if (s[i] != QLatin1Char('&')) {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

namespace kv::afx {

// Turns the Qt events of a window's widget into its messages.
class WndEventFilter : public QObject {
 public:
  explicit WndEventFilter(CWnd* wnd) : m_wnd(wnd) {}
  bool eventFilter(QObject* obj, QEvent* ev) override {
    QWidget* w = m_wnd->GetWidget();
    if (obj != w || !m_wnd->m_hWnd) return false;
    switch (ev->type()) {
      case QEvent::Resize:
        m_wnd->LayoutFrame();
        m_wnd->ReportSize();
        if (w->isWindow()) m_wnd->NoteGeometryChange();
        break;
      case QEvent::Move:
        if (w->isWindow()) {
          QRect g = w->geometry();
          ::SendMessage(m_wnd->m_hWnd, WM_MOVE, 0, MAKELPARAM(g.x(), g.y()));
          m_wnd->NoteGeometryChange();
        }
        break;
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        if (w->isWindow()) m_wnd->ReportActivation(ev->type() == QEvent::WindowActivate);
        break;
      case QEvent::WindowStateChange:
        m_wnd->ReportSize(true);  // a minimise or maximise is reported even at the same size
        // Maximising, minimising and restoring move no window by hand: what
        // geometry comes with them is no move or resize that ends.
        if (w->isWindow()) m_wnd->NoteStateChange();
        break;
      case QEvent::Close:
        if (w->isWindow()) {
          ev->ignore();
          ::SendMessage(m_wnd->m_hWnd, WM_CLOSE, 0, 0);
          return true;
        }
        break;
      case QEvent::Paint:
        // The window paints itself as usual; WM_PAINT lets it do more at
        // every repaint (reload a picture, for example).
        ::SendMessage(m_wnd->m_hWnd, WM_PAINT, 0, 0);
        break;
      case QEvent::KeyPress:
        if (w->isWindow() && (m_wnd->m_dwStyle & WS_CHILD) == 0) return DialogKey(static_cast<QKeyEvent*>(ev));
        break;
      default:
        break;
    }
    return false;
  }

 private:
  // Escape cancels a dialog; Enter presses its default button (or OK).
  bool DialogKey(QKeyEvent* k) {
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    if (k->key() == Qt::Key_Escape) {
      ::SendMessage(m_wnd->m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      for (QPushButton* b : m_wnd->GetWidget()->findChildren<QPushButton*>()) {
        if (b->isDefault() && b->isEnabled() && b->isVisible()) {
          b->click();
          return true;
        }
      }
      ::SendMessage(m_wnd->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return true;
    }
    return false;
  }
  CWnd* m_wnd;
};

}  // namespace kv::afx

struct CWnd::Impl {
  QPointer<QWidget> widget;
  QPointer<QWidget> client;
  QPointer<QWidget> menuBar;
  std::unique_ptr<kv::afx::WndEventFilter> filter;
  std::unique_ptr<QTimer> sizeMoveTimer;
  QSize lastClient{-1, -1};
  // A top-level window's rectangle asked for before it was first shown: the
  // platform places a new window by its own rules and learns the frame only
  // then, so the rectangle is applied again once the window is shown.
  bool hasPendingRect = false;
  QRect pendingRect;
  // A top-level window's geometry that no move or resize of the user's
  // stands behind: the one the program set last, or the one whose move was
  // last reported as ended. A normal window that leaves it has been moved or
  // resized by the user.
  QRect settled;
  // A top-level window's first show, and the activation state last reported
  // (the platform's own activation may follow the one the first show made).
  bool shown = false;
  bool active = false;
};

// ---- construction and handles -------------------------------------------

CWnd::CWnd() : m_impl(std::make_unique<Impl>()) {}

CWnd::~CWnd() {
  if (m_hWnd) DestroyWindow();
  for (CWnd* c : std::vector<CWnd*>(m_children)) c->m_pParentWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  auto it = Handles().find(hwnd);
  return it == Handles().end() ? nullptr : it->second;
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
  auto it = Widgets().find(widget);
  return it == Widgets().end() ? nullptr : it->second;
}

void CWnd::CreateHandle() {
  if (m_hWnd) return;
  m_hWnd = CreateMessageTarget([this](UINT msg, WPARAM wp, LPARAM lp) { return WindowProc(msg, wp, lp); });
  Handles()[m_hWnd] = this;
}

QWidget* CWnd::GetWidget() const { return m_impl->widget.data(); }

QWidget* CWnd::GetClientWidget() const { return m_impl->client ? m_impl->client.data() : m_impl->widget.data(); }

void CWnd::BindWidget(QWidget* widget, QWidget* client) {
  m_impl->widget = widget;
  m_impl->client = client ? client : widget;
  Widgets()[widget] = this;
  if (client && client != widget) Widgets()[client] = this;
  m_impl->filter = std::make_unique<kv::afx::WndEventFilter>(this);
  widget->installEventFilter(m_impl->filter.get());
  // A widget deleted with its Qt parent forgets its window object.
  QWidget* c = m_impl->client;
  QObject::connect(widget, &QObject::destroyed, m_impl->filter.get(), [widget, c] {
    Widgets().erase(widget);
    if (c) Widgets().erase(c);
  });
  m_impl->lastClient = GetClientWidget()->size();
}

void CWnd::AttachWidget(QWidget* widget, int id, CWnd* parent, DWORD style, DWORD exStyle) {
  CreateHandle();
  m_nID = id;
  m_dwStyle = style;
  m_dwExStyle = exStyle;
  m_pParentWnd = parent;
  if (parent) parent->AddChild(this);
  BindWidget(widget, widget);
}

void CWnd::ReleaseWidget(bool deleteIt) {
  QWidget* w = m_impl->widget;
  if (w) {
    Widgets().erase(w);
    if (m_impl->client) Widgets().erase(m_impl->client.data());
    if (m_impl->filter) w->removeEventFilter(m_impl->filter.get());
  }
  m_impl->sizeMoveTimer.reset();
  m_impl->filter.reset();
  m_impl->widget = nullptr;
  m_impl->client = nullptr;
  m_impl->menuBar = nullptr;
  if (deleteIt && w) delete w;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  CWnd* old = parent ? parent->GetDlgItem((int)id) : nullptr;
  if (!old || old == this || !old->GetWidget()) return FALSE;
  QWidget* w = old->GetWidget();
  DWORD style = old->m_dwStyle, ex = old->m_dwExStyle;
  old->ReleaseWidget(false);
  Handles().erase(old->m_hWnd);
  DestroyMessageTarget(old->m_hWnd);
  old->m_hWnd = nullptr;
  parent->RemoveChild(old);
  old->m_pParentWnd = nullptr;
  auto& owned = parent->m_ownedControls;
  owned.erase(std::remove_if(owned.begin(), owned.end(), [old](const std::unique_ptr<CWnd>& p) { return p.get() == old; }),
              owned.end());
  AttachWidget(w, (int)id, parent, style, ex);
  return TRUE;
}

void CWnd::AddChild(CWnd* child) {
  if (std::find(m_children.begin(), m_children.end(), child) == m_children.end()) m_children.push_back(child);
}

void CWnd::RemoveChild(CWnd* child) { m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end()); }

CWnd* CWnd::GetDlgItem(int id) const {
  for (CWnd* c : m_children)
    if (c->m_nID == id && c->m_hWnd) return c;
  return nullptr;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND h = m_hWnd;
  kv::afx::CTimerQueue::Instance().KillAll(h);
  ::SendMessage(h, WM_DESTROY, 0, 0);
  for (CWnd* c : std::vector<CWnd*>(m_children)) c->DestroyWindow();
  m_ownedControls.clear();
  if (m_impl->widget) m_impl->widget->hide();
  ReleaseWidget(true);
  ::SendMessage(h, WM_NCDESTROY, 0, 0);
  Handles().erase(h);
  DestroyMessageTarget(h);
  m_hWnd = nullptr;
  if (m_pParentWnd) m_pParentWnd->RemoveChild(this);
  m_pParentWnd = nullptr;
  PostNcDestroy();
  return TRUE;
}

// ---- text ------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR text) {
  QWidget* w = GetWidget();
  if (!w) return;
  QString t = AfxToQt(text);
  w->setProperty("kvText", QByteArray(text ? text : ""));
  if (w->isWindow()) {
    w->setWindowTitle(t);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText((m_dwStyle & SS_NOPREFIX) ? t : WithoutPrefix(t));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(t);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(t);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(t);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    multi->setPlainText(t);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->isEditable()) combo->setEditText(t);
  } else {
    w->update();
  }
}

void CWnd::GetWindowText(CString& text) const {
  QWidget* w = GetWidget();
  text.Empty();
  if (!w) return;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    text = AfxFromQt(edit->text());
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
    QString t = multi->toPlainText();
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    text = AfxFromQt(t);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    text = AfxFromQt(combo->currentText());
  } else {
    QByteArray stored = w->property("kvText").toByteArray();
    text = CString(stored.constData(), (int)stored.size());
  }
}

int CWnd::GetWindowTextLength() const {
  CString t;
  GetWindowText(t);
  return t.GetLength();
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
  if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL bSigned) {
  CString s;
  if (bSigned)
    s.Format("%d", (int)value);
  else
    s.Format("%u", value);
  SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* pTrans, BOOL bSigned) const {
  CString s;
  GetDlgItemText(id, s);
  s.Trim();
  char* end = nullptr;
  long v = bSigned ? std::strtol(s, &end, 10) : (long)std::strtoul(s, &end, 10);
  BOOL ok = !s.IsEmpty() && end && *end == '\0';
  if (pTrans) *pTrans = ok;
  return ok ? (UINT)v : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  if (CWnd* c = GetDlgItem(id))
    if (auto* b = qobject_cast<QAbstractButton*>(c->GetWidget())) b->setChecked(check == BST_CHECKED);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  if (CWnd* c = GetDlgItem(id))
    if (auto* b = qobject_cast<QAbstractButton*>(c->GetWidget())) return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  return BST_UNCHECKED;
}

// ---- geometry --------------------------------------------------------------

void CWnd::GetClientRect(RECT* rect) const {
  QWidget* c = GetClientWidget();
  *rect = RECT{0, 0, c ? c->width() : 0, c ? c->height() : 0};
}

void CWnd::GetWindowRect(RECT* rect) const {
  QWidget* w = GetWidget();
  if (!w) {
    *rect = RECT{0, 0, 0, 0};
    return;
  }
  if (w->isWindow()) {
    QRect f = w->frameGeometry();
    *rect = RECT{f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
  } else {
    QPoint g = w->mapToGlobal(QPoint(0, 0));
    *rect = RECT{g.x(), g.y(), g.x() + w->width(), g.y() + w->height()};
  }
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  QWidget* w = GetWidget();
  if (!w) return;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (w->isWindow()) {
    m_impl->hasPendingRect = !w->isVisible();
    m_impl->pendingRect = QRect(x, y, width, height);
    // The window rectangle includes the frame the window manager adds.
    QRect f = w->frameGeometry(), g = w->geometry();
    int dw = f.width() - g.width(), dh = f.height() - g.height();
    w->move(x, y);
    w->resize(std::max(0, width - dw), std::max(0, height - dh));
    // The program's own placing is no move of the user's.
    m_impl->settled = w->geometry();
  } else {
    w->setGeometry(x, y, width, height);
  }
  LayoutFrame();
  ReportSize();
  if (repaint) w->update();
}

void CWnd::MoveWindow(const RECT* r, BOOL repaint) { MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint); }

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  RECT r;
  GetWindowRect(&r);
  if (!w->isWindow() && m_pParentWnd) m_pParentWnd->ScreenToClient(&r);
  if (flags & SWP_NOMOVE) {
    x = r.left;
    y = r.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = r.right - r.left;
    cy = r.bottom - r.top;
  }
  if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) MoveWindow(x, y, cx, cy, !(flags & SWP_NOREDRAW));
  if (!(flags & SWP_NOZORDER)) {
    if (after == nullptr) {
      w->raise();
    } else if (after->GetWidget()) {
      w->stackUnder(after->GetWidget());
    }
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

void CWnd::ScreenToClient(POINT* pt) const {
  QWidget* c = GetClientWidget();
  if (!c) return;
  QPoint p = c->mapFromGlobal(QPoint(pt->x, pt->y));
  *pt = POINT{p.x(), p.y()};
}

void CWnd::ScreenToClient(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ScreenToClient(&a);
  ScreenToClient(&b);
  *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ClientToScreen(POINT* pt) const {
  QWidget* c = GetClientWidget();
  if (!c) return;
  QPoint p = c->mapToGlobal(QPoint(pt->x, pt->y));
  *pt = POINT{p.x(), p.y()};
}

void CWnd::ClientToScreen(RECT* r) const {
  POINT a{r->left, r->top}, b{r->right, r->bottom};
  ClientToScreen(&a);
  ClientToScreen(&b);
  *r = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::MapDialogRect(RECT* r) {
  *r = RECT{AfxDluToPxX(r->left), AfxDluToPxY(r->top), AfxDluToPxX(r->right), AfxDluToPxY(r->bottom)};
}

void CWnd::LayoutFrame() {
  QWidget* w = GetWidget();
  QWidget* bar = m_impl->menuBar;
  if (!w || !bar || !m_impl->client || m_impl->client == w) return;
  int h = bar->sizeHint().height();
  bar->setGeometry(0, 0, w->width(), h);
  m_impl->client->setGeometry(0, h, w->width(), std::max(0, w->height() - h));
}

void CWnd::ReportSize(bool always) {
  QWidget* w = GetWidget();
  QWidget* c = GetClientWidget();
  if (!w || !c || !m_hWnd) return;
  QSize s = c->size();
  if (s == m_impl->lastClient && !always) return;
  m_impl->lastClient = s;
  WPARAM type = w->isMinimized() ? SIZE_MINIMIZED : w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  ::SendMessage(m_hWnd, WM_SIZE, type, MAKELPARAM(s.width(), s.height()));
}

void CWnd::ReportActivation(bool active) {
  QWidget* w = GetWidget();
  if (!w || !m_hWnd || active == m_impl->active) return;
  m_impl->active = active;
  ::SendMessage(m_hWnd, WM_ACTIVATE, MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, w->isMinimized() ? 1 : 0), 0);
}

void CWnd::NoteGeometryChange() {
  QWidget* w = GetWidget();
  if (!w) return;
  // Only a normal window is moved or resized by hand; the geometry of a
  // maximised, minimised or full-screen one is the window manager's.
  if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  if (!m_impl->sizeMoveTimer) {
    m_impl->sizeMoveTimer = std::make_unique<QTimer>();
    m_impl->sizeMoveTimer->setSingleShot(true);
    QObject::connect(m_impl->sizeMoveTimer.get(), &QTimer::timeout, [this] { EndSizeMove(); });
  }
  if (w->geometry() == m_impl->settled) {
    m_impl->sizeMoveTimer->stop();
    return;
  }
  m_impl->sizeMoveTimer->start(kSizeMoveSettleMs);
}

void CWnd::NoteStateChange() {
  if (m_impl->sizeMoveTimer) m_impl->sizeMoveTimer->stop();
}

void CWnd::EndSizeMove() {
  QWidget* w = GetWidget();
  if (!w || !m_hWnd) return;
  if (w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  if (w->geometry() == m_impl->settled) return;
  m_impl->settled = w->geometry();
  ::SendMessage(m_hWnd, WM_EXITSIZEMOVE, 0, 0);
}

BOOL CWnd::IsSizeMovePending() const {
  return m_impl->sizeMoveTimer && m_impl->sizeMoveTimer->isActive() ? TRUE : FALSE;
}

void CWnd::EndPendingSizeMove() {
  if (!IsSizeMovePending()) return;
  m_impl->sizeMoveTimer->stop();
  EndSizeMove();
}

// ---- state -------------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  BOOL was = (m_dwStyle & WS_VISIBLE) ? TRUE : FALSE;
  switch (nCmdShow) {
    case SW_HIDE:
      w->hide();
      m_dwStyle &= ~WS_VISIBLE;
      return was;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      w->showMinimized();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (w->isWindow() && nCmdShow == SW_RESTORE) AfxTrace("restore", w->property("kvText").toByteArray().constData());
      if (w->isWindow())
        w->showNormal();
      else
        w->show();
      break;
    default:
      w->show();
      break;
  }
  m_dwStyle |= WS_VISIBLE;
  if (w->isWindow() && m_impl->hasPendingRect && nCmdShow != SW_SHOWMAXIMIZED && nCmdShow != SW_MINIMIZE &&
      nCmdShow != SW_SHOWMINIMIZED) {
    QRect r = m_impl->pendingRect;
    MoveWindow(r.x(), r.y(), r.width(), r.height());
  }
  // The first show of a top-level window makes it the active window and
  // then reports its size once more, as the platform's first show does, so
  // a window that lays itself out only once it has been activated is laid
  // out before the user sees it (whether or not a window manager activates
  // it later).
  bool activates = nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_MINIMIZE &&
                   nCmdShow != SW_SHOWMINIMIZED;
  if (w->isWindow() && !m_impl->shown && activates && m_hWnd) {
    m_impl->shown = true;
    ReportActivation(true);
    ReportSize(true);
  }
  return was;
}

BOOL CWnd::IsWindowVisible() const {
  QWidget* w = GetWidget();
  return w && w->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  BOOL wasDisabled = w->isEnabled() ? FALSE : TRUE;
  w->setEnabled(enable != FALSE);
  if (enable)
    m_dwStyle &= ~WS_DISABLED;
  else
    m_dwStyle |= WS_DISABLED;
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* w = GetWidget();
  return w && w->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const {
  QWidget* w = GetWidget();
  return w && w->isMinimized() ? TRUE : FALSE;
}

BOOL CWnd::IsZoomed() const {
  QWidget* w = GetWidget();
  return w && w->isMaximized() ? TRUE : FALSE;
}

CWnd* CWnd::SetFocus() {
  CWnd* previous = GetFocus();
  if (QWidget* w = GetWidget()) w->setFocus(Qt::OtherFocusReason);
  return previous;
}

CWnd* CWnd::GetFocus() {
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (CWnd* c = FromWidget(w)) return c;
  return nullptr;
}

BOOL CWnd::SetForegroundWindow() {
  QWidget* w = GetWidget();
  if (!w) return FALSE;
  w->window()->raise();
  w->window()->activateWindow();
  AfxTrace("foreground", w->window()->property("kvText").toByteArray().constData());
  return TRUE;
}

void CWnd::BringWindowToTop() {
  if (QWidget* w = GetWidget()) w->raise();
}

void CWnd::UpdateWindow() {
  if (QWidget* w = GetWidget()) w->repaint();
}

void CWnd::Invalidate(BOOL) {
  if (QWidget* w = GetWidget()) w->update();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  DWORD old = m_dwStyle;
  m_dwStyle = (m_dwStyle & ~remove) | add;
  if (m_dwStyle == old) return FALSE;
  if ((old ^ m_dwStyle) & WS_VISIBLE) ShowWindow((m_dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
  if ((old ^ m_dwStyle) & WS_DISABLED) EnableWindow((m_dwStyle & WS_DISABLED) ? FALSE : TRUE);
  OnStyleChanged(old);
  return TRUE;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  HICON& slot = bigIcon ? m_hIconBig : m_hIconSmall;
  HICON old = slot;
  slot = icon;
  if (QWidget* w = GetWidget())
    if (w->isWindow() && icon) w->setWindowIcon(AfxIconOf(icon));
  return old;
}

HICON CWnd::GetIcon(BOOL bigIcon) const { return bigIcon ? m_hIconBig : m_hIconSmall; }

// ---- menu ----------------------------------------------------------------------

void CWnd::SetMenuBarWidget(QWidget* bar) {
  if (m_impl->menuBar && m_impl->menuBar != bar) delete m_impl->menuBar.data();
  m_impl->menuBar = bar;
  LayoutFrame();
  ReportSize();
}

BOOL CWnd::SetMenu(CMenu* menu) {
  QWidget* w = GetWidget();
  if (!w || !w->isWindow() || !m_impl->client || m_impl->client == w) return FALSE;
  if (m_pMenu) m_pMenu->DetachFromWindow();
  m_pMenu = menu;
  SetMenuBarWidget(menu ? menu->CreateMenuBar(w, m_hWnd) : nullptr);
  if (m_impl->menuBar) m_impl->menuBar->show();
  return TRUE;
}

void CWnd::DrawMenuBar() {
  if (m_impl->menuBar) m_impl->menuBar->update();
}

// ---- messages ------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ::SendMessage(m_hWnd, msg, wParam, lParam); }

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) { return ::PostMessage(m_hWnd, msg, wParam, lParam); }

LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* c = GetDlgItem(id);
  return c ? c->SendMessage(msg, wParam, lParam) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) OnDefaultClose();
  return 0;
}

void CWnd::OnDefaultClose() { DestroyWindow(); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (!OnNotify(wParam, lParam, &r)) return FALSE;
    *pResult = r;
    return TRUE;
  }
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nMessage; ++e) {
      if (e->nMessage == message && e->nMessage != WM_COMMAND && e->nMessage != WM_NOTIFY) {
        LRESULT r = 0;
        if (e->pfn(this, wParam, lParam, &r)) {
          *pResult = r;
          return TRUE;
        }
      }
    }
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT code = HIWORD(wParam), id = LOWORD(wParam);
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nMessage; ++e) {
      if (e->nMessage == WM_COMMAND && e->nCode == code && id >= e->nID && id <= e->nLastID) {
        LRESULT r = 0;
        if (e->pfn(this, wParam, lParam, &r)) return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  UINT id = (UINT)hdr->idFrom;
  (void)wParam;
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nMessage; ++e) {
      if (e->nMessage == WM_NOTIFY && e->nCode == hdr->code && id >= e->nID && id <= e->nLastID) {
        if (e->pfn(this, wParam, lParam, pResult)) return TRUE;
      }
    }
  }
  return FALSE;
}

void CWnd::NotifyParentCommand(UINT code) {
  if (m_pParentWnd && m_pParentWnd->m_hWnd)
    ::SendMessage(m_pParentWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(m_nID, code), (LPARAM)(intptr_t)m_hWnd);
}

LRESULT CWnd::NotifyParent(NMHDR& hdr) {
  hdr.hwndFrom = m_hWnd;
  hdr.idFrom = (UINT_PTR)m_nID;
  if (!m_pParentWnd || !m_pParentWnd->m_hWnd) return 0;
  return ::SendMessage(m_pParentWnd->m_hWnd, WM_NOTIFY, (WPARAM)m_nID, (LPARAM)&hdr);
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}

// ---- timers, boxes, cursor ---------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
  if (!m_hWnd) return 0;
  kv::afx::CTimerQueue::Instance().Set(m_hWnd, id, elapseMs);
  return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd ? kv::afx::CTimerQueue::Instance().Kill(m_hWnd, id) : FALSE; }

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }

void CWnd::BeginWaitCursor() { AfxDoWaitCursor(1); }

void CWnd::EndWaitCursor() { AfxDoWaitCursor(-1); }

// ---- default handlers ------------------------------------------------------------------

void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnMove(int, int) {}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnDestroy() {}
void CWnd::OnClose() { OnDefaultClose(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) {}
void CWnd::OnShowWindow(BOOL, UINT) {}
