// The POP3 client against a scripted server: greeting and log-in failures,
// multi-line replies with dots restored into result files and buffers, the
// complete retrieval with deletion, counting, and progress notices.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CIPop3.h"
#include "MailTestUtil.h"
#include "Pop3Script.h"
#include "ScriptServer.h"
#include "WinMsg.h"

using mailtest::Pop3Script;
using mailtest::ReadFile;
using mailtest::ScriptServer;
using mailtest::TempDir;

namespace {

class TestPop3 : public CIPop3 {
 public:
  explicit TestPop3(int port) {
    window = CreateMessageTarget([this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == 1748) notices.emplace_back((long)wp, (long)lp);
      return 0;
    });
    SetSendMessage(window, 0, 1748);
    SetServer("127.0.0.1", (unsigned)port);
    SetUser("user", "secret");
  }
  ~TestPop3() { DestroyMessageTarget(window); }
  std::string Error(long* code = nullptr) {
    long c = 0;
    char buf[256];
    GetErrorMsg(c, buf, sizeof buf);
    if (code) *code = c;
    return buf;
  }
  std::string Buffer(int n) {
    long length = 0;
    unsigned char* b = GetResBuffer(n, length);
    return b ? std::string((char*)b, (size_t)length) : "<none>";
  }
  HWND window;
  std::vector<std::pair<long, long>> notices;
};

const std::string kMailWithDots =
    "Subject: dots\r\n\r\nnormal\r\n.hidden\r\n..two\r\n.\r\n. space\r\nend\r\n";

}  // namespace

TEST(CIPop3, GreetingAndLoginFailures) {
  {
    Pop3Script script;
    script.greeting = "-ERR go away\r\n";
    ScriptServer server(script.Handler());
    TestPop3 p(server.Port());
    long code = 0;
    EXPECT_EQ(0, p.ConnectPop3());
    EXPECT_EQ("POP3サーバーとの接続確認に失敗しました。", p.Error(&code));
    EXPECT_EQ(102, code);
    server.Join();
    EXPECT_TRUE(script.commands.empty());
  }
  struct Case {
    const char* user;
    const char* password;
    const char* error;
  } cases[] = {{"nobody", "secret", "ユーザーの識別に失敗しました。"}, {"user", "wrong", "パスワードに誤まりがあります。"}};
  for (const Case& c : cases) {
    Pop3Script script;
    ScriptServer server(script.Handler());
    TestPop3 p(server.Port());
    p.SetUser(c.user, c.password);
    ASSERT_EQ(1, p.ConnectPop3());
    EXPECT_EQ(0, p.AttestPop3());
    EXPECT_EQ(c.error, p.Error());
    // The connection stays open.
    EXPECT_EQ(1, p.SendCmdNoop());
    EXPECT_EQ("+OK\r\n", p.Buffer(0));
    p.SendCmdQuit();
    p.Cutoff();
  }
}

