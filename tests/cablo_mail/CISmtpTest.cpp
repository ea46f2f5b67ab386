// The SMTP client against scripted servers: the exchange on the wire,
// dot-stuffing at line starts and at the block edge, recipient lists,
// progress notices, refusals, a dropped connection and a cancel.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CISmtp.h"
#include "Clock.h"
#include "PacedClock.h"
#include "MailTestUtil.h"
#include "ScriptServer.h"
#include "SmtpScript.h"
#include "WinMsg.h"

using mailtest::DotStuffed;
using mailtest::ScriptServer;
using mailtest::SmtpScript;
using mailtest::TempDir;

namespace {

// Records the size of every Send call and the progress notices; cancels at a
// chosen stage.
class TestSmtp : public CISmtp {
 public:
  TestSmtp() {
    window = CreateMessageTarget([this](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == 1749) notices.emplace_back((long)wp, (long)lp);
      return 0;
    });
    SetSendMessage(window, 0, 1749);
  }
  ~TestSmtp() { DestroyMessageTarget(window); }
  void OnSendBlock(long sent, long total) override {
    if (sent == total) sends.push_back(total);
  }
  long OnRespoce(unsigned char* block, long length) override {
    long answer = CISmtp::OnRespoce(block, length);
    taken.Raise();
    return answer;
  }
  std::string Error(long* code = nullptr) {
    long c = 0;
    char buf[256];
    GetErrorMsg(c, buf, sizeof buf);
    if (code) *code = c;
    return buf;
  }
  // Sizes of the data blocks: the sends between the DATA line and the dot.
  std::vector<long> DataBlocks() const {
    // HELO, MAIL, one RCPT per recipient, DATA come first; dot and QUIT last.
    std::vector<long> out(sends.begin() + 3 + recipients, sends.end() - 2);
    return out;
  }
  int cancelAt = -1;
  int recipients = 1;
  HWND window;
  std::vector<long> sends;
  std::vector<std::pair<long, long>> notices;
  kvtest::Signal taken;  // raised at each block received

 protected:
  int OnPointChk(int stage) override { return stage == cancelAt; }
};

void Prepare(TestSmtp& s, int port, int recipients = 1) {
  s.SetServer("127.0.0.1", (unsigned)port);
  s.SetFromUser("sender@example.com");
  s.ClearToUser();
  s.recipients = recipients;
  for (int i = 0; i < recipients; ++i) s.SetToUser(FormatString("to%d@example.com", i));
}

}  // namespace

TEST(CISmtp, ExchangeOnTheWireWithSeveralRecipients) {
  SmtpScript script;
  script.rcpt = {"250 ok\r\n", "251 will forward\r\n", "250 ok\r\n"};
  ScriptServer server(script.Handler());
  TestSmtp s;
  Prepare(s, server.Port(), 3);
  std::string message = "Subject: x\r\n\r\nbody\r\n";
  ASSERT_EQ(1, s.SendMail((unsigned char*)&message[0], (long)message.size())) << s.Error();
  std::string wire = server.Received();
  char host[256] = {0};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(std::string("HELO ") + host + "\r\nMAIL FROM:<sender@example.com>\r\nRCPT TO:<to0@example.com>\r\n"
                "RCPT TO:<to1@example.com>\r\nRCPT TO:<to2@example.com>\r\nDATA\r\n" + message + "\r\n.\r\nQUIT\r\n",
            wire);
  long n = (long)message.size();
  std::vector<std::pair<long, long>> expect = {{900, n}, {901, n}, {100, n}, {902, n}, {903, n}};
  EXPECT_EQ(expect, s.notices);
  long length = 0;
  unsigned char* reply = s.GetResBuffer(length);
  EXPECT_EQ("221 bye\r\n", std::string((char*)reply)) << "the reply of the last command";
  EXPECT_EQ(9, length);
}

