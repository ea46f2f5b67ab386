#include "CProxyDlg.h"

#include "CProxyTestHttp.h"
#include "CWaitCursor.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {
const char kSection[] = "PROXY";
const char kCaption[] = "通信パラメータ設定";
}  // namespace

// A reserved name for examples that answers on port 80 from anywhere.
const char CProxyDlg::kTestHost[] = "www.example.com";
const char CProxyDlg::kTestLogName[] = "ifc.log";
const char CProxyDlg::kTestResultName[] = "http.res";

BEGIN_MESSAGE_MAP(CProxyDlg, CDialog)
  ON_BN_CLICKED(CProxyDlg::IDC_USE_PROXY, &CProxyDlg::OnUseProxy)
  ON_BN_CLICKED(CProxyDlg::IDC_TEST, &CProxyDlg::OnTestConnection)
  ON_EN_KILLFOCUS(CProxyDlg::IDC_PORT, &CProxyDlg::OnKillfocusPort)
  ON_EN_CHANGE(CProxyDlg::IDC_PORT, &CProxyDlg::OnChangePort)
END_MESSAGE_MAP()

CProxyDlg::CProxyDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CProxyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEST, m_TestButton);
  DDX_Control(pDX, IDC_PASSWORD, m_PasswordEdit);
  DDX_Control(pDX, IDC_USER, m_UserEdit);
  DDX_Control(pDX, IDC_PORT, m_PortEdit);
  DDX_Control(pDX, IDC_SERVER, m_ServerEdit);
  DDX_Control(pDX, IDC_USE_PROXY, m_UseProxyCheck);
}

BOOL CProxyDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_PortEdit.WatchFocus();
  m_SystemConf.LoadProxy();
  const CSystemConf::Proxy& p = m_SystemConf.m_Proxy;
  m_ServerEdit.SetWindowText(p.ProxyServerName);
  m_PortEdit.SetWindowText(p.ProxyServerPort);
  m_UserEdit.SetWindowText(p.ProxyUserId);
  // The password shows only masked (the edit's password style).
  m_PasswordEdit.SetWindowText(p.ProxyPasswd);
  m_PortEdit.LimitText(5);
  m_UserEdit.LimitText(20);
  m_PasswordEdit.LimitText(20);
  m_UseProxyCheck.SetCheck(p.UseProxyFlag != 0 ? BST_CHECKED : BST_UNCHECKED);
  OnUseProxy();
  return TRUE;
}

void CProxyDlg::OnUseProxy() {
  BOOL on = m_UseProxyCheck.GetCheck() == BST_CHECKED;
  m_ServerEdit.EnableWindow(on);
  m_PortEdit.EnableWindow(on);
  m_UserEdit.EnableWindow(on);
  m_PasswordEdit.EnableWindow(on);
  m_TestButton.EnableWindow(on);
}

int CProxyDlg::LeadingNumber(const CString& text) {
  long long n = 0;
  for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    if (n > 1000000000) break;  // the edit holds five characters; nothing larger matters
  }
  return (int)n;
}

// An invalid port cannot be left: the focus goes back into it.
void CProxyDlg::OnKillfocusPort() {
  CString port;
  m_PortEdit.GetWindowText(port);
  if (!port.IsEmpty() && LeadingNumber(port) <= 0) m_PortEdit.SetFocus();
}

void CProxyDlg::OnChangePort() {}

void CProxyDlg::WriteEdits() {
  CString server, port, user, password;
  m_ServerEdit.GetWindowText(server);
  m_PortEdit.GetWindowText(port);
  m_UserEdit.GetWindowText(user);
  m_PasswordEdit.GetWindowText(password);
  m_SystemConf.WriteIni(kSection, "ProxyServerName", server);
  m_SystemConf.WriteIni(kSection, "ProxyServerPort", port);
  m_SystemConf.WriteIni(kSection, "ProxyUserId", user);
  // Written in its protected form.
  m_SystemConf.WriteIni(kSection, "ProxyPasswd", password);
}

void CProxyDlg::OnOK() {
  m_SystemConf.WriteIni(kSection, "UseProxyFlag", m_UseProxyCheck.GetCheck() == BST_CHECKED ? "1" : "0");
  WriteEdits();
  MessageBox("Proxy設定を保存しました", kCaption, MB_OK | MB_ICONINFORMATION);
  EndDialog(IDOK);
}

void CProxyDlg::OnTestConnection() {
  CWaitCursor wait;
  m_TestButton.SetWindowText("WEB通信中");
  m_TestButton.UpdateWindow();
  // The test uses what was entered, and keeps it (the use-proxy flag only
  // changes with OK).
  WriteEdits();
  CString server, port, user, password;
  m_ServerEdit.GetWindowText(server);
  m_PortEdit.GetWindowText(port);
  m_UserEdit.GetWindowText(user);
  m_PasswordEdit.GetWindowText(password);

  // The log and the reply go into the program folder with the other request
  // files, never into whatever folder the program was started from.
  CString folder = m_SystemConf.GetModuleDir();
  CString log = folder + kTestLogName, result = folder + kTestResultName;
  BOOL ok;
  {
    CProxyTestHttp http;
    http.OutputLog(3, log);
    DeleteFile(log);
    // Without a server the client keeps the system's own proxy route.
    if (!server.IsEmpty() && m_UseProxyCheck.GetCheck() == BST_CHECKED)
      http.SetProxy(server, port.IsEmpty() ? 80u : (unsigned)LeadingNumber(port));
    if (!user.IsEmpty()) http.SetProxyAuthorization(user, password);
    http.SetServer(kTestHost, 80);
    http.SetNonIP2HostSearch(1);
    http.SetResFile(result, 0);
    DeleteFile(result);
    http.SetSendMessage(m_hWnd, 0, UM_HTTP_PROGRESS);
    ok = http.SendGetRequest("/") == 1;
    // A reply that only says the proxy refused or could not reach the
    // server is no working route.
    if (ok && !CProxyTestHttp::IsRouteWorking(http.GetLastStatus())) ok = FALSE;
  }
  m_TestButton.SetWindowText("通信テスト");
  if (ok)
    MessageBox("通信成功", kCaption, MB_OK | MB_ICONINFORMATION);
  else
    MessageBox("通信エラー", "通信パラメータ設定 Err", MB_OK | MB_ICONERROR);
}
