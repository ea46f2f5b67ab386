#include "CIHttpEx.h"

#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CIHttpExImpl.h"
#include "Clock.h"
#include "PacedClock.h"
#include "ScriptServer.h"
#include "Wait.h"
#include "TestSupport.h"
#include "WinMsg.h"

namespace {

std::string Reply(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body;
}

std::string Ok(const std::string& body) {
  return Reply("200 OK", "Content-Length: " + std::to_string(body.size()) + "\r\n", body);
}

// Records the progress notices a window receives.
struct Notices {
  Notices() {
    hwnd = CreateMessageTarget([this](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg == message) list.push_back({(long)w, (long)l});
      return 0;
    });
  }
  ~Notices() { DestroyMessageTarget(hwnd); }
  std::vector<long> Codes() const {
    std::vector<long> c;
    for (auto& n : list) c.push_back(n.first);
    return c;
  }
  HWND hwnd;
  UINT message = 1747;
  std::vector<std::pair<long, long>> list;
};

class Http : public CIHttpEx {
 public:
  using CIHttpEx::OnNotice;
  int OnPointChk(int stage) override {
    stages.push_back(stage);
    return stage == cancelAt ? 1 : 0;
  }
  std::string Error() {
    char buf[512];
    GetErrorMsg(code, buf, sizeof(buf));
    return buf;
  }
  // Raised after each block of the reply has been handled.
  long OnRespoce(unsigned char* block, long length) override {
    long answer = CIHttpEx::OnRespoce(block, length);
    blocks.Raise();
    return answer;
  }
  std::vector<int> stages;
  int cancelAt = -1;
  long code = 0;
  kvtest::Signal blocks;
};

// A scripted server with the paced clock in force.
struct HttpSession {
  explicit HttpSession(ScriptServer::Script script, int expected = 1)
      : server(std::move(script), expected) {}
  ScriptServer server;
  kvtest::ScopedPacedClock clock;
};

// Serves one reply per connection: reads the request, writes the reply and
// waits for the client to cut off.
ScriptServer::Script Serve(std::vector<std::string> replies) {
  return [replies](ScriptPeer& peer, int i) {
    peer.ReadRequest();
    peer.Write(replies[(size_t)i < replies.size() ? (size_t)i : replies.size() - 1]);
    peer.Idle();
    peer.ReadToClose();
  };
}

// The environment's proxy is cleared, so that only the test decides where
// requests go.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("http_proxy"); }
  TempDir dir;
};

TEST_F(HttpTest, RequestLines) {
  struct Case {
    const char* name;
    bool proxy;
    unsigned serverPort;
    int urlMode, hostMode;
    std::string expected;  // "$P" stands for the scripted server's port
  } cases[] = {
      {"direct", false, 0, 1, 0, "GET /a.html HTTP/1.0\r\n\r\n"},
      {"proxy", true, 80, 1, 0, "GET http://www.example.jp/a.html HTTP/1.0\r\n\r\n"},
      {"proxy 8080", true, 8080, 1, 0, "GET http://www.example.jp:8080/a.html HTTP/1.0\r\n\r\n"},
      {"always absolute", false, 0, 2, 0, "GET http://127.0.0.1/a.html HTTP/1.0\r\n\r\n"},
      {"path only", true, 8080, 0, 0, "GET /a.html HTTP/1.0\r\n\r\n"},
      {"host of proxy", true, 8080, 1, 2, "GET http://www.example.jp:8080/a.html HTTP/1.0\r\nHost: 127.0.0.1:$P\r\n\r\n"},
      {"host only", false, 0, 1, 1, "GET /a.html HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n"},
      {"host and port", false, 0, 1, 2, "GET /a.html HTTP/1.0\r\nHost: 127.0.0.1:$P\r\n\r\n"},
  };
  const int n = sizeof(cases) / sizeof(cases[0]);
  HttpSession s(Serve({Ok("ok")}), n);
  std::string port = std::to_string(s.server.Port());
  for (const Case& c : cases) {
    Http h;
    if (c.proxy) {
      h.SetServer("www.example.jp", c.serverPort);
      h.SetProxy("127.0.0.1", (unsigned)s.server.Port());
    } else {
      h.SetServer("127.0.0.1", (unsigned)s.server.Port());
    }
    h.SetURLMode(c.urlMode);
    h.SetHost(c.hostMode);
    EXPECT_EQ(1, h.SendGetRequest("/a.html")) << c.name;
  }
  auto requests = s.server.Requests();
  ASSERT_EQ((size_t)n, requests.size());
  for (int i = 0; i < n; ++i) {
    std::string expected = cases[i].expected;
    size_t at = expected.find("$P");
    if (at != std::string::npos) expected.replace(at, 2, port);
    EXPECT_EQ(expected, requests[(size_t)i]) << cases[i].name;
  }
}

