#include "CMailServerDlg.h"

#include <ctime>

#include "CButton.h"
#include "CEdit.h"
#include "CIMime.h"
#include "CIPop3.h"
#include "CISmtp.h"
#include "CMailSendDlg.h"
#include "CWaitCursor.h"
#include "Clock.h"
#include "FileSys.h"

namespace {

const char kSection[] = "MAIL_SERVER";
const char kCaption[] = "メールサーバー設定";
const char kErrCaption[] = "メールサーバー設定 Err";
const char kTestText[] = "送信テスト";

CString Text(CEdit* edit) {
  CString text;
  if (edit) edit->GetWindowText(text);
  return text;
}

// A header value on one line: a line break would start a header of its own.
CString OneLine(CString value) {
  value.Replace('\r', ' ');
  value.Replace('\n', ' ');
  return value;
}

}  // namespace

// Lines end in CR LF, as in every mail the program sends.
const char CMailServerDlg::kTestBody[] = "このメッセージはKumovarより発信された、テストメールです\r\n";

BEGIN_MESSAGE_MAP(CMailServerDlg, CDialog)
  ON_BN_CLICKED(CMailServerDlg::IDC_POP_AFTER, &CMailServerDlg::OnPopAfterSmtp)
  ON_BN_CLICKED(CMailServerDlg::IDC_TEST, &CMailServerDlg::OnSendTest)
END_MESSAGE_MAP()

CMailServerDlg::CMailServerDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CMailServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_SystemConf.LoadMailServer();
  m_pServerEdit = static_cast<CEdit*>(GetDlgItem(IDC_SERVER));
  m_pAddressEdit = static_cast<CEdit*>(GetDlgItem(IDC_ADDRESS));
  m_pUserEdit = static_cast<CEdit*>(GetDlgItem(IDC_USER));
  m_pPasswordEdit = static_cast<CEdit*>(GetDlgItem(IDC_PASSWORD));
  m_pSubjectEdit = static_cast<CEdit*>(GetDlgItem(IDC_SUBJECT));
  m_pPopAfterCheck = static_cast<CButton*>(GetDlgItem(IDC_POP_AFTER));
  m_pServerEdit->LimitText(250);
  m_pAddressEdit->LimitText(250);
  m_pUserEdit->LimitText(40);
  m_pPasswordEdit->LimitText(40);
  m_pSubjectEdit->LimitText(250);

  const CSystemConf::MailServer& m = m_SystemConf.m_MailServer;
  m_pServerEdit->SetWindowText(m.MailServerName);
  m_pAddressEdit->SetWindowText(m.MailAddress);
  m_pUserEdit->SetWindowText(m.MailUserId);
  // Shown only masked (the edit's password style).
  m_pPasswordEdit->SetWindowText(m.MailPasswd);
  m_pSubjectEdit->SetWindowText(m.MailSubject);
  m_pPopAfterCheck->SetCheck(m.PopAfterFlag != "0" ? BST_CHECKED : BST_UNCHECKED);
  OnPopAfterSmtp();
  return TRUE;
}

// The log-in fields follow the check box; their texts are kept either way.
void CMailServerDlg::OnPopAfterSmtp() {
  BOOL on = m_pPopAfterCheck->GetCheck() == BST_CHECKED;
  for (int id : {IDC_USER_LABEL, IDC_PASSWORD_LABEL, IDC_USER, IDC_PASSWORD})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void CMailServerDlg::WriteSettings() {
  m_SystemConf.WriteIni(kSection, "MailServerName", Text(m_pServerEdit));
  m_SystemConf.WriteIni(kSection, "MailAddress", Text(m_pAddressEdit));
  m_SystemConf.WriteIni(kSection, "PopAfterFlag", m_pPopAfterCheck->GetCheck() == BST_CHECKED ? "1" : "0");
  m_SystemConf.WriteIni(kSection, "MailUserId", Text(m_pUserEdit));
  // Written in its protected form.
  m_SystemConf.WriteIni(kSection, "MailPasswd", Text(m_pPasswordEdit));
  m_SystemConf.WriteIni(kSection, "MailSubject", Text(m_pSubjectEdit));
}

void CMailServerDlg::OnOK() {
  WriteSettings();
  EndDialog(IDOK);
}

BOOL CMailServerDlg::LogIn() {
  CString folder = m_SystemConf.GetModuleDir();
  CIPop3 pop;
  pop.SetAuto(1, 1, 0);
  pop.SetResBuffer(1);
  pop.SetResFile(folder + "Pop3.res", 0);
  DeleteFile(folder + "Pop3.log");
  pop.OutputLog(3, folder + "Pop3.log");
  pop.SetServer(Text(m_pServerEdit), CMailSendDlg::kPop3Port);
  // The password goes to the server only; the log shows "PASS ****".
  pop.SetUser(Text(m_pUserEdit), Text(m_pPasswordEdit));
  int ok = pop.ConnectPop3();
  if (ok == 1) {
    ok = pop.AttestPop3();
    // The log-in is all the mail server looks at; the connection is not
    // left open behind the test.
    pop.Cutoff();
  }
  return ok == 1;
}

BOOL CMailServerDlg::SendTestMail() {
  CString folder = m_SystemConf.GetModuleDir();
  CString address = Text(m_pAddressEdit);
  // An address that would end the SMTP command or the header early is not
  // sent at all, as in the mail send dialog.
  if (!CMailSendDlg::IsUsableAddress(address)) return FALSE;
  CISmtp smtp;
  CIMime mime;
  smtp.SetServer(Text(m_pServerEdit), CMailSendDlg::kSmtpPort);
  smtp.SetFromUser(address);
  smtp.OutputLog(3, folder + "Cablo.log");
  DeleteFile(folder + "Cablo.log");
  smtp.ClearToUser();
  smtp.SetToUser(address);
  mime.AddMimeHeader("From", FormatString("<%s>", address.GetString()));
  mime.AddMimeHeader("To", FormatString("<%s>", address.GetString()));
  mime.AddMimeHeader("Subject", OneLine(Text(m_pSubjectEdit)));
  // The C library's fixed form (weekday, month, day, time, year), in no
  // locale's words, without its line feed.
  time_t now = kv::Clock().Now();
  char stamp[64] = {};
  struct tm local;
  localtime_r(&now, &local);
  asctime_r(&local, stamp);
  CString date(stamp);
  date.Replace("\n", "");
  mime.AddMimeHeader("Date", date + " +0900");
  CString message = folder + "MailMime.txt";
  DeleteFile(message);
  mime.EncodeMimeData(kTestBody, message, 1);
  return smtp.SendMail(message) == 1;
}

void CMailServerDlg::OnSendTest() {
  CWaitCursor wait;
  CWnd* button = GetDlgItem(IDC_TEST);
  button->SetWindowText("WEB通信中");
  button->UpdateWindow();
  // The test keeps what it used, even when the dialog is cancelled later.
  WriteSettings();
  if (m_pPopAfterCheck->GetCheck() == BST_CHECKED && !LogIn()) {
    button->SetWindowText(kTestText);
    MessageBox("POP after SMTPに失敗しました", kErrCaption, MB_OK | MB_ICONERROR);
    return;
  }
  BOOL sent = SendTestMail();
  button->SetWindowText(kTestText);
  if (sent)
    MessageBox("送信テスト成功", kCaption, MB_OK | MB_ICONINFORMATION);
  else
    MessageBox("送信エラー", kErrCaption, MB_OK | MB_ICONERROR);
}