// Dot-stuffing: a "." at a line start is doubled, the very first byte of the
// message included; blocks are sent once they hold 2044 bytes, so a CR LF "."
// near the edge makes a block of up to 2047 bytes.
TEST(CISmtp, DotStuffingAtLineStartsAndAtTheBlockEdge) {
  auto withDotAt = [](size_t size, size_t cr) {
    std::string m(size, 'x');
    m.replace(cr, 3, "\r\n.");
    return m;
  };
  struct Case {
    const char* name;
    std::string message;
    std::vector<long> blocks;
  } cases[] = {
      {"first byte", ".hidden\r\nline\r\n", {16}},
      {"only a dot", ".", {2}},
      {"line starts", "a\r\n.b\r\n..c\r\n.", {16}},
      {"dot as the last byte", "abcdefg\r\n.", {11}},
      {"2044 bytes in one block", std::string(2044, 'x'), {2044}},
      {"2045 bytes", std::string(2045, 'x'), {2044, 1}},
      {"CR LF . ends at 2043", withDotAt(2100, 2041), {2045, 56}},
      {"CR LF . ends at 2044", withDotAt(2100, 2042), {2046, 55}},
      {"CR LF . ends at 2045", withDotAt(2100, 2043), {2047, 54}},
      {"CR LF . starts the next block", withDotAt(2100, 2044), {2044, 57}},
      {"block full with the dot", withDotAt(2100, 2040), {2044, 57}},
  };
  for (const Case& c : cases) {
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
      SmtpScript script;
      ScriptServer server(script.Handler());
      TestSmtp s;
      Prepare(s, server.Port());
      TempDir dir;
      std::string message = c.message;
      int ok;
      if (fromFile) {
        mailtest::WriteFile(dir / "m.txt", message);
        ok = s.SendMail((dir / "m.txt").c_str());
      } else {
        ok = s.SendMail((unsigned char*)&message[0], (long)message.size());
      }
      ASSERT_EQ(1, ok) << c.name << ": " << s.Error();
      server.Join();
      EXPECT_EQ(DotStuffed(c.message), script.message) << c.name;
      EXPECT_EQ(c.blocks, s.DataBlocks()) << c.name << (fromFile ? " (file)" : " (memory)");
    }
  }
}

// A greeting or reply of several lines is read to its last line, even when
// the lines arrive apart; the next command gets its own reply.
TEST(CISmtp, MultiLineRepliesAreReadToTheirLastLine) {
  TestSmtp s;
  SmtpScript script;
  script.greeting = {"220-first line\r\n", "220-second\r\n220 last\r\n"};
  script.taken = &s.taken;
  script.helo = "250-hello\r\n250-SIZE 1000\r\n250 HELP\r\n";
  ScriptServer server(script.Handler());
  Prepare(s, server.Port());
  std::string message = "m";
  ASSERT_EQ(1, s.SendMail((unsigned char*)&message[0], 1)) << s.Error();
  server.Join();
  EXPECT_TRUE(script.sawQuit);
  EXPECT_EQ("m", script.message);
}

TEST(CISmtp, RefusedStepsSetTheirErrorAndEndWithQuit) {
  struct Case {
    const char* name;
    void (*setup)(SmtpScript&);
    std::string error;
    const char* lastCommand;  // last line the server saw before QUIT
  } cases[] = {
      {"greeting", [](SmtpScript& s) { s.greeting = {"554 no service\r\n"}; },
       "SMTPサーバーとの接続確認に失敗しました。", nullptr},
      {"HELO", [](SmtpScript& s) { s.helo = "501 bad\r\n"; }, "Heloコマンドがエラーで返されました。", "HELO"},
      {"MAIL", [](SmtpScript& s) { s.mail = "550 no\r\n"; }, "From:ユーザーの指定に失敗しました。", "MAIL"},
      {"second RCPT", [](SmtpScript& s) { s.rcpt = {"250 ok\r\n", "550 no such user\r\n"}; },
       "To:ユーザーの指定に失敗しました。[to1@example.com]", "RCPT TO:<to1@example.com>"},
      {"DATA", [](SmtpScript& s) { s.data = "451 later\r\n"; }, "メールデータの送信開始に失敗しました。", "DATA"},
      {"message", [](SmtpScript& s) { s.end = "554 rejected\r\n"; }, "メールデータの送信に失敗しました。", "."},
  };
  for (const Case& c : cases) {
    SmtpScript script;
    c.setup(script);
    ScriptServer server(script.Handler());
    TestSmtp s;
    Prepare(s, server.Port(), 3);
    std::string message = "m\r\n";
    EXPECT_EQ(0, s.SendMail((unsigned char*)&message[0], (long)message.size())) << c.name;
    long code = 0;
    EXPECT_EQ(c.error, s.Error(&code)) << c.name;
    EXPECT_EQ(103, code) << c.name;
    std::string wire = server.Received();
    if (!c.lastCommand) {
      EXPECT_EQ("", wire) << "nothing is sent after a refused greeting";
      continue;
    }
    EXPECT_TRUE(script.sawQuit) << c.name;
    size_t quit = wire.rfind("QUIT\r\n");
    ASSERT_NE(std::string::npos, quit);
    size_t prev = wire.rfind("\r\n", quit - 3);
    std::string last = wire.substr(prev == std::string::npos ? 0 : prev + 2, quit - 2 - (prev == std::string::npos ? 0 : prev + 2));
    EXPECT_EQ(0u, last.rfind(c.lastCommand, 0)) << c.name << ": " << last;
    if (std::string(c.name) == "second RCPT") {
      EXPECT_EQ(std::string::npos, wire.find("RCPT TO:<to2@example.com>")) << "the list stops";
      EXPECT_EQ(std::string::npos, wire.find("DATA")) << "no DATA after a refused recipient";
    }
    EXPECT_EQ(903, s.notices.back().first) << c.name;
  }
}