TEST_F(HttpTest, TailOptionAndContentType) {
  HttpSession s(Serve({Ok("ok")}));
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetHeader("HTTP/1.0\r\nUser-Agent: Kumovar\r\n");
  h.SetOption("Pragma: no-cache\r\n");
  h.SetContent("text/plain");
  EXPECT_EQ(1, h.SendGetRequest("/"));
  EXPECT_EQ("GET / HTTP/1.0\r\nUser-Agent: Kumovar\r\nPragma: no-cache\r\nContent-Type: text/plain\r\n\r\n",
            s.server.Requests().at(0));
}

TEST_F(HttpTest, ErrorPageIsStoredWithResultOne) {
  std::string res = dir.File("http.res");
  WriteFile(res, "stale reply of an earlier request");
  std::string page = "<html>Not Found</html>";
  HttpSession s(Serve({Reply("404 Not Found", "Content-Length: " + std::to_string(page.size()) + "\r\n", page)}));
  Notices notices;
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetResFile(res.c_str(), 0);
  h.SetSendMessage(notices.hwnd, 0, notices.message);
  EXPECT_EQ(1, h.SendGetRequest("/missing.html"));
  EXPECT_EQ(page, ReadFile(res));
  EXPECT_EQ((std::vector<long>{900, 901, 100, 902, 903}), notices.Codes());
  EXPECT_EQ((long)page.size(), notices.list[2].second);
  EXPECT_EQ((std::vector<int>{0, 1, 3}), h.stages);
  EXPECT_EQ(0u, s.clock.ElapsedMs()) << "the Content-Length ends the reply while the server keeps the line open";
}

TEST_F(HttpTest, LowerCaseContentLengthIsNotRecognised) {
  Http h;
  HttpSession s([&](ScriptPeer& peer, int) {
    peer.ReadRequest();
    peer.Write(Reply("200 OK", "content-length: 5\r\n", "hello"));
    h.blocks.WaitFor(1);  // the second part comes as a block of its own
    peer.Write(" world");
  });
  Notices notices;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetResBuffer(1);
  h.SetSendMessage(notices.hwnd, 0, notices.message);
  EXPECT_EQ(1, h.SendGetRequest("/"));
  long length = 0;
  unsigned char* body = h.GetResBuffer(length);
  ASSERT_NE(nullptr, body);
  EXPECT_EQ("hello world", std::string((char*)body, (size_t)length));
  EXPECT_EQ('\0', body[length]);
  std::vector<long> codes = notices.Codes();
  ASSERT_EQ(6u, codes.size());
  EXPECT_EQ(999, codes[2]);
  EXPECT_EQ(5, notices.list[2].second);
  EXPECT_EQ(999, codes[3]);
  EXPECT_EQ(11, notices.list[3].second);
  EXPECT_GE(s.clock.ElapsedMs(), 1000u) << "read until the server closed";
}

// The header ends in the second block, 15 bytes into it; the body starts there.
TEST_F(HttpTest, HeaderSplitOverSeveralBlocks) {
  std::string header = "HTTP/1.0 200 OK\r\nServer: scripted\r\nContent-Length: 10\r\n\r\n";
  Http h;
  HttpSession s([&](ScriptPeer& peer, int) {
    peer.ReadRequest();
    peer.Write(header.substr(0, 40));
    h.blocks.WaitFor(1);  // each part arrives as a block of its own
    peer.Write(header.substr(40) + "0123");
    h.blocks.WaitFor(2);
    peer.Write("456789");
    peer.Idle();
    peer.ReadToClose();
  });
  std::string res = dir.File("split.res");
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetResFile(res.c_str(), 0);
  EXPECT_EQ(1, h.SendGetRequest("/"));
  EXPECT_EQ("0123456789", ReadFile(res));
}

TEST_F(HttpTest, CloseBeforeTheContentLengthIsAFailure) {
  HttpSession s([](ScriptPeer& peer, int) {
    peer.ReadRequest();
    peer.Write(Reply("200 OK", "Content-Length: 100\r\n", "short"));
  });
  std::string res = dir.File("short.res");
  Notices notices;
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetResFile(res.c_str(), 0);
  h.SetSendMessage(notices.hwnd, 0, notices.message);
  EXPECT_EQ(0, h.SendGetRequest("/"));
  EXPECT_EQ("受信途中で接続が切断されました。", h.Error());
  EXPECT_EQ(2, h.code);
  EXPECT_EQ("short", ReadFile(res)) << "what arrived stays on disk";
  EXPECT_EQ((std::vector<long>{900, 901, 5}), notices.Codes());
}

