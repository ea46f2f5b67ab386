#include "CIBaseTCPIP.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "PacedClock.h"
#include "ScriptServer.h"
#include "Socket.h"
#include "Netns.h"
#include "Peers.h"
#include "TestSupport.h"

namespace {

// Exposes the protected operations and records what the hooks see.
class Probe : public CIBaseTCPIP {
 public:
  using CIBaseTCPIP::SetDetailErr;
  using CIBaseTCPIP::SetErrorMsg;
  void OnSendBlock(long sent, long total) override { blocks.push_back({sent, total}); }
  long OnRespoce(unsigned char* block, long length) override {
    received.append((const char*)block, (size_t)length);
    return CIBaseTCPIP::OnRespoce(block, length);
  }
  std::string Error() {
    long code = 0;
    char buf[512];
    GetErrorMsg(code, buf, sizeof(buf));
    lastCode = code;
    return buf;
  }
  std::string Detail(long* kind = nullptr, long* err = nullptr) {
    long k = 0, e = 0;
    char buf[512];
    GetDetailErr(k, e, buf, sizeof(buf));
    if (kind) *kind = k;
    if (err) *err = e;
    return buf;
  }
  std::vector<std::pair<long, long>> blocks;
  std::string received;
  long lastCode = 0;
};

std::string Stamp(time_t t) {
  struct tm tm;
  localtime_r(&t, &tm);
  char buf[64];
  snprintf(buf, sizeof(buf), "[%04d/%02d/%02d %02d:%02d:%02d]", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
           tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// A connection to a scripted server with the paced clock in force.
struct Session {
  explicit Session(ScriptServer::Script script, int expected = 1)
      : server(std::move(script), expected) {}
  bool Open(Probe& p) { return p.InitializeSocket() == 1 && p.Connect("127.0.0.1", server.Port()) == 1; }
  ScriptServer server;
  kvtest::ScopedPacedClock clock;
};

TEST(CIBaseTCPIPLog, RecordsActionsErrorsAndDumpsByLevel) {
  TempDir dir;
  kv::FakeClock fake(1088650805);
  kv::ScopedClock scoped(&fake);
  std::string log = dir.File("cablo.log");
  Probe p;
  p.OutputLog(3, log.c_str());
  p.SetErrorMsg(2, "接続できませんでした。");
  unsigned char dump[] = {'a', 0, 'b', '\r', '\n', 'c', 0};
  p.OnLogout(dump, sizeof(dump), 2);
  p.OnLogout((unsigned char*)"Connect-OK", 10, 3);
  std::string s = Stamp(1088650805);
  EXPECT_EQ(s + ",ERR,接続できませんでした。\r\n" + s + ",LOG\r\na~b\r\nc~\r\n" + s + ",ACT,Connect-OK\r\n",
            ReadFile(log));

  std::string log1 = dir.File("errors.log"), log2 = dir.File("dumps.log");
  Probe errorsOnly, dumps;
  errorsOnly.OutputLog(1, log1.c_str());
  dumps.OutputLog(2, log2.c_str());
  for (Probe* q : {&errorsOnly, &dumps}) {
    q->SetErrorMsg(3, "e");
    q->OnLogout((unsigned char*)"d", 1, 2);
    q->OnLogout((unsigned char*)"a", 1, 3);
  }
  EXPECT_EQ(s + ",ERR,e\r\n", ReadFile(log1));
  EXPECT_EQ(s + ",ERR,e\r\n" + s + ",LOG\r\nd\r\n", ReadFile(log2));
}

TEST(CIBaseTCPIPLog, OutputLogWithoutPath) {
  TempDir dir;
  std::string log = dir.File("a.log");
  Probe p;
  p.OutputLog(3, nullptr);  // ignored as a whole: logging stays off
  p.SetErrorMsg(2, "x");
  p.OutputLog(3, log.c_str());
  p.OutputLog(1, nullptr);  // ignored: the level stays 3
  p.OnLogout((unsigned char*)"act", 3, 3);
  EXPECT_EQ(1, CountOf(ReadFile(log), ",ACT,act"));
  p.OutputLog(0, nullptr);  // logging off
  p.SetErrorMsg(2, "y");
  p.OnLogout((unsigned char*)"act", 3, 3);
  EXPECT_EQ(std::string::npos, ReadFile(log).find(",ERR,"));
  EXPECT_EQ(1, CountOf(ReadFile(log), ",ACT,"));
}

TEST(CIBaseTCPIPLog, EmptyPathCostsTenSecondsPerRecord) {
  kv::FakeClock fake;
  kv::ScopedClock scoped(&fake);
  Probe p;
  p.OutputLog(3, "");
  time_t before = fake.Now();
  p.SetErrorMsg(2, "lost");
  EXPECT_EQ(10, fake.Now() - before);
  EXPECT_EQ("lost", p.Error()) << "the error itself is kept";
}

TEST(CIBaseTCPIPLog, DumpOfSentDataHidesPasswordsButSendsThem) {
  TempDir dir;
  std::string log = dir.File("s.log");
  std::string got;
  Session s([&](ScriptPeer& peer, int) { got = peer.ReadToClose(); });
  Probe p;
  p.OutputLog(2, log.c_str());
  ASSERT_TRUE(s.Open(p));
  std::string data =
      "USER taro\r\nPASS hanako\r\nGET / HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n"
      "Authorization: Basic YTpi\r\nX: Basic keep\r\n\r\n";
  ASSERT_EQ(1, p.Send((unsigned char*)data.data(), (long)data.size()));
  p.Cutoff();
  std::string text = ReadFile(log);
  EXPECT_NE(std::string::npos,
            text.find("USER taro\r\nPASS ****\r\nGET / HTTP/1.0\r\nProxy-Authorization: Basic ****\r\n"
                      "Authorization: Basic ****\r\nX: Basic keep\r\n\r\n"));
  EXPECT_EQ(std::string::npos, text.find("hanako"));
  EXPECT_EQ(std::string::npos, text.find("dXNlcjpzZWNyZXQ="));
  ASSERT_TRUE(s.server.WaitForScripts(1));
  EXPECT_EQ(data, got);
}

TEST(CIBaseTCPIPLog, ConnectAndCutoffActions) {
  TempDir dir;
  std::string log = dir.File("c.log");
  Session s([](ScriptPeer& peer, int) { peer.ReadToClose(); });
  Probe p;
  p.OutputLog(3, log.c_str());
  ASSERT_TRUE(s.Open(p));
  EXPECT_EQ(1, p.InitializeSocket());
  EXPECT_EQ(1, p.Connect("127.0.0.1", s.server.Port()));
  EXPECT_EQ(1, p.Cutoff());
  EXPECT_EQ(1, p.Cutoff());
  std::string text = ReadFile(log);
  std::vector<std::string> acts;
  for (size_t at = text.find(",ACT,"); at != std::string::npos; at = text.find(",ACT,", at + 1))
    acts.push_back(text.substr(at + 5, text.find("\r\n", at) - at - 5));
  EXPECT_EQ((std::vector<std::string>{"Initalize", "Connect", "Connect-OK", "Connect", "Already Connect!", "Cutoff",
                                      "Cutoff-OK"}),
            acts);
  ASSERT_TRUE(s.server.WaitForScripts(1));
  EXPECT_EQ(1, s.server.Connections()) << "no second socket for a connected object";
}

TEST(CIBaseTCPIPConnect, RefusedConnectionClosesTheSocket) {
  kvtest::RefusingPort refusing;
  ASSERT_GT(refusing.Port(), 0);

  Probe p;
  ASSERT_EQ(1, p.InitializeSocket());
  EXPECT_EQ(0, p.Connect("127.0.0.1", refusing.Port()));
  EXPECT_EQ("接続できませんでした。", p.Error());
  EXPECT_EQ(2, p.lastCode);
  long kind = 0, err = 0;
  EXPECT_EQ("ﾘｼﾞｪｸﾄされました。", p.Detail(&kind, &err));
  EXPECT_EQ(2, kind);
  EXPECT_EQ(10061, err);
  EXPECT_EQ(1, p.Cutoff()) << "nothing left to close";
}

// Connects inside a private network namespace (no resolver reachable,
// loopback up, a packet filter of its own). The outer test starts this test
// program again inside one, so no forked copy of a process that runs server
// threads is ever used.
TEST(CIBaseTCPIPConnect, InAPrivateNetwork) {
  kvtest::NamespaceRun run = kvtest::RunSuiteInNamespace("DISABLED_ConnectInNamespace");
  if (!run.possible) GTEST_SKIP() << run.output;
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 2 tests")) << run.output;
}

class DISABLED_ConnectInNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kvtest::InNamespace()) GTEST_SKIP() << "started by CIBaseTCPIPConnect.InAPrivateNetwork";
    ASSERT_TRUE(kvtest::LoopbackUp());
  }
};

