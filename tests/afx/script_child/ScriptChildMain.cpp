// The small program that ScriptTest plays scripts of user steps on: a main
// window (template 502) whose menu command 40001 opens the settings dialog
// (500) with a list, tabs, a button that asks in a message box, and OK. Each
// handler appends what it saw to the file KV_AFX_SCRIPT_TEST_LOG names.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CComboBox.h"
#include "CDialog.h"
#include "CTabCtrl.h"
#include "CWinApp.h"
#include "WinMsg.h"

namespace {

void Log(const std::string& line) {
  if (FILE* f = std::fopen(std::getenv("KV_AFX_SCRIPT_TEST_LOG"), "a")) {
    std::fprintf(f, "%s\n", line.c_str());
    std::fclose(f);
  }
}

class CSettingsDlg : public CDialog {
 public:
  explicit CSettingsDlg(CWnd* owner) : CDialog(500, owner) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(1003));
    combo->AddString("赤");
    combo->AddString("青");
    auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(1006));
    tabs->InsertItem(0, "一");
    tabs->InsertItem(1, "二");
    return TRUE;
  }

 protected:
  void OnSelect() { Log("select " + std::to_string(static_cast<CComboBox*>(GetDlgItem(1003))->GetCurSel())); }
  void OnTab(NMHDR*, LRESULT* result) {
    Log("tab " + std::to_string(static_cast<CTabCtrl*>(GetDlgItem(1006))->GetCurSel()));
    *result = 0;
  }
  void OnRun() { Log("box " + std::to_string(MessageBox("実行しますか", "確認", MB_OKCANCEL))); }
  void OnOK() override {
    Log("ok");
    CDialog::OnOK();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
  ON_CBN_SELCHANGE(1003, &CSettingsDlg::OnSelect)
  ON_NOTIFY(TCN_SELCHANGE, 1006, &CSettingsDlg::OnTab)
  ON_BN_CLICKED(1005, &CSettingsDlg::OnRun)
END_MESSAGE_MAP()

class CMainDlg : public CDialog {
 public:
  CMainDlg() : CDialog(502) {}

 protected:
  void OnOpen() {
    CSettingsDlg dlg(this);
    Log("settings " + std::to_string(dlg.DoModal()));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
  ON_COMMAND(40001, &CMainDlg::OnOpen)
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CWinApp theApp("afx_script_child");
  AfxInitialize();
  CMainDlg main;
  theApp.m_pMainWnd = &main;
  main.DoModal();
  theApp.m_pMainWnd = nullptr;
  Log("end");
  return 0;
}
