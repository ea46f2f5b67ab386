// The mail server settings dialog: what it shows and writes, and the send
// test against aiosmtpd and dovecot. The dialog speaks to the fixed mail
// ports (SMTP 25, POP3 110), so the send tests run in a private network
// namespace with loopback up: the test starts this test program again
// inside one.
#include <QLineEdit>
#include <cstring>

#include "CMailSendDlg.h"
#include "CMailServerDlg.h"
#include "CSystemConf.h"
#include "Netns.h"
#include "OptDlgTestUtil.h"
#include "Peers.h"

using namespace optdlgtest;
using kvtest::Dovecot;
using kvtest::SmtpSink;

namespace {

const int kLogInFields[] = {CMailServerDlg::IDC_USER_LABEL, CMailServerDlg::IDC_PASSWORD_LABEL,
                            CMailServerDlg::IDC_USER, CMailServerDlg::IDC_PASSWORD};

void Store(const char* server, const char* address, const char* popAfter, const char* user, const char* password,
           const char* subject) {
  CSystemConf conf;
  conf.WriteIni("MAIL_SERVER", "MailServerName", server);
  conf.WriteIni("MAIL_SERVER", "MailAddress", address);
  conf.WriteIni("MAIL_SERVER", "PopAfterFlag", popAfter);
  conf.WriteIni("MAIL_SERVER", "MailUserId", user);
  conf.WriteIni("MAIL_SERVER", "MailPasswd", password);
  conf.WriteIni("MAIL_SERVER", "MailSubject", subject);
}

TEST(MailServerDlg, ShowsTheSectionAndOkWritesIt) {
  ProgramFolder folder;
  Harness harness;
  {
    // A fresh section: the default subject, no log-in.
    CMailServerDlg dlg;
    harness.Run(dlg, [&] {
      EXPECT_EQ(Text(dlg, CMailServerDlg::IDC_SUBJECT), "Kumovar");
      EXPECT_FALSE(dlg.IsDlgButtonChecked(CMailServerDlg::IDC_POP_AFTER));
      for (int id : kLogInFields) EXPECT_FALSE(Enabled(dlg, id)) << id;
      Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailSubject"), "<none>") << "cancel writes nothing";
  }
  Store("smtp.example.jp", "me@example.jp", "yes", "taro", "pw-taro", "天気");
  CMailServerDlg dlg;
  INT_PTR rc = harness.Run(dlg, [&] {
    EXPECT_EQ(Text(dlg, CMailServerDlg::IDC_SERVER), "smtp.example.jp");
    EXPECT_EQ(Text(dlg, CMailServerDlg::IDC_ADDRESS), "me@example.jp");
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CMailServerDlg::IDC_POP_AFTER)) << "any flag but 0 shows checked";
    for (int id : kLogInFields) EXPECT_TRUE(Enabled(dlg, id)) << id;
    EXPECT_EQ(Text(dlg, CMailServerDlg::IDC_USER), "taro");
    EXPECT_EQ(Text(dlg, CMailServerDlg::IDC_PASSWORD), "pw-taro");
    EXPECT_EQ(Text(dlg, CMailServerDlg::IDC_SUBJECT), "天気");
    auto* password = qobject_cast<QLineEdit*>(dlg.GetDlgItem(CMailServerDlg::IDC_PASSWORD)->GetWidget());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 40);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.GetDlgItem(CMailServerDlg::IDC_SERVER)->GetWidget())->maxLength(), 250);
    // Cleared: the log-in fields are disabled but still saved.
    Click(dlg, CMailServerDlg::IDC_POP_AFTER);
    for (int id : kLogInFields) EXPECT_FALSE(Enabled(dlg, id)) << id;
    dlg.SetDlgItemText(CMailServerDlg::IDC_PASSWORD, "neu");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(rc, IDOK);
  EXPECT_TRUE(harness.boxes.empty()) << "OK says nothing";
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailServerName"), "smtp.example.jp");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailAddress"), "me@example.jp");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "PopAfterFlag"), "0");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailUserId"), "taro");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailSubject"), "天気");
  std::string stored = RawIni(folder, "MAIL_SERVER", "MailPasswd");
  EXPECT_EQ(stored.rfind("{kvp1}", 0), 0u) << stored;
  CSystemConf conf;
  conf.LoadMailServer();
  EXPECT_STREQ(conf.m_MailServer.MailPasswd, "neu");

  // A flag other than "0" is rewritten as "1".
  Store("smtp.example.jp", "me@example.jp", "2", "taro", "neu", "天気");
  CMailServerDlg again;
  harness.Run(again, [&] { Click(again, IDOK); });
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "PopAfterFlag"), "1");
}

