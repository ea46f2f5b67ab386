#include "CKumovarApp.h"

#include "CKumovarDlg.h"
#include "RemoteMsg.h"

CKumovarApp::CKumovarApp() : CWinApp("Kumovar") {}

BOOL CKumovarApp::InitInstance() {
  // Posts to a window handle of another process (a second start wakes the
  // first) go through the user's message sockets.
  kv::InstallRemotePoster();
  CKumovarDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
