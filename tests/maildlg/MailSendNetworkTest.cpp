// Sending for real: the dialog speaks to its mail servers on their fixed
// ports (SMTP 25, POP3 110), so these tests run in a private network
// namespace of their own with loopback up: the test starts this test
// program again inside one, where aiosmtpd and dovecot listen on 127.0.0.1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <dirent.h>

#include <cstring>

#include "CButton.h"
#include "CListCtrl.h"
#include "CMailSendDlg.h"
#include "CMailSendDlgBody.h"
#include "CSystemConf.h"
#include "MailDlgHarness.h"
#include "Netns.h"
#include "Peers.h"

using maildlgtest::Harness;
using kvtest::Dovecot;
using maildlgtest::ProgramFolder;
using maildlgtest::ReadBytes;
using kvtest::SmtpSink;
using maildlgtest::WriteBytes;

namespace {

// The sockets this process holds open: a mail step that leaves its
// connection behind shows as one more after the send.
int OpenSockets() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  while (dirent* e = readdir(d)) {
    char target[64] = {};
    std::string link = std::string("/proc/self/fd/") + e->d_name;
    if (readlink(link.c_str(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0) ++n;
  }
  closedir(d);
  return n;
}

TEST(MailSendNetwork, OnTheMailPortsInAPrivateNetwork) {
  kvtest::NamespaceRun run = kvtest::RunSuiteInNamespace("DISABLED_MailSendInNamespace");
  if (!run.possible) GTEST_SKIP() << run.output;
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_EQ(std::string::npos, run.output.find("SKIPPED")) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ]")) << run.output;
}

std::string CrLf(const std::string& lf) { return CMailSendDlgBody::ToCrLf(lf.c_str()).GetString(); }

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

// "Date: Www Mmm dd hh:mm:ss yyyy +hhmm", the day padded with a blank, the
// offset that of the local time (its sign + or -).
bool LooksLikeDate(const std::string& header) {
  const std::string shape = "Date: AAA AAA _9 99:99:99 9999 S9999";
  if (header.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = header[i], s = shape[i];
    bool ok = s == 'A' ? isalpha((unsigned char)c) : s == '9' ? isdigit((unsigned char)c)
              : s == '_' ? (c == ' ' || isdigit((unsigned char)c)) : s == 'S' ? (c == '+' || c == '-') : c == s;
    if (!ok) return false;
  }
  return true;
}

// What Python's email parser, as a mail reader, makes of a received
// message's Subject and Date: the subject as UTF-8, the date's offset in
// minutes.
struct ReadBack {
  std::string subject;
  int offsetMinutes = -9999;
};

ReadBack ReadWithPython(const std::string& folder, const std::string& message) {
  std::string in = folder + "/readback.eml", out = folder + "/readback.txt";
  WriteBytes(in, message);
  ReadBack r;
  if (kvtest::RunProgram({"/usr/bin/python3", std::string(KV_SOURCE_DIR) + "/tests/peers/mail_headers.py",
                               in, out}) != 0)
    return r;
  std::string text = ReadBytes(out);
  size_t lf = text.find('\n');
  r.subject = text.substr(0, lf);
  r.offsetMinutes = std::atoi(text.c_str() + lf + 1);
  return r;
}

// Sets TZ for the life of a scope.
class Zone {
 public:
  explicit Zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  ~Zone() {
    unsetenv("TZ");
    tzset();
  }
};

class DISABLED_MailSendInNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kvtest::InNamespace()) GTEST_SKIP() << "started by MailSendNetwork.OnTheMailPortsInAPrivateNetwork";
    ASSERT_TRUE(kvtest::LoopbackUp());
    conf.WriteIni("MAIL_SERVER", "MailServerName", "127.0.0.1");
    conf.WriteIni("MAIL_SERVER", "MailAddress", "me@example.com");
    conf.WriteIni("MAIL_SERVER", "PopAfterFlag", "1");
    conf.WriteIni("MAIL_SERVER", "MailUserId", "testuser");
    conf.WriteIni("MAIL_SERVER", "MailPasswd", "pw123");
    conf.WriteIni("MAIL_SERVER", "MailSubject", "週間天気予報 東京都");
  }
  // Runs the dialog: two typed recipients, then `work` (by default one
  // press of "送信").
  INT_PTR Send(CMailSendDlg& dlg, const std::function<void()>& work = nullptr) {
    return harness.Run(dlg, [&] {
      for (const char* to : {"you@example.com", "other@example.org"}) {
        dlg.SetDlgItemText(CMailSendDlg::IDC_ADDRESS, to);
        static_cast<CButton*>(dlg.GetDlgItem(CMailSendDlg::IDC_ADD))->Click();
      }
      if (work)
        work();
      else
        Press(dlg);
    });
  }
  static void Press(CMailSendDlg& dlg) { static_cast<CButton*>(dlg.GetDlgItem(IDOK))->Click(); }

  ProgramFolder folder;
  CSystemConf conf;
  Harness harness;
};

