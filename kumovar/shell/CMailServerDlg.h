// The mail server settings (section MAIL_SERVER) that the mail send dialog
// reads at every send: SMTP server, sender address, the optional POP3
// log-in before sending (POP before SMTP) and the subject. The send test
// mails the sender address itself through the same steps as a real send.
#pragma once
#include "CDialog.h"
#include "CSystemConf.h"

class CEdit;
class CButton;

class CMailServerDlg : public CDialog {
 public:
  enum { IDD = 237 };
  enum : int {
    IDC_SERVER = 1010,
    IDC_ADDRESS = 1011,
    IDC_POP_AFTER = 1019,
    IDC_USER = 1012,
    IDC_USER_LABEL = 1039,
    IDC_PASSWORD = 1013,
    IDC_PASSWORD_LABEL = 1041,
    IDC_SUBJECT = 1014,
    IDC_TEST = 1004,
  };
  // The text of the test mail.
  static const char kTestBody[];

  explicit CMailServerDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void OnPopAfterSmtp();
  void OnSendTest();
  DECLARE_MESSAGE_MAP()

 private:
  // The six keys from the edits and the check box, as OK and the test write them.
  void WriteSettings();
  // POP before SMTP with the edited values; FALSE when the log-in failed.
  BOOL LogIn();
  // The test mail; TRUE when the server took it.
  BOOL SendTestMail();

  CSystemConf m_SystemConf;
  CEdit* m_pServerEdit = nullptr;
  CEdit* m_pAddressEdit = nullptr;
  CEdit* m_pUserEdit = nullptr;
  CEdit* m_pPasswordEdit = nullptr;
  CEdit* m_pSubjectEdit = nullptr;
  CButton* m_pPopAfterCheck = nullptr;
};