// ---- the send test on the mail ports ------------------------------------

TEST(MailServerDlgNetwork, OnTheMailPortsInAPrivateNetwork) {
  kvtest::NamespaceRun run = kvtest::RunSuiteInNamespace("DISABLED_MailServerDlgSend");
  if (!run.possible) GTEST_SKIP() << run.output;
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("SKIPPED")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ]")) << run.output;
}

// The header lines of a received message, without their line ends.
std::vector<std::string> Headers(const std::string& message) {
  std::vector<std::string> out;
  size_t end = message.find("\r\n\r\n");
  for (size_t at = 0; at < end;) {
    size_t eol = message.find("\r\n", at);
    out.push_back(message.substr(at, eol - at));
    at = eol + 2;
  }
  return out;
}

class DISABLED_MailServerDlgSend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kvtest::InNamespace()) GTEST_SKIP() << "started by MailServerDlgNetwork.OnTheMailPortsInAPrivateNetwork";
    ASSERT_TRUE(kvtest::LoopbackUp());
  }
  // Runs the dialog on the stored section: `edit` changes it, then the test
  // button is pressed and the dialog cancelled. Gives the boxes shown.
  std::vector<ShownBox> SendTest(const std::function<void(CMailServerDlg&)>& edit = nullptr) {
    CMailServerDlg dlg;
    harness.boxes.clear();
    harness.Run(dlg, [&] {
      if (edit) edit(dlg);
      Click(dlg, CMailServerDlg::IDC_TEST);
      EXPECT_EQ(Text(dlg, CMailServerDlg::IDC_TEST), "送信テスト");
      Click(dlg, IDCANCEL);
    });
    return harness.boxes;
  }

  ProgramFolder folder;
  Harness harness;
};