// A connection that the server drops after the data: the reply never comes;
// the error names the message step, and no QUIT is sent into the dead
// connection.
TEST(CISmtp, DroppedConnectionDuringData) {
  kvtest::ScopedPacedClock clock;
  SmtpScript script;
  script.dropAfterData = true;
  ScriptServer server(script.Handler());
  TestSmtp s;
  Prepare(s, server.Port());
  std::string message = "Subject: drop\r\n\r\nbody\r\n";
  EXPECT_EQ(0, s.SendMail((unsigned char*)&message[0], (long)message.size()));
  long code = 0;
  EXPECT_EQ("メールデータの送信に失敗しました。", s.Error(&code));
  EXPECT_EQ(103, code);
  EXPECT_EQ(std::string::npos, server.Received().find("QUIT"));
  EXPECT_EQ(903, s.notices.back().first);
}

// A cancel while the data goes out: no closing dot and no QUIT (it would be
// taken as message text); the connection is cut off and no error is set.
TEST(CISmtp, CancelDuringDataCutsOff) {
  SmtpScript script;
  ScriptServer server(script.Handler());
  TestSmtp s;
  s.cancelAt = 2;
  Prepare(s, server.Port());
  std::string message(5000, 'y');
  EXPECT_EQ(0, s.SendMail((unsigned char*)&message[0], (long)message.size()));
  long code = 0;
  EXPECT_EQ("", s.Error(&code));
  EXPECT_EQ(0, code);
  std::string wire = server.Received();
  EXPECT_EQ(std::string::npos, wire.find("QUIT"));
  EXPECT_EQ(std::string::npos, wire.find("\r\n.\r\n"));

  // A cancel before MAIL still ends the session politely.
  SmtpScript script2;
  ScriptServer server2(script2.Handler());
  TestSmtp t;
  t.cancelAt = 0;
  Prepare(t, server2.Port());
  EXPECT_EQ(0, t.SendMail((unsigned char*)&message[0], (long)message.size()));
  server2.Join();
  EXPECT_TRUE(script2.sawQuit);
  EXPECT_EQ(std::string::npos, server2.Received().find("MAIL"));
}

TEST(CISmtp, EmptyMessageAndMissingFile) {
  SmtpScript script;
  ScriptServer server(script.Handler());
  TestSmtp s;
  Prepare(s, server.Port());
  // Posted notices wait for the event loop.
  s.SetSendMessage(s.window, 1, 1749);
  ASSERT_EQ(1, s.SendMail((unsigned char*)"", 0)) << s.Error();
  EXPECT_NE(std::string::npos, server.Received().find("DATA\r\n\r\n.\r\nQUIT\r\n"));
  EXPECT_TRUE(s.notices.empty());
  kv::PumpPostedMessages();
  std::vector<std::pair<long, long>> expect = {{900, 0}, {901, 0}, {902, 0}, {903, 0}};
  EXPECT_EQ(expect, s.notices);

  TempDir dir;
  long code = 0;
  EXPECT_EQ(0, s.SendMail((dir / "none.txt").c_str()));
  EXPECT_EQ("指定の送信ファイルが存在しません。", s.Error(&code));
  EXPECT_EQ(101, code);
}

// Without auto connect the caller opens and closes the session.
TEST(CISmtp, ManualConnection) {
  SmtpScript script;
  ScriptServer server(script.Handler());
  TestSmtp s;
  Prepare(s, server.Port());
  s.SetAuto(0);
  ASSERT_EQ(1, s.ConnectSmtp());
  long length = 0;
  EXPECT_EQ("220 script ready\r\n", std::string((char*)s.GetResBuffer(length)));
  std::string message = "one";
  ASSERT_EQ(1, s.SendMail((unsigned char*)&message[0], 3));
  EXPECT_EQ(1, s.Cutoff());
  server.Join();
  EXPECT_EQ("one", script.message);
}

// A server that closes before its greeting: the connection is cut off, so a
// later attempt of the same object connects afresh instead of reusing the
// dead socket.
TEST(CISmtp, GreetingThatNeverComesLeavesNoConnection) {
  kvtest::ScopedPacedClock clock;
  ScriptServer silent([](mailtest::ScriptConn& c) { c.Close(); });
  TestSmtp s;
  Prepare(s, silent.Port());
  s.SetAuto(0);
  EXPECT_EQ(0, s.ConnectSmtp());
  long code = 0;
  s.Error(&code);
  EXPECT_EQ(2, code) << "the receive failed";
  silent.Join();

  SmtpScript script;
  ScriptServer server(script.Handler());
  s.SetServer("127.0.0.1", (unsigned)server.Port());
  ASSERT_EQ(1, s.ConnectSmtp()) << s.Error();
  long length = 0;
  EXPECT_EQ("220 script ready\r\n", std::string((char*)s.GetResBuffer(length)));
  s.SendCommad("QUIT", nullptr, 0);
  s.Cutoff();
}