// POP before SMTP, then the mail: the envelope, the headers in their order,
// the body of the weekly tab's caches with CR LF line ends; the password
// never in a log.
TEST_F(DISABLED_MailSendInNamespace, SendsTheWeeklyForecastAfterPopLogIn) {
  Dovecot pop(folder / "dovecot", "testuser", "pw123", CMailSendDlg::kPop3Port);
  ASSERT_TRUE(pop.Start());
  SmtpSink smtp(folder / "sink", CMailSendDlg::kSmtpPort);
  ASSERT_TRUE(smtp.Running());
  for (const char* f : {"Weather1", "Weather2", "Weather3"})
    WriteBytes(folder / (std::string(f) + ".03.cache"),
               ReadBytes(std::string(KV_SOURCE_DIR) + "/tests/fixtures/weekly/expected/" + f + ".00.cache"));

  CMailSendDlg dlg;
  dlg.m_nCategory = 1;
  dlg.m_strTitle = "東京 の予報\n";
  dlg.m_nTabIndex = 3;
  CString statusAtEnd, buttonAtEnd;
  harness.answers = {IDOK};
  const int socketsBefore = OpenSockets();
  int socketsAfter = -1;
  INT_PTR result = harness.Run(dlg, [&] {
    for (const char* to : {"you@example.com", "other@example.org"}) {
      dlg.SetDlgItemText(CMailSendDlg::IDC_ADDRESS, to);
      static_cast<CButton*>(dlg.GetDlgItem(CMailSendDlg::IDC_ADD))->Click();
    }
    Press(dlg);
    socketsAfter = OpenSockets();
    dlg.GetDlgItemText(CMailSendDlg::IDC_STATUS, statusAtEnd);
    dlg.GetDlgItem(IDOK)->GetWindowText(buttonAtEnd);
  });
  // Neither the POP3 log-in nor the SMTP exchange left its connection open.
  EXPECT_EQ(socketsBefore, socketsAfter);
  EXPECT_EQ(IDOK, result);
  ASSERT_EQ(1u, harness.boxes.size());
  EXPECT_EQ("メールの送信に成功しました", harness.boxes[0].text);
  EXPECT_EQ("Kumovar MailSend OK", harness.boxes[0].caption);
  EXPECT_EQ((UINT)(MB_ICONINFORMATION | MB_OK), harness.boxes[0].type);
  EXPECT_STREQ("送信終了", statusAtEnd.GetString());
  EXPECT_STREQ("送信", buttonAtEnd.GetString());
  EXPECT_EQ(1, pop.LogIns()) << ReadBytes(folder / "Pop3.log") << ReadBytes(folder / "dovecot/dovecot.log");

  ASSERT_EQ(1, smtp.Count());
  EXPECT_EQ("{\"from\": \"me@example.com\", \"to\": [\"you@example.com\", \"other@example.org\"]}", smtp.Envelope(1));
  std::string message = smtp.Message(1);
  std::vector<std::string> headers = Headers(message);
  ASSERT_EQ(7u, headers.size()) << message;
  EXPECT_EQ("From: <me@example.com>", headers[0]);
  EXPECT_EQ("To: <you@example.com>", headers[1]);
  EXPECT_EQ("To: <other@example.org>", headers[2]);
  EXPECT_EQ(0u, headers[3].find("Subject: =?ISO-2022-JP?B?")) << headers[3];
  EXPECT_TRUE(LooksLikeDate(headers[4])) << headers[4];
  EXPECT_EQ(u8"週間天気予報 東京都", ReadWithPython(folder.Path(), message).subject);
  EXPECT_EQ("MIME-Version: 1.0", headers[5]);
  EXPECT_EQ("Content-Type: text/plain; charset=\"Shift_JIS\"", headers[6]);

  CString body, error;
  ASSERT_TRUE(CMailSendDlgBody::Compose(1, 3, "東京 の予報\n", folder.Path().c_str(), 0, body, error));
  std::string sent = message.substr(message.find("\r\n\r\n") + 4);
  EXPECT_EQ(0u, sent.find(CrLf(body.GetString()))) << sent;
  EXPECT_NE(std::string::npos, sent.find("最高気温 18℃\r\n"));
  std::string bare = sent;
  for (size_t at = bare.find("\r\n"); at != std::string::npos; at = bare.find("\r\n", at)) bare.erase(at, 2);
  EXPECT_EQ(std::string::npos, bare.find('\n')) << "a bare line feed went out";

  // The log files of both steps; the password is masked in the POP3 log.
  std::string popLog = ReadBytes(folder / "Pop3.log");
  EXPECT_NE(std::string::npos, popLog.find("USER testuser")) << popLog;
  EXPECT_EQ(std::string::npos, popLog.find("pw123")) << popLog;
  EXPECT_FALSE(ReadBytes(folder / "Cablo.log").empty());
  EXPECT_EQ(message.substr(0, 40), ReadBytes(folder / "MailMime.txt").substr(0, 40));
}