TEST_F(HttpTest, ProxyChallengeIsAnsweredAndRemembered) {
  std::string challenge =
      Reply("407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"p\"\r\nContent-Length: 6\r\n",
            "denied");
  HttpSession s(Serve({challenge, Ok("first"), Ok("second"), challenge}), 4);
  std::string log = dir.File("ifc.log");
  std::string res = dir.File("p.res");
  Http h;
  h.OutputLog(3, log.c_str());
  h.SetServer("www.example.jp", 80);
  h.SetProxy("127.0.0.1", (unsigned)s.server.Port());
  h.SetProxyAuthorization("user", "secret");
  h.SetResFile(res.c_str(), 0);
  EXPECT_EQ(1, h.SendGetRequest("/a.html"));
  EXPECT_EQ("first", ReadFile(res)) << "nothing of the challenge's body is stored";
  EXPECT_EQ(1, h.SendGetRequest("/b.html"));
  EXPECT_EQ("second", ReadFile(res));

  // Without proxy credentials the challenge page is the reply.
  Http plain;
  plain.SetServer("www.example.jp", 80);
  plain.SetProxy("127.0.0.1", (unsigned)s.server.Port());
  plain.SetResFile(res.c_str(), 0);
  EXPECT_EQ(1, plain.SendGetRequest("/c.html"));
  EXPECT_EQ("denied", ReadFile(res));

  auto r = s.server.Requests();
  ASSERT_EQ(4u, r.size());
  const std::string auth = "Proxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n";
  EXPECT_EQ("GET http://www.example.jp/a.html HTTP/1.0\r\n\r\n", r[0]);
  EXPECT_EQ("GET http://www.example.jp/a.html HTTP/1.0\r\n" + auth + "\r\n", r[1]);
  EXPECT_EQ("GET http://www.example.jp/b.html HTTP/1.0\r\n" + auth + "\r\n", r[2]) << "sent from the start";
  EXPECT_EQ("GET http://www.example.jp/c.html HTTP/1.0\r\n\r\n", r[3]);
  std::string logged = ReadFile(log);
  EXPECT_EQ(2, CountOf(logged, "Proxy-Authorization: Basic ****\r\n"));
  EXPECT_EQ(std::string::npos, logged.find("dXNlcjpzZWNyZXQ="));
}

// The proxy's password never reaches an origin server: not after the proxy
// was switched off, not to an origin that asks for it, not with a POST.
TEST_F(HttpTest, ProxyCredentialsGoToTheProxyOnly) {
  std::string challenge =
      Reply("407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"p\"\r\nContent-Length: 6\r\n",
            "denied");
  HttpSession s(Serve({challenge, Ok("via proxy"), challenge, Ok("posted")}), 4);
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetProxy("127.0.0.1", (unsigned)s.server.Port());
  h.SetProxyAuthorization("user", "secret");
  h.SetResBuffer(1);
  EXPECT_EQ(1, h.SendGetRequest("/a"));
  h.SetProxy(nullptr, 80);
  EXPECT_EQ(1, h.SendGetRequest("/b"));
  long length = 0;
  unsigned char* b = h.GetResBuffer(length);
  EXPECT_EQ("denied", std::string((char*)b, (size_t)length)) << "an origin's challenge is not answered";
  EXPECT_EQ(1, h.SendPostRequest("/c", "x=1"));
  auto r = s.server.Requests();
  ASSERT_EQ(4u, r.size());
  EXPECT_NE(std::string::npos, r[1].find("Proxy-Authorization:"));
  EXPECT_EQ("GET /b HTTP/1.0\r\n\r\n", r[2]);
  EXPECT_EQ("POST /c HTTP/1.0\r\nContent-Length: 3\r\n\r\nx=1\r\n", r[3]);
}