TEST(CIPop3, MultiLineRepliesIntoResultFileAndBuffers) {
  TempDir dir;
  Pop3Script script;
  script.mails = {kMailWithDots, "Subject: two\r\n\r\nsecond\r\n"};
  ScriptServer server(script.Handler());
  TestPop3 p(server.Port());
  const std::string res = dir / "Pop3.res";
  p.SetResFile(res.c_str(), 0);
  p.SetResBuffer(1);
  ASSERT_EQ(1, p.ConnectPop3());
  ASSERT_EQ(1, p.AttestPop3());

  ASSERT_EQ(1, p.SendCmdRetr(1));
  EXPECT_EQ("+OK " + std::to_string(kMailWithDots.size()) + " octets\r\n", p.Buffer(0));
  EXPECT_EQ(kMailWithDots, ReadFile(res)) << "dots restored, CR LF kept, the end line not stored";
  EXPECT_EQ(kMailWithDots, p.Buffer(1));

  // LIST without argument reads every line; with one, one line and the
  // result file of the previous command is gone.
  ASSERT_EQ(1, p.SendCmdList(0));
  EXPECT_EQ("1 " + std::to_string(kMailWithDots.size()) + "\r\n2 24\r\n", ReadFile(res));
  ASSERT_EQ(1, p.SendCmdList(2));
  EXPECT_EQ("+OK 2 24\r\n", p.Buffer(0));
  EXPECT_FALSE(mailtest::Exists(res));

  // RETR of a missing mail fails the exchange.
  long code = 0;
  EXPECT_EQ(0, p.SendCmdRetr(9));
  EXPECT_EQ("ヘッダエラーです。", p.Error(&code));
  EXPECT_EQ(102, code);

  // With append the lines of both mails stay.
  p.SetResFile(res.c_str(), 1);
  ASSERT_EQ(1, p.SendCmdRetr(2));
  ASSERT_EQ(1, p.SendCmdRetr(2));
  EXPECT_EQ(std::string("Subject: two\r\n\r\nsecond\r\n") + "Subject: two\r\n\r\nsecond\r\n", ReadFile(res));
  p.FreeResBuffer(0);
  EXPECT_EQ("<none>", p.Buffer(1));
  EXPECT_EQ(1, p.SendCmdQuit());
  p.Cutoff();
}

TEST(CIPop3, RetrievesAndDeletesEveryMail) {
  TempDir dir;
  Pop3Script script;
  script.mails = {kMailWithDots, "Subject: two\r\n\r\nsecond\r\n"};
  ScriptServer server(script.Handler());
  TestPop3 p(server.Port());
  const std::string res = dir / "Pop3.res";
  p.SetResFile(res.c_str(), 0);
  EXPECT_EQ(2, p.GetRecvMail()) << p.Error();
  EXPECT_EQ(kMailWithDots, ReadFile(res + ".1"));
  EXPECT_EQ("Subject: two\r\n\r\nsecond\r\n", ReadFile(res + ".2"));
  server.Join();
  std::vector<std::string> expect = {"USER user", "PASS secret", "STAT",   "RETR 1",
                                     "DELE 1",    "RETR 2",      "DELE 2", "QUIT"};
  EXPECT_EQ(expect, script.commands);
  EXPECT_EQ((std::set<int>{1, 2}), script.deleted);

  // Notices: log-in, start (count above, mail 0 below), one per line with the
  // mail number, the end of the loop and the cut-off.
  ASSERT_GE(p.notices.size(), 5u);
  EXPECT_EQ(std::make_pair(900L, 0L), p.notices[0]);
  EXPECT_EQ(std::make_pair(901L, (long)MAKELONG(0, 2)), p.notices[1]);
  EXPECT_EQ(std::make_pair(903L, 0L), p.notices.back());
  EXPECT_EQ(902L, p.notices[p.notices.size() - 2].first);
  long lastMail = 0;
  for (size_t i = 2; i + 2 < p.notices.size(); ++i) {
    EXPECT_EQ(2, HIWORD(p.notices[i].second));
    EXPECT_GE(LOWORD(p.notices[i].second), lastMail);
    lastMail = LOWORD(p.notices[i].second);
    EXPECT_LE(p.notices[i].first, 100);
  }
  EXPECT_EQ(2, lastMail);
}