// The subject reaches a mail reader as the settings hold it, through RFC 2047
// encoded words in ISO-2022-JP; the date carries the offset of the local
// time, on a machine set to UTC as on one set to Japan.
TEST_F(DISABLED_MailSendInNamespace, SubjectAndDateAsAMailReaderReadsThem) {
  SmtpSink smtp(folder / "sink", CMailSendDlg::kSmtpPort);
  ASSERT_TRUE(smtp.Running());
  conf.WriteIni("MAIL_SERVER", "PopAfterFlag", "0");
  const struct {
    const char* tz;
    const char* offset;
    int minutes;
  } cases[] = {{"UTC", " +0000", 0}, {"Asia/Tokyo", " +0900", 540}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    Zone zone(c.tz);
    CMailSendDlg dlg;
    dlg.m_nCategory = 1;
    harness.boxes.clear();
    EXPECT_EQ(IDOK, Send(dlg));
    ASSERT_EQ(++n, smtp.Count());
    std::string message = smtp.Message(n);
    std::vector<std::string> headers = Headers(message);
    ASSERT_GE(headers.size(), 5u) << message;
    // The word as Python's own ISO-2022-JP codec and base64 write it.
    EXPECT_EQ("Subject: =?ISO-2022-JP?B?GyRCPTU0VkU3NSRNPUpzGyhCIBskQkVsNX5FVBsoQg==?=", headers[3]);
    EXPECT_TRUE(LooksLikeDate(headers[4])) << headers[4];
    EXPECT_EQ(headers[4].size() - 6, headers[4].rfind(c.offset)) << headers[4];
    ReadBack back = ReadWithPython(folder.Path(), message);
    EXPECT_EQ(u8"週間天気予報 東京都", back.subject);
    EXPECT_EQ(c.minutes, back.offsetMinutes);
  }
}

