#include "CUpdaterApp.h"

#include "CUpdaterDlg.h"
#include "RemoteMsg.h"

CUpdaterApp::CUpdaterApp() : CWinApp("Updater") {}

BOOL CUpdaterApp::InitInstance() {
  // The close request to the resident scheduler goes to another process.
  kv::InstallRemotePoster();
  CUpdaterDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
