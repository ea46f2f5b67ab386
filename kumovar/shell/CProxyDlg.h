// The proxy settings (section PROXY): whether the fetches go through a
// proxy, its server and port, and the user id and password it asks for.
// The connection test sends one GET of "/" to a well-known public web
// server through the entered proxy.
#pragma once
#include "CButton.h"
#include "CDialog.h"
#include "CEdit.h"
#include "CFocusEdit.h"
#include "CSystemConf.h"

class CProxyDlg : public CDialog {
 public:
  enum { IDD = 199 };
  enum : int {
    IDC_USE_PROXY = 1019,
    IDC_SERVER = 1010,
    IDC_PORT = 1011,
    IDC_USER = 1012,
    IDC_PASSWORD = 1013,
    IDC_TEST = 1004,
  };
  // The server the connection test asks for "/" on port 80.
  static const char kTestHost[];
  // The test's request log and reply, in the program folder.
  static const char kTestLogName[];
  static const char kTestResultName[];

  explicit CProxyDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The leading decimal number of a port text; 0 when it starts with no digit.
  static int LeadingNumber(const CString& text);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnUseProxy();
  void OnTestConnection();
  void OnKillfocusPort();
  void OnChangePort();
  DECLARE_MESSAGE_MAP()

 private:
  // The four texts as OnOK and the test write them.
  void WriteEdits();

  CButton m_TestButton;
  CEdit m_PasswordEdit;
  CEdit m_UserEdit;
  CFocusEdit m_PortEdit;
  CEdit m_ServerEdit;
  CButton m_UseProxyCheck;
  CSystemConf m_SystemConf;
};