// A picture category attaches its file; a missing picture only leaves the
// mail without attachment. Only "1" means POP before SMTP.
TEST_F(DISABLED_MailSendInNamespace, PicturesAndThePopFlag) {
  SmtpSink smtp(folder / "sink", CMailSendDlg::kSmtpPort);
  ASSERT_TRUE(smtp.Running());
  const char bytes[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
  std::string gif(bytes, sizeof bytes - 1);
  WriteBytes(folder / "Amedas.gif", gif);
  struct Case {
    const char* flag;
    int category;
    bool attached;
  } cases[] = {{"0", 3, true}, {"yes", 7, false}, {"", 3, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    conf.WriteIni("MAIL_SERVER", "PopAfterFlag", c.flag);
    CMailSendDlg dlg;
    dlg.m_nCategory = c.category;
    dlg.m_strTitle = c.category == 3 ? "添付ファイル：Amedas.gif\n" : "添付ファイル：typhoon.png\n";
    harness.boxes.clear();
    EXPECT_EQ(IDOK, Send(dlg));
    ASSERT_EQ(1u, harness.boxes.size());
    EXPECT_EQ("メールの送信に成功しました", harness.boxes[0].text);
    ASSERT_EQ(++n, smtp.Count());
    std::string message = smtp.Message(n);
    EXPECT_EQ(c.attached, message.find("Content-Type: multipart/mixed;") != std::string::npos) << message;
    if (c.attached) {
      EXPECT_NE(std::string::npos, message.find("Content-Type: image/gif;\r\n\tname=\"Amedas.gif\"")) << message;
      EXPECT_NE(std::string::npos, message.find("R0lGODlhAQABAAAAADs=")) << message;
    }
  }
}

// A refused log-in stops before SMTP; a failed send keeps the list, and a
// second press repeats everything, the POP3 step included.
TEST_F(DISABLED_MailSendInNamespace, FailuresKeepTheDialogOpen) {
  Dovecot pop(folder / "dovecot", "testuser", "other-password", CMailSendDlg::kPop3Port);
  ASSERT_TRUE(pop.Start());
  CMailSendDlg dlg;
  dlg.m_nCategory = 1;
  INT_PTR result = Send(dlg, [&] {
    const int socketsBefore = OpenSockets();
    Press(dlg);
    EXPECT_EQ(socketsBefore, OpenSockets()) << "the refused log-in's connection is closed";
    ASSERT_EQ(1u, harness.boxes.size());
    EXPECT_EQ("POP after SMTPに失敗しました", harness.boxes[0].text);
    EXPECT_EQ("Kumovar MailSend Err", harness.boxes[0].caption);
    EXPECT_EQ((UINT)(MB_ICONERROR | MB_OK), harness.boxes[0].type);
    CString button;
    dlg.GetDlgItem(IDOK)->GetWindowText(button);
    EXPECT_STREQ("送信", button.GetString());
    EXPECT_FALSE(dlg.IsModalEnded());

    // The right password, but no SMTP server.
    conf.WriteIni("MAIL_SERVER", "MailPasswd", "other-password");
    for (int press = 1; press <= 2; ++press) {
      Press(dlg);
      ASSERT_EQ(1u + press, harness.boxes.size());
      EXPECT_EQ("メールの送信に失敗しました", harness.boxes.back().text);
      EXPECT_EQ("Kumovar MailSend Err", harness.boxes.back().caption);
      EXPECT_EQ(press, pop.LogIns());
      EXPECT_EQ(socketsBefore, OpenSockets());
      EXPECT_EQ(2, static_cast<CListCtrl*>(dlg.GetDlgItem(CMailSendDlg::IDC_LIST))->GetItemCount());
      EXPECT_FALSE(dlg.IsModalEnded());
    }
  });
  EXPECT_EQ(IDCANCEL, result);
}

}  // namespace