TEST_F(HttpTest, ServerThatAlwaysRejectsGetsSixAttempts) {
  HttpSession s(Serve({Reply("401 Unauthorized", "WWW-Authenticate: Basic realm=\"s\"\r\nContent-Length: 2\r\n", "no")}),
                6);
  Notices notices;
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetWWWAuthorization("taro", "pw");
  h.SetSendMessage(notices.hwnd, 0, notices.message);
  EXPECT_EQ(0, h.SendGetRequest("/private/"));
  EXPECT_EQ("", h.Error()) << "no error text of its own";
  EXPECT_EQ(0, h.code);
  EXPECT_EQ(6, s.server.Connections());
  auto r = s.server.Requests();
  ASSERT_EQ(6u, r.size());
  EXPECT_EQ(std::string::npos, r[0].find("Authorization:"));
  for (size_t i = 1; i < 6; ++i) EXPECT_NE(std::string::npos, r[i].find("Authorization: Basic dGFybzpwdw==\r\n")) << i;
  for (long c : notices.Codes()) EXPECT_TRUE(c == 900 || c == 901) << c;
}

TEST_F(HttpTest, FailureAfterAnAnsweredChallengeRepeatsToo) {
  HttpSession s(
      [](ScriptPeer& peer, int i) {
        peer.ReadRequest();
        if (i == 0) peer.Write(Reply("401 Unauthorized", "WWW-Authenticate: Basic realm=\"s\"\r\n", ""));
      });
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetWWWAuthorization("taro", "pw");
  EXPECT_EQ(0, h.SendGetRequest("/"));
  EXPECT_EQ("受信要求処理が失敗しました。[0]", h.Error()) << "each later attempt timed out";
  EXPECT_EQ(6, s.server.Connections());
}

TEST_F(HttpTest, PostBodies) {
  HttpSession s(Serve({Ok("m"), Reply("401 Unauthorized", "WWW-Authenticate: Basic\r\nContent-Length: 0\r\n", ""),
                       Ok("f")}),
                3);
  std::string body = "a=1&b=2&c=%E6%97%A5";
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetContent("application/x-www-form-urlencoded");
  EXPECT_EQ(1, h.SendPostRequest("/form", (unsigned char*)body.data(), (long)body.size()));

  std::string file = dir.File("post.dat");
  std::string data;
  for (int i = 0; i < 5000; ++i) data += (char)('A' + i % 26);  // more than two 2048-byte blocks
  WriteFile(file, data);
  h.SetWWWAuthorization("taro", "pw");
  h.SetContent("");
  // The server challenges the file's first attempt; the repetition sends the body again.
  EXPECT_EQ(1, h.SendPostRequestEx("/upload", file.c_str()));

  auto r = s.server.Requests();
  ASSERT_EQ(3u, r.size());
  EXPECT_EQ("POST /form HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body + "\r\n",
            r[0]);
  std::string fileRequest = "POST /upload HTTP/1.0\r\nAuthorization: Basic dGFybzpwdw==\r\nContent-Length: 5000\r\n\r\n" + data;
  EXPECT_EQ(fileRequest, r[1]) << "a POST carries the credentials from the start";
  EXPECT_EQ(fileRequest, r[2]);

  EXPECT_EQ(0, h.SendPostRequestEx("/upload", dir.File("none.dat").c_str()));
  EXPECT_EQ("指定の送信ファイルが存在しません。", h.Error());
  EXPECT_EQ(101, h.code);
}

TEST_F(HttpTest, CancelAfterTheReplyKeepsTheStoredReply) {
  HttpSession s(Serve({Ok("stored body")}));
  std::string res = dir.File("c.res");
  Notices notices;
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetResFile(res.c_str(), 0);
  h.SetSendMessage(notices.hwnd, 0, notices.message);
  h.cancelAt = 3;
  EXPECT_EQ(0, h.SendGetRequest("/"));
  EXPECT_EQ("stored body", ReadFile(res));
  EXPECT_EQ((std::vector<long>{900, 901, 100}), notices.Codes());
  EXPECT_EQ("", h.Error());
}

TEST_F(HttpTest, WithoutAutoConnectARepetitionUsesTheSameConnection) {
  HttpSession s([](ScriptPeer& peer, int) {
    peer.ReadRequest();
    peer.Write(Reply("401 Unauthorized", "WWW-Authenticate: Basic\r\n", ""));
    peer.ReadRequest();
    peer.Write(Ok("kept"));
    peer.Idle();
    peer.ReadToClose();
  });
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetWWWAuthorization("u", "p");
  h.SetAutoConnect(0);
  h.SetResBuffer(1);
  ASSERT_EQ(1, h.InitializeSocket());
  ASSERT_EQ(1, h.ConnectHttp());
  EXPECT_EQ(1, h.SendGetRequest("/"));
  h.Cutoff();
  long length = 0;
  unsigned char* b = h.GetResBuffer(length);
  EXPECT_EQ("kept", std::string((char*)b, (size_t)length));
  EXPECT_EQ(1, s.server.Accepted());
  EXPECT_EQ(2u, s.server.Requests().size());
}