// POP before SMTP with the edited values, then the test mail from and to
// the address of the dialog; the edited values stay saved after Cancel; the
// password never in a log.
TEST_F(DISABLED_MailServerDlgSend, TestMailAfterPopLogIn) {
  Dovecot pop(folder / "dovecot", "testuser", "pw123", CMailSendDlg::kPop3Port);
  ASSERT_TRUE(pop.Start());
  SmtpSink smtp(folder / "sink", CMailSendDlg::kSmtpPort);
  ASSERT_TRUE(smtp.Running());
  Store("", "old@example.com", "0", "", "", "Kumovar");

  std::vector<ShownBox> boxes = SendTest([](CMailServerDlg& d) {
    d.SetDlgItemText(CMailServerDlg::IDC_SERVER, "127.0.0.1");
    d.SetDlgItemText(CMailServerDlg::IDC_ADDRESS, "me@example.com");
    Click(d, CMailServerDlg::IDC_POP_AFTER);
    d.SetDlgItemText(CMailServerDlg::IDC_USER, "testuser");
    d.SetDlgItemText(CMailServerDlg::IDC_PASSWORD, "pw123");
    d.SetDlgItemText(CMailServerDlg::IDC_SUBJECT, "テスト送信");
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "送信テスト成功");
  EXPECT_EQ(boxes[0].caption, "メールサーバー設定");
  EXPECT_EQ(boxes[0].type, (UINT)(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(1, pop.LogIns()) << ReadBytes(folder / "Pop3.log");

  ASSERT_EQ(smtp.Count(), 1);
  EXPECT_EQ(smtp.Envelope(1), "{\"from\": \"me@example.com\", \"to\": [\"me@example.com\"]}");
  std::string message = smtp.Message(1);
  std::vector<std::string> headers = Headers(message);
  ASSERT_GE(headers.size(), 4u) << message;
  EXPECT_EQ(headers[0], "From: <me@example.com>");
  EXPECT_EQ(headers[1], "To: <me@example.com>");
  EXPECT_EQ(headers[2], std::string("Subject: ") + "テスト送信");
  // "Date: " + the C library's "Sun Dec 27 20:37:12 2026" + " +0900".
  char weekday[4], month[4];
  int day, hour, minute, second, year;
  EXPECT_EQ(sscanf(headers[3].c_str(), "Date: %3s %3s %d %d:%d:%d %d", weekday, month, &day, &hour, &minute,
                   &second, &year),
            7)
      << headers[3];
  EXPECT_EQ(headers[3].size(), std::string("Date: Sun Dec 27 20:37:12 2026 +0900").size()) << headers[3];
  EXPECT_EQ(headers[3].substr(headers[3].size() - 6), " +0900");
  std::string body = message.substr(message.find("\r\n\r\n") + 4);
  EXPECT_EQ(body.rfind(CMailServerDlg::kTestBody, 0), 0u) << body;

  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailServerName"), "127.0.0.1");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailAddress"), "me@example.com");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "PopAfterFlag"), "1");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailUserId"), "testuser");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailSubject"), "テスト送信");
  EXPECT_EQ(RawIni(folder, "MAIL_SERVER", "MailPasswd").rfind("{kvp1}", 0), 0u);

  std::string popLog = ReadBytes(folder / "Pop3.log");
  EXPECT_NE(popLog.find("PASS ****"), std::string::npos) << popLog;
  for (const char* log : {"Pop3.log", "Cablo.log", "Kumovar.ini"})
    EXPECT_EQ(ReadBytes(folder / log).find("pw123"), std::string::npos) << log;
  EXPECT_NE(ReadBytes(folder / "Cablo.log").find("RCPT TO:<me@example.com>"), std::string::npos);

  // The same without the log-in: straight to SMTP.
  boxes = SendTest([](CMailServerDlg& d) { Click(d, CMailServerDlg::IDC_POP_AFTER); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "送信テスト成功");
  EXPECT_EQ(smtp.Count(), 2);
  EXPECT_EQ(1, pop.LogIns());
}

// The failures: a refused log-in stops before SMTP; an empty server, an
// empty address and one with a line break in it send nothing.
TEST_F(DISABLED_MailServerDlgSend, FailedTests) {
  Dovecot pop(folder / "dovecot", "testuser", "pw123", CMailSendDlg::kPop3Port);
  ASSERT_TRUE(pop.Start());
  SmtpSink smtp(folder / "sink", CMailSendDlg::kSmtpPort);
  ASSERT_TRUE(smtp.Running());
  struct Case {
    const char* name;
    const char* server;
    const char* address;
    const char* popAfter;
    const char* text;
    const char* caption;
  } cases[] = {
      {"empty server", "", "me@example.com", "0", "送信エラー", "メールサーバー設定 Err"},
      {"empty address", "127.0.0.1", "", "0", "送信エラー", "メールサーバー設定 Err"},
      {"address with a command after it", "127.0.0.1", "me@example.com>\r\nRCPT TO:<other@example.com", "0",
       "送信エラー", "メールサーバー設定 Err"},
      // Last: dovecot slows down the log-ins after a failed one.
      {"wrong password", "127.0.0.1", "me@example.com", "1", "POP after SMTPに失敗しました",
       "メールサーバー設定 Err"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(c.server, "", c.popAfter, "testuser", "wrong", "Kumovar");
    std::vector<ShownBox> boxes =
        SendTest([&](CMailServerDlg& d) { d.SetDlgItemText(CMailServerDlg::IDC_ADDRESS, c.address); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(boxes[0].type, (UINT)(MB_OK | MB_ICONERROR));
    EXPECT_EQ(smtp.Count(), 0);
  }
  EXPECT_EQ(0, pop.LogIns());
}

}  // namespace
