#include "CSchedulerApp.h"

#include "AfxModal.h"
#include "CErrLog.h"
#include "CSchedulerDlg.h"
#include "RemoteMsg.h"

namespace {
// A log line that cannot be written is shown in the application's box.
void ShowLogFailure(const char* text) { AfxMessageBox(text, MB_OK); }
}  // namespace

CSchedulerApp::CSchedulerApp() : CWinApp("KVtimer") {}

BOOL CSchedulerApp::InitInstance() {
  kv::InstallRemotePoster();
  CErrLog::SetFailureNotice(&ShowLogFailure);
  CSchedulerDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
