// Sending for real: the dialog speaks to its mail servers on their fixed
// ports (SMTP 25, POP3 110), so these tests run in a private network
// namespace of their own with loopback up: the test starts this test
// program again inside one, where aiosmtpd and dovecot listen on 127.0.0.1.
#include <gtest/gtest.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <fcntl.h>

#include <cstring>

#include "CButton.h"
#include "CListCtrl.h"
#include "CMailSendDlg.h"
#include "CMailSendDlgBody.h"
#include "CSystemConf.h"
#include "MailDlgHarness.h"
#include "MailPeers.h"

extern char** environ;

using maildlgtest::Harness;
using maildlgtest::Pop3Server;
using maildlgtest::ProgramFolder;
using maildlgtest::ReadBytes;
using maildlgtest::SmtpSink;
using maildlgtest::WriteBytes;

namespace {

const char kInNamespace[] = "KV_MAILDLG_IN_NETNS";

int RunInNamespace(const std::vector<std::string>& args, std::string* output) {
  std::string outFile = "/tmp/kvmaildlg_netns_" + std::to_string(getpid()) + ".out";
  // As root a network namespace alone keeps the user ids that dovecot
  // switches to; otherwise a user namespace maps us to root in it.
  std::vector<std::string> all = {"unshare", geteuid() == 0 ? "-n" : "-rn"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  int rc = posix_spawnp(&pid, "unshare", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (rc == 0 && waitpid(pid, &status, 0) != pid) rc = -1;
  if (output) *output = ReadBytes(outFile);
  unlink(outFile.c_str());
  if (rc != 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

bool LoopbackUp() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ifreq ifr{};
  strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
  ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
  close(fd);
  return ok;
}

TEST(MailSendNetwork, OnTheMailPortsInAPrivateNetwork) {
  std::string output;
  if (RunInNamespace({"true"}, &output) != 0)
    GTEST_SKIP() << "this machine cannot make a private network namespace (unshare): " << output;
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  setenv(kInNamespace, "1", 1);
  int rc = RunInNamespace(
      {self, "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_MailSendInNamespace.*"}, &output);
  unsetenv(kInNamespace);
  EXPECT_EQ(0, rc) << output;
  EXPECT_EQ(std::string::npos, output.find("SKIPPED")) << output;
  EXPECT_NE(std::string::npos, output.find("[  PASSED  ]")) << output;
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

// "Date: Www Mmm dd hh:mm:ss yyyy +0900", the day padded with a blank.
bool LooksLikeDate(const std::string& header) {
  const std::string shape = "Date: AAA AAA _9 99:99:99 9999 +0900";
  if (header.size() != shape.size()) return false;
  for (size_t i = 0; i < shape.size(); ++i) {
    char c = header[i], s = shape[i];
    bool ok = s == 'A' ? isalpha((unsigned char)c) : s == '9' ? isdigit((unsigned char)c)
              : s == '_' ? (c == ' ' || isdigit((unsigned char)c)) : c == s;
    if (!ok) return false;
  }
  return true;
}

class DISABLED_MailSendInNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv(kInNamespace)) GTEST_SKIP() << "started by MailSendNetwork.OnTheMailPortsInAPrivateNetwork";
    ASSERT_TRUE(LoopbackUp());
    conf.WriteIni("MAIL_SERVER", "MailServerName", "127.0.0.1");
    conf.WriteIni("MAIL_SERVER", "MailAddress", "me@example.com");
    conf.WriteIni("MAIL_SERVER", "PopAfterFlag", "1");
    conf.WriteIni("MAIL_SERVER", "MailUserId", "testuser");
    conf.WriteIni("MAIL_SERVER", "MailPasswd", "pw123");
    conf.WriteIni("MAIL_SERVER", "MailSubject", "今日の天気");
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
  Pop3Server pop(folder / "dovecot", CMailSendDlg::kPop3Port, "testuser", "pw123");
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
  EXPECT_EQ(1, pop.LogIns(1)) << ReadBytes(folder / "Pop3.log") << ReadBytes(folder / "dovecot/dovecot.log");

  ASSERT_EQ(1, smtp.Count());
  EXPECT_EQ("{\"from\": \"me@example.com\", \"to\": [\"you@example.com\", \"other@example.org\"]}", smtp.Envelope(1));
  std::string message = smtp.Message(1);
  std::vector<std::string> headers = Headers(message);
  ASSERT_EQ(7u, headers.size()) << message;
  EXPECT_EQ("From: <me@example.com>", headers[0]);
  EXPECT_EQ("To: <you@example.com>", headers[1]);
  EXPECT_EQ("To: <other@example.org>", headers[2]);
  EXPECT_EQ(std::string("Subject: ") + "今日の天気", headers[3]);
  EXPECT_TRUE(LooksLikeDate(headers[4])) << headers[4];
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
  Pop3Server pop(folder / "dovecot", CMailSendDlg::kPop3Port, "testuser", "other-password");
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
      EXPECT_EQ(press, pop.LogIns(press));
      EXPECT_EQ(socketsBefore, OpenSockets());
      EXPECT_EQ(2, static_cast<CListCtrl*>(dlg.GetDlgItem(CMailSendDlg::IDC_LIST))->GetItemCount());
      EXPECT_FALSE(dlg.IsModalEnded());
    }
  });
  EXPECT_EQ(IDCANCEL, result);
}

}  // namespace