TEST_F(HttpTest, LargeBodyProgressStaysInRange) {
  const size_t size = 22u * 1024u * 1024u;
  std::string body(size, 'k');
  body[size - 1] = 'z';
  HttpSession s(Serve({Ok(body)}));
  Notices notices;
  Http h;
  h.SetServer("127.0.0.1", (unsigned)s.server.Port());
  h.SetResBuffer(1);
  h.SetSendMessage(notices.hwnd, 0, notices.message);
  ASSERT_EQ(1, h.SendGetRequest("/big"));
  long length = 0;
  unsigned char* b = h.GetResBuffer(length);
  ASSERT_EQ((long)size, length);
  EXPECT_EQ('z', b[size - 1]);
  long last = 0;
  for (size_t i = 2; i + 2 < notices.list.size(); ++i) {
    EXPECT_GE(notices.list[i].first, last);
    EXPECT_LE(notices.list[i].first, 100);
    EXPECT_EQ((long)size, notices.list[i].second);
    last = notices.list[i].first;
  }
  EXPECT_EQ(100, last);
  h.FreeResBuffer();
  EXPECT_EQ(nullptr, h.GetResBuffer(length));
  EXPECT_EQ(0, length);
}

TEST_F(HttpTest, NoticeCodesSentOrPosted) {
  Notices notices;
  Http h;
  h.SetSendMessage(notices.hwnd, 0, notices.message);
  h.OnNotice(2, 30000000, 40000000);  // 30 MB of 40 MB
  h.OnNotice(2, 1234, 0);
  h.OnNotice(7, 1, 1);
  EXPECT_EQ((std::vector<std::pair<long, long>>{{75, 40000000}, {999, 1234}}), notices.list);

  h.SetSendMessage(notices.hwnd, 1, notices.message);
  h.OnNotice(4, 0, 0);
  EXPECT_EQ(2u, notices.list.size()) << "posted, not yet delivered";
  kv::PumpPostedMessages();
  ASSERT_EQ(3u, notices.list.size());
  EXPECT_EQ(903, notices.list[2].first);
}

TEST_F(HttpTest, SystemProxyTexts) {
  struct Case {
    const char* text;
    unsigned long enable;
    int on;
    const char* host;
    unsigned port;
  } cases[] = {
      {"proxy.example.jp:8081", 1, 1, "proxy.example.jp", 8081},
      {"proxy.example.jp", 1, 1, "proxy.example.jp", 8080},
      {"proxy.example.jp:", 1, 1, "proxy.example.jp", 8080},
      {"proxy.example.jp:0", 1, 1, "proxy.example.jp", 8080},
      {"proxy.example.jp:abc", 1, 1, "proxy.example.jp", 8080},
      {"http=proxy.example.jp:3128;https=other:443", 1, 1, "http=proxy.example.jp", 3128},
      {"proxy.example.jp:8081", 0, 0, "", 80},
      {"", 1, 0, "", 80},
  };
  for (const Case& c : cases) {
    CIHttpExImpl d;
    CIHttpExImpl::ApplyProxyServer(c.text, c.enable, d);
    EXPECT_EQ(c.on, d.proxyOn) << c.text;
    EXPECT_EQ(c.host, d.proxyHost) << c.text;
    EXPECT_EQ(c.port, d.proxyPort) << c.text;
  }
  EXPECT_EQ("proxy.example.jp:3128", CIHttpExImpl::ProxyServerFromEnvironment("http://user:pw@proxy.example.jp:3128/"));
  EXPECT_EQ("proxy.example.jp:3128", CIHttpExImpl::ProxyServerFromEnvironment("proxy.example.jp:3128"));
  EXPECT_EQ("", CIHttpExImpl::ProxyServerFromEnvironment(nullptr));
}

TEST_F(HttpTest, ConstructorTakesOverTheEnvironmentsProxy) {
  HttpSession s(Serve({Ok("via proxy")}));
  std::string value = "http://127.0.0.1:" + std::to_string(s.server.Port()) + "/";
  setenv("http_proxy", value.c_str(), 1);
  Http h;
  unsetenv("http_proxy");
  h.SetServer("www.example.jp", 80);
  h.SetResBuffer(1);
  EXPECT_EQ(1, h.SendGetRequest("/index.html"));
  EXPECT_EQ("GET http://www.example.jp/index.html HTTP/1.0\r\n\r\n", s.server.Requests().at(0));
}

}  // namespace