TEST(CIPop3, RetrievalThatStopsResetsTheMaildrop) {
  struct Case {
    const char* name;
    std::string retr, dele;
    const char* error;
    std::vector<std::string> commands;
  } cases[] = {
      {"RETR refused", "-ERR locked\r\n", "", "ヘッダエラーです。",
       {"USER user", "PASS secret", "STAT", "RETR 1", "RSET", "QUIT"}},
      {"DELE refused", "", "-ERR read-only\r\n", "メールの削除に失敗しました。",
       {"USER user", "PASS secret", "STAT", "RETR 1", "DELE 1", "RSET", "QUIT"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Pop3Script script;
    script.mails = {"a\r\n", "b\r\n"};
    script.retrStatus = c.retr;
    script.deleStatus = c.dele;
    ScriptServer server(script.Handler());
    TestPop3 p(server.Port());
    p.SetResFile((dir / "Pop3.res").c_str(), 0);
    EXPECT_EQ(-1, p.GetRecvMail()) << c.name;
    EXPECT_EQ(c.error, p.Error()) << c.name;
    server.Join();
    EXPECT_EQ(c.commands, script.commands) << c.name;
    EXPECT_TRUE(script.deleted.empty()) << c.name;
  }
}

// The STAT numbers come from the server: read with a bound, so a count the
// callers' int cannot hold (or a size past a long) is refused, not wrapped.
TEST(CIPop3, StatNumbersAreReadWithABound) {
  const struct {
    const char* reply;
    long count, size;
  } cases[] = {
      {"+OK 3 1500", 3, 1500},
      {"+OK 2147483647 9223372036854775807", 2147483647, 9223372036854775807L},
      {"+OK", 0, 0},
      {"+OK 2147483648 10", -1, 0},
      {"+OK 99999999999999999999999999 10", -1, 0},
      {"+OK 3 9223372036854775808", -1, 0},
      {"-ERR locked", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    Pop3Script script;
    script.statReply = c.reply;
    ScriptServer server(script.Handler());
    TestPop3 p(server.Port());
    long size = -5;
    EXPECT_EQ(c.count, p.GetRecvCount(size));
    EXPECT_EQ(c.size, size);
    long code = 0;
    char text[256] = {};
    p.GetErrorMsg(code, text, sizeof text);
    if (c.count < 0 && c.reply[0] == '+') {
      EXPECT_EQ(102, code);
      EXPECT_STREQ("ヘッダエラーです。", text);
    }
    server.Join();
    EXPECT_EQ((std::vector<std::string>{"USER user", "PASS secret", "STAT", "QUIT"}), script.commands);
  }
  // Retrieving: a refused count retrieves nothing.
  Pop3Script script;
  script.statReply = "+OK 4294967297 10";
  script.mails = {"x\r\n"};
  ScriptServer server(script.Handler());
  TestPop3 p(server.Port());
  EXPECT_EQ(-1, p.GetRecvMail());
  server.Join();
  EXPECT_EQ((std::vector<std::string>{"USER user", "PASS secret", "STAT", "QUIT"}), script.commands);
}

TEST(CIPop3, CountsAndEmptyMaildrop) {
  {
    Pop3Script script;
    script.mails = {std::string(500, 'a'), std::string(500, 'b'), std::string(500, 'c')};
    ScriptServer server(script.Handler());
    TestPop3 p(server.Port());
    long size = 0;
    EXPECT_EQ(3, p.GetRecvCount(size));
    EXPECT_EQ(1500, size);
    server.Join();
    EXPECT_EQ((std::vector<std::string>{"USER user", "PASS secret", "STAT", "QUIT"}), script.commands);
  }
  {
    Pop3Script script;
    ScriptServer server(script.Handler());
    TestPop3 p(server.Port());
    EXPECT_EQ(0, p.GetRecvMail());
    server.Join();
    EXPECT_EQ((std::vector<std::string>{"USER user", "PASS secret", "STAT", "QUIT"}), script.commands);
  }
  {
    // Keep the mails: no DELE.
    Pop3Script script;
    script.mails = {"x\r\n"};
    ScriptServer server(script.Handler());
    TestPop3 p(server.Port());
    p.SetAuto(1, 1, 0);
    p.SetResBuffer(1);
    EXPECT_EQ(1, p.GetRecvMail());
    EXPECT_EQ("x\r\n", p.Buffer(1));
    server.Join();
    EXPECT_EQ((std::vector<std::string>{"USER user", "PASS secret", "STAT", "RETR 1", "QUIT"}), script.commands);
  }
}
