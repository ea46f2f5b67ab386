#include "CheckRun.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "AfxModal.h"
#include "AfxRes.h"
#include "AfxCommCtrl.h"
#include "CDialog.h"
#include "CTabCtrl.h"
#include "CWinApp.h"
#include "Profile.h"
#include "ProgramFolder.h"
#include "WinMsg.h"

namespace kv::textfit {

namespace {

void MakeParent(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
}

}  // namespace

CheckRun::CheckRun(int& argc, char** argv, const char* appName, std::vector<Allowance> allowed)
    : m_checker(std::move(allowed)) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--shots") m_shots = QString::fromLocal8Bit(argv[i + 1]);
  // The same screen, fonts and folders on every machine: Qt's offscreen
  // platform, and a home and runtime folder of our own, so a running copy of
  // the program and the user's files stay out of it.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char base[] = "/tmp/kv_textfit_XXXXXX";
  if (!mkdtemp(base)) std::exit(2);
  m_base = base;
  std::string home = m_base + "/home", run = m_base + "/run";
  mkdir(home.c_str(), 0700);
  mkdir(run.c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  m_folder = m_base + "/prog/";
  std::filesystem::create_directories(m_folder);
  kv::SetProgramFolderForTest(m_folder.c_str(), appName);

  m_app = std::make_unique<QApplication>(argc, argv);
  m_winApp = std::make_unique<CWinApp>(appName);
  AfxInitialize();
  if (!m_shots.isEmpty()) QDir().mkpath(m_shots);
  m_program = QString::fromLatin1(appName).toLower();
}

CheckRun::~CheckRun() {
  kv::SetProgramFolderForTest(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(m_base, ec);
}

void CheckRun::Ini(const char* section, const char* key, const std::string& value) const {
  WritePrivateProfileString(section, key, value.c_str(), (m_folder + "Kumovar.ini").c_str());
}

void CheckRun::SourceFile(const std::string& from, const std::string& to) {
  MakeParent(m_folder + to);
  std::error_code ec;
  std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/" + from, m_folder + to,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    std::fprintf(stderr, "textfit: cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
    ++m_unexpected;
  }
}

void CheckRun::FixturePicture(const std::string& from, const std::string& to) {
  MakeParent(m_folder + to);
  QImage image(QString::fromStdString(std::string(KV_SOURCE_DIR) + "/tests/fixtures/" + from));
  if (image.isNull() || !image.save(QString::fromStdString(m_folder + to), "BMP")) {
    std::fprintf(stderr, "textfit: cannot make %s from %s\n", to.c_str(), from.c_str());
    ++m_unexpected;
  }
}

void CheckRun::CheckTemplates(const char* table) {
  const kv::afx::ResourceTable* t = kv::afx::FindResourceTable(table);
  if (!t) {
    std::fprintf(stderr, "textfit: no resources named %s\n", table);
    ++m_unexpected;
    return;
  }
  for (int i = 0; i < t->dialogCount; ++i) {
    int id = t->dialogs[i].id;
    CDialog dialog((UINT)id);
    if (!dialog.Create((UINT)id)) {
      std::fprintf(stderr, "textfit: template %d does not open\n", id);
      ++m_unexpected;
      continue;
    }
    m_checker.Check(dialog, id);
    ++m_templates;
    dialog.DestroyWindow();
  }
}

void CheckRun::Measure(CDialog& dialog) { m_checker.Check(dialog, (int)dialog.GetTemplateId()); }

void CheckRun::RunModal(CDialog& dialog, const std::function<void(CDialog&)>& inspect) {
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (r.kind == kv::afx::ModalKind::Dialog && r.dialog == &dialog) {
      if (inspect) {
        inspect(dialog);
      } else {
        Measure(dialog);
        Shot(dialog.GetWidget(), "dialog-" + std::to_string(dialog.GetTemplateId()));
      }
      dialog.EndDialog(IDCANCEL);
      return;
    }
    // A message box on the way (a dialog telling what it cannot do here) is
    // answered; anything else was not meant to open.
    std::string text = AfxToQt(r.text).toStdString();
    if (r.kind == kv::afx::ModalKind::MessageBox) {
      std::printf("note: template %u showed the message \"%s\"\n", dialog.GetTemplateId(), text.c_str());
      r.result = IDOK;
      return;
    }
    std::fprintf(stderr, "textfit: unexpected modal request (kind %d) \"%s\"\n", (int)r.kind, text.c_str());
    ++m_unexpected;
    if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    r.result = IDCANCEL;
  });
  dialog.DoModal();
}

void CheckRun::RunTabbed(CDialog& dialog, int tabId, int tabs) {
  RunModal(dialog, [&](CDialog&) {
    auto* tab = dynamic_cast<CTabCtrl*>(dialog.GetDlgItem(tabId));
    for (int i = 0; i < tabs; ++i) {
      if (tab && tab->GetCurSel() != i) {
        NMHDR changing{tab->m_hWnd, (UINT_PTR)tabId, (UINT)TCN_SELCHANGING};
        dialog.SendMessage(WM_NOTIFY, (WPARAM)tabId, (LPARAM)&changing);
        tab->SetCurSel(i);
        NMHDR changed{tab->m_hWnd, (UINT_PTR)tabId, (UINT)TCN_SELCHANGE};
        dialog.SendMessage(WM_NOTIFY, (WPARAM)tabId, (LPARAM)&changed);
      }
      Measure(dialog);
      Shot(dialog.GetWidget(), "dialog-" + std::to_string(dialog.GetTemplateId()) + "-" + std::to_string(i + 1));
    }
  });
}

void CheckRun::Shot(QWidget* widget, const std::string& name) {
  if (m_shots.isEmpty() || !widget) return;
  QString path = m_shots + "/" + m_program + "-" + QString::fromStdString(name) + ".png";
  if (!widget->grab().toImage().save(path)) std::fprintf(stderr, "textfit: cannot save %s\n", path.toLocal8Bit().constData());
}

int CheckRun::Report() {
  std::set<std::string> seen;
  int accepted = 0, cut = 0;
  for (const Finding& f : m_checker.Accepted())
    if (seen.insert(Checker::Describe(f)).second) {
      std::printf("accepted: %s\n", Checker::Describe(f).c_str());
      ++accepted;
    }
  for (const Finding& f : m_checker.Cuts())
    if (seen.insert(Checker::Describe(f)).second) {
      std::printf("CUT: %s\n", Checker::Describe(f).c_str());
      ++cut;
    }
  std::printf("%d texts measured in %d templates and the program's own dialogs: %d cut, %d accepted\n",
              m_checker.Measured(), m_templates, cut, accepted);
  return cut == 0 && m_unexpected == 0 ? 0 : 1;
}

}  // namespace kv::textfit