// A name, or a dotted address without a reverse entry, fails with error 3
// while address analysis is on; a dotted one is used as it is when it is off.
TEST_F(DISABLED_ConnectInNamespace, DottedAddressAndReverseLookup) {
  int l = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(l, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = ::inet_addr("127.0.0.9");
  ASSERT_EQ(0, bind(l, (sockaddr*)&sa, sizeof(sa)));
  ASSERT_EQ(0, listen(l, 4));
  socklen_t len = sizeof(sa);
  getsockname(l, (sockaddr*)&sa, &len);
  Probe p;
  p.InitializeSocket();
  EXPECT_EQ(0, p.Connect("no-such-host.invalid", 80));
  EXPECT_EQ("[no-such-host.invalid]というホストを検出できません。\nまたはネットワーク環境が不正です。", p.Error());
  EXPECT_EQ(3, p.lastCode);
  EXPECT_EQ(0, p.Connect("127.0.0.9", ntohs(sa.sin_port)));
  EXPECT_EQ("[127.0.0.9]というホストを検出できません。\nまたはネットワーク環境が不正です。", p.Error());
  EXPECT_EQ(3, p.lastCode);
  p.SetNonIP2HostSearch(1);
  EXPECT_EQ(1, p.Connect("127.0.0.9", ntohs(sa.sin_port)));
  p.Cutoff();
  p.SetNonIP2HostSearch(0);
  EXPECT_EQ(0, p.Connect("127.0.0.1", ntohs(sa.sin_port)));
  p.Error();
  EXPECT_EQ(2, p.lastCode) << "localhost has an entry";
  ::close(l);
}

// A packet filter drops every packet to one loopback port, as a dead host or
// a firewall does: the connect gives up after 20 seconds of the test clock
// (no real wait) with the connect error.
TEST_F(DISABLED_ConnectInNamespace, HostThatDropsPacketsFailsWithinTheLimit) {
  // nftables comes with the test set-up (tools/setup.sh).
  ASSERT_EQ(0, system("nft add table inet kvtest && "
                      "nft add chain inet kvtest in '{ type filter hook input priority 0; }' && "
                      "nft add rule inet kvtest in tcp dport 9 drop"))
      << "nft could not set the drop rule (is nftables installed?)";
  kv::FakeClock clock;
  kv::ScopedClock use(&clock);
  const DWORD start = clock.TickMs();
  Probe p;
  p.InitializeSocket();
  EXPECT_EQ(0, p.Connect("127.0.0.1", 9));
  const DWORD waited = clock.TickMs() - start;
  EXPECT_GE(waited, 20000u);
  EXPECT_LE(waited, 20010u);
  EXPECT_EQ("接続できませんでした。", p.Error());
  EXPECT_EQ(2, p.lastCode);
  long kind = 0, err = 0;
  EXPECT_EQ("ﾀｲﾑｱｳﾄになりました。", p.Detail(&kind, &err));
  EXPECT_EQ(2, kind);
  EXPECT_EQ(10060, err);
  EXPECT_EQ(1, p.Cutoff());
}

TEST(CIBaseTCPIPSend, SendsInChunksOf4096) {
  std::string got;
  Session s([&](ScriptPeer& peer, int) { got = peer.ReadToClose(); });
  Probe p;
  ASSERT_TRUE(s.Open(p));
  std::string data(10000, 'x');
  data[9999] = 'y';
  ASSERT_EQ(1, p.Send((unsigned char*)data.data(), (long)data.size()));
  p.Cutoff();
  EXPECT_EQ((std::vector<std::pair<long, long>>{{4096, 10000}, {8192, 10000}, {10000, 10000}}), p.blocks);
  ASSERT_TRUE(s.server.WaitForScripts(1));
  EXPECT_EQ(data, got);
}

TEST(CIBaseTCPIPSend, FailsAfterFourRefusedTries) {
  Session s([](ScriptPeer& peer, int) { peer.Reset(); });
  Probe p;
  ASSERT_TRUE(s.Open(p));
  ASSERT_TRUE(s.server.WaitSettled()) << "the reset has reached the client";
  unsigned char data[] = "GET / HTTP/1.0\r\n\r\n";
  EXPECT_EQ(0, p.Send(data, sizeof(data) - 1));
  EXPECT_EQ("要求を送信できませんでした。", p.Error());
  long kind = 0, err = 0;
  EXPECT_EQ("相手側より強制切断されています。", p.Detail(&kind, &err));
  EXPECT_EQ(4, kind);
  EXPECT_TRUE(p.blocks.empty());
  p.Cutoff();
}

TEST(CIBaseTCPIPRecv, ReplyEndedByTheServerIsCompleteOneToTwoSecondsLater) {
  Session s([](ScriptPeer& peer, int) {
    peer.Write("first block");
    peer.Close();
  });
  Probe p;
  ASSERT_TRUE(s.Open(p));
  EXPECT_EQ(1, p.Recv());
  EXPECT_EQ("first block", p.received);
  EXPECT_GE(s.clock.ElapsedMs(), 1000u);
  EXPECT_LE(s.clock.ElapsedMs(), 2000u);
  p.Cutoff();
}

TEST(CIBaseTCPIPRecv, CloseBeforeAnyDataWaitsTheWholeTimeOut) {
  Session s([](ScriptPeer& peer, int) { peer.Close(); });
  Probe p;
  ASSERT_TRUE(s.Open(p));
  EXPECT_EQ(0, p.Recv());
  EXPECT_EQ("受信要求処理が失敗しました。[0]", p.Error());
  EXPECT_EQ(2, p.lastCode);
  EXPECT_GE(s.clock.ElapsedMs(), 60000u);
  EXPECT_LE(s.clock.ElapsedMs(), 61000u);
  p.Cutoff();
}

TEST(CIBaseTCPIPRecv, SilentServerTimesOutWithoutData) {
  Session s([](ScriptPeer& peer, int) {
    peer.Idle();
    peer.ReadToClose();
  });
  Probe p;
  ASSERT_TRUE(s.Open(p));
  EXPECT_EQ(0, p.Recv());
  EXPECT_EQ("受信要求処理が失敗しました。[-1]", p.Error());
  long kind = 0, err = 0;
  EXPECT_EQ("応答ﾃﾞｰﾀがありませんでした。(TIMEOUT:非ﾌﾞｯﾛｷﾝｸﾞ)", p.Detail(&kind, &err));
  EXPECT_EQ(5, kind);
  EXPECT_EQ(10035, err);
  p.Cutoff();
}

// Linux reports a reset once and then lets recv return 0; read as an orderly
// close that would end this truncated reply as a success.
TEST(CIBaseTCPIPRecv, ResetDuringAReplyFailsAfterTheTimeOut) {
  TempDir dir;
  std::string log = dir.File("r.log");
  Session s([](ScriptPeer& peer, int) {
    peer.Write("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\npart");
    peer.Reset();
  });
  Probe p;
  p.OutputLog(1, log.c_str());
  ASSERT_TRUE(s.Open(p));
  EXPECT_EQ(0, p.Recv());
  EXPECT_EQ("受信要求処理が失敗しました。[-1]", p.Error());
  long kind = 0, err = 0;
  EXPECT_EQ("相手側より強制切断されています。", p.Detail(&kind, &err));
  EXPECT_EQ(5, kind);
  EXPECT_EQ(10054, err);
  EXPECT_GE(s.clock.ElapsedMs(), 60000u);
  EXPECT_NE(std::string::npos, ReadFile(log).find(",ERR,Detail:相手側より強制切断されています。\r\n"));
  p.Cutoff();
}

TEST(CIBaseTCPIPRecv, TimeOutMinutesAreClamped) {
  const int settings[] = {0, -5, 60, 30, 1, 59};
  const int minutes[] = {1, 1, 59, 30, 1, 59};
  for (int i = 0; i < 6; ++i) {
    Session s([](ScriptPeer& peer, int) {
      peer.Idle();
      peer.ReadToClose();
    });
    Probe p;
    p.SetReciveTimeout(settings[i]);
    ASSERT_TRUE(s.Open(p));
    EXPECT_EQ(0, p.Recv());
    unsigned long long limit = (unsigned long long)minutes[i] * 60000ULL;
    EXPECT_GT(s.clock.ElapsedMs(), limit) << settings[i];
    EXPECT_LE(s.clock.ElapsedMs(), limit + 1010) << settings[i];
    p.Cutoff();
  }
}

TEST(CIBaseTCPIPErrors, TextsAreCutToTheBufferAndSurviveSuccess) {
  Probe p;
  p.SetErrorMsg(101, "abcdef");
  long code = 0;
  char buf[4] = "zzz";
  EXPECT_EQ(buf, p.GetErrorMsg(code, buf, sizeof(buf)));
  EXPECT_EQ(std::string("abc"), buf);
  EXPECT_EQ(101, code);
  Session s([](ScriptPeer& peer, int) { peer.ReadToClose(); });
  ASSERT_TRUE(s.Open(p));
  p.Cutoff();
  EXPECT_EQ("abcdef", p.Error()) << "success does not clear the last error";
}

TEST(CIBaseTCPIPErrors, DetailTexts) {
  struct Case {
    int error;
    long kind;
    const char* text;
  } cases[] = {
      {10035, 5, "応答ﾃﾞｰﾀがありませんでした。(TIMEOUT:非ﾌﾞｯﾛｷﾝｸﾞ)"},
      {10035, 4, "ｿｹｯﾄが非ﾌﾞﾛｯｷﾝｸﾞになっていてます。"},
      {10054, 5, "相手側より強制切断されています。"},
      {10060, 2, "ﾀｲﾑｱｳﾄになりました。"},
      {12345, 0, "認識外のｴﾗｰｺｰﾄﾞです。[ErrorCode:12345]"},
  };
  for (const Case& c : cases) {
    Probe p;
    kv::ws::WSASetLastError(c.error);
    p.SetDetailErr(c.kind);
    long kind = -1, err = -1;
    EXPECT_EQ(c.text, p.Detail(&kind, &err));
    EXPECT_EQ(c.kind, kind);
    EXPECT_EQ(c.error, err);
  }
}

}  // namespace
