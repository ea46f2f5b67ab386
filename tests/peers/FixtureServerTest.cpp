#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "FixtureServer.h"
#include "Wait.h"

extern char** environ;

namespace {

using kvtest::Fault;
using kvtest::FixtureServer;
using kvtest::PageEncoding;

// Sends `request` to 127.0.0.1:port and reads until the server closes or,
// when `settled` is given, until it says it has settled with all its bytes
// on the client's side (a stall); *closed tells which. Without `settled` it
// waits for the close.
std::string Exchange(uint16_t port, const std::string& request, bool* closed = nullptr,
                     const std::function<bool()>& settled = nullptr) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
  if (connect(fd, (sockaddr*)&sa, sizeof sa) != 0) {
    close(fd);
    return "<connect failed>";
  }
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string out;
  char buf[4096];
  if (closed) *closed = false;
  auto readable = [fd](int ms) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  };
  kvtest::WaitUntil([&] {
    if (!readable(1)) return settled && settled() && !readable(0);
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      if (closed) *closed = true;
      return true;
    }
    out.append(buf, (size_t)n);
    return false;
  });
  close(fd);
  return out;
}

std::string Exchange(FixtureServer& server, const std::string& request, bool* closed = nullptr) {
  return Exchange(server.Port(), request, closed, [&] { return server.Settled(); });
}

std::string Body(const std::string& reply) {
  size_t p = reply.find("\r\n\r\n");
  return p == std::string::npos ? "" : reply.substr(p + 4);
}

std::string StatusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

class FixtureServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start()) << server.LastError(); }
  FixtureServer server;
};

TEST_F(FixtureServerTest, RoutesOnHostAndPathAsProxyAndAsOrigin) {
  server.ServeText("www.example.test", "/a/page.html", "example page", PageEncoding::Utf8);
  server.ServeText("other.test", "/a/page.html", "other page", PageEncoding::Utf8);
  server.ServeText("*", "/any.html", "any host", PageEncoding::Utf8);
  struct Case {
    const char* request;
    const char* status;
    const char* body;
  } cases[] = {
      {"GET http://www.example.test/a/page.html HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", "example page"},
      {"GET http://OTHER.test:8080/a/page.html HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", "other page"},
      {"GET /a/page.html HTTP/1.0\r\nHost: www.example.test\r\n\r\n", "HTTP/1.0 200 OK", "example page"},
      {"GET /any.html HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", "any host"},
      {"GET http://third.test/any.html?x=1 HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", "any host"},
      {"GET /a/page.html HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found", nullptr},
      {"GET http://www.example.test/missing.html HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found", nullptr},
  };
  for (const auto& c : cases) {
    std::string reply = Exchange(server, c.request);
    EXPECT_EQ(c.status, StatusLine(reply)) << c.request;
    if (c.body) {
      EXPECT_EQ(c.body, Body(reply)) << c.request;
    }
  }
}

TEST_F(FixtureServerTest, RecordsRequestLinesHeadersAndBody) {
  server.ServeText("h.test", "/p", "x", PageEncoding::Utf8);
  Exchange(server, "GET http://h.test/p HTTP/1.0\r\nProxy-Authorization: Basic dTpw\r\nX-One: 1\r\n\r\n");
  Exchange(server, "POST /p HTTP/1.0\r\nHost: h.test:80\r\nContent-Length: 5\r\n\r\nhello");
  auto reqs = server.Requests();
  ASSERT_EQ(2u, reqs.size());
  EXPECT_EQ("GET http://h.test/p HTTP/1.0", reqs[0].requestLine);
  EXPECT_TRUE(reqs[0].absolute);
  EXPECT_EQ("h.test", reqs[0].host);
  EXPECT_EQ("/p", reqs[0].path);
  ASSERT_EQ(2u, reqs[0].headers.size());
  EXPECT_EQ("Basic dTpw", reqs[0].Header("proxy-authorization"));
  EXPECT_FALSE(reqs[0].HasHeader("Host"));
  EXPECT_EQ("POST", reqs[1].method);
  EXPECT_FALSE(reqs[1].absolute);
  EXPECT_EQ("h.test", reqs[1].host);
  EXPECT_EQ("hello", reqs[1].body);
  server.ClearRequests();
  EXPECT_EQ(0u, server.RequestCount());
}

TEST_F(FixtureServerTest, ServesEachPageInItsEncodingWithOrWithoutLength) {
  // "天気～−" : the full-width tilde and minus keep the codes Windows gives them.
  const std::string text = u8"天気\uFF5E\uFF0D";
  struct Case {
    PageEncoding enc;
    bool length;
    const char* charset;
    std::string bytes;
  } cases[] = {
      {PageEncoding::Utf8, true, "UTF-8", text},
      {PageEncoding::EucJp, false, "EUC-JP", "\xC5\xB7\xB5\xA4\xA1\xC1\xA1\xDD"},
      {PageEncoding::ShiftJis, true, "Shift_JIS", "\x93\x56\x8B\x43\x81\x60\x81\x7C"},
  };
  for (const auto& c : cases) {
    server.ServeText("*", "/t.html", text, c.enc, c.length);
    std::string reply = Exchange(server, "GET /t.html HTTP/1.0\r\n\r\n");
    EXPECT_EQ(c.bytes, Body(reply)) << c.charset;
    EXPECT_NE(std::string::npos, reply.find(std::string("charset=") + c.charset));
    EXPECT_EQ(c.length, reply.find("Content-Length: " + std::to_string(c.bytes.size()) + "\r\n") !=
                            std::string::npos)
        << c.charset;
  }
  EXPECT_THROW(kvtest::EncodePage(u8"\U0001F600", PageEncoding::ShiftJis), std::runtime_error);
}

TEST_F(FixtureServerTest, ProxyChallengeUntilTheCredentialsMatch) {
  server.ServeText("h.test", "/p", "secret page", PageEncoding::Utf8);
  server.SetFault("h.test", "/p", Fault::ProxyAuth);
  const std::string plain = "GET http://h.test/p HTTP/1.0\r\n\r\n";
  // user:secret
  const std::string good = "GET http://h.test/p HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjpzZWNyZXQ=\r\n\r\n";
  const std::string bad = "GET http://h.test/p HTTP/1.0\r\nProxy-Authorization: Basic dXNlcjp3cm9uZw==\r\n\r\n";

  // No credentials configured: an endless challenge.
  EXPECT_EQ("HTTP/1.0 407 Proxy Authentication Required", StatusLine(Exchange(server, good)));
  server.SetProxyCredentials("user", "secret");
  std::string challenge = Exchange(server, plain);
  EXPECT_EQ("HTTP/1.0 407 Proxy Authentication Required", StatusLine(challenge));
  EXPECT_NE(std::string::npos, challenge.find("\r\nProxy-Authenticate: Basic realm=\"fixture\"\r\n"));
  EXPECT_EQ("HTTP/1.0 407 Proxy Authentication Required", StatusLine(Exchange(server, bad)));
  std::string ok = Exchange(server, good);
  EXPECT_EQ("HTTP/1.0 200 OK", StatusLine(ok));
  EXPECT_EQ("secret page", Body(ok));
}

TEST_F(FixtureServerTest, NotFoundCloseEarlyResetAndStall) {
  server.ServeText("*", "/p", "0123456789", PageEncoding::Utf8);
  const std::string get = "GET /p HTTP/1.0\r\n\r\n";
  std::string full = Exchange(server, get);

  server.SetFault("*", "/p", Fault::NotFound);
  EXPECT_EQ("HTTP/1.0 404 Not Found", StatusLine(Exchange(server, get)));

  bool closed = false;
  server.SetFault("*", "/p", Fault::CloseEarly, 0);
  EXPECT_EQ("", Exchange(server, get, &closed));
  EXPECT_TRUE(closed);
  server.SetFault("*", "/p", Fault::CloseEarly, full.size() - 4);
  EXPECT_EQ(full.substr(0, full.size() - 4), Exchange(server, get, &closed));
  EXPECT_TRUE(closed);

  // A reset: the client's receive fails with ECONNRESET after the bytes sent.
  server.SetFault("*", "/p", Fault::Reset, 8);
  {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(server.Port());
    inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
    ASSERT_EQ(0, connect(fd, (sockaddr*)&sa, sizeof sa));
    send(fd, get.data(), get.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(kvtest::WaitUntil([&] { return server.RequestCount() == 5 && server.Settled(); }))
        << "the reset reaches the client";
    char buf[64];
    std::string got;
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0) got.append(buf, (size_t)n);
    EXPECT_EQ(-1, n);
    EXPECT_EQ(ECONNRESET, errno);
    EXPECT_LE(got.size(), 8u);
    close(fd);
  }

  server.SetFault("*", "/p", Fault::Stall, 5);
  EXPECT_EQ(full.substr(0, 5), Exchange(server, get, &closed));
  EXPECT_FALSE(closed) << "a stalled connection stays open";

  // A stall that is still in progress does not hold up Stop.
  std::string late;
  std::thread client([&] { late = Exchange(server.Port(), get, &closed); });
  EXPECT_TRUE(kvtest::WaitUntil([&] { return server.RequestCount() == 7; }));
  server.Stop();  // returns at all only when it ends the stall
  client.join();
  EXPECT_TRUE(closed);
  EXPECT_EQ(full.substr(0, 5), late);
}

// A held reply goes on when the test releases it; one held at Stop ends.
TEST_F(FixtureServerTest, HeldReplyGoesOnAtRelease) {
  server.ServeText("*", "/p", "0123456789", PageEncoding::Utf8);
  const std::string get = "GET /p HTTP/1.0\r\n\r\n";
  std::string full = Exchange(server.Port(), get);
  server.SetFault("*", "/p", Fault::Hold, 5);
  for (bool release : {true, false}) {
    SCOPED_TRACE(release ? "released" : "stopped");
    size_t before = server.RequestCount();
    bool closed = false;
    std::string got;
    std::thread client([&] { got = Exchange(server.Port(), get, &closed); });
    EXPECT_TRUE(kvtest::WaitUntil([&] { return server.RequestCount() > before; }));
    if (release)
      server.Release();
    else
      server.Stop();
    client.join();
    EXPECT_TRUE(closed);
    EXPECT_EQ(release ? full : full.substr(0, 5), got);
  }
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kv_peers_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  void Write(const std::string& name, const std::string& data) const {
    std::system(("mkdir -p \"$(dirname '" + path + "/" + name + "')\"").c_str());
    std::ofstream(path + "/" + name, std::ios::binary) << data;
  }
  std::string path;
};

TEST_F(FixtureServerTest, RouteTablesOfAFixtureTree) {
  TempDir dir;
  dir.Write("weekly/routes.txt",
            "# host path encoding length file\n"
            "* /w/index.html shift_jis nolength index.html\n"
            "\n"
            "w.test /w/bad.html utf-8 length index.html 407\n");
  dir.Write("weekly/index.html", u8"週間");
  dir.Write("tide/routes.txt", "* /t.csv euc-jp length t.csv close 3\n");
  dir.Write("tide/t.csv", u8"潮");
  std::string error;
  ASSERT_TRUE(server.LoadFixtureTree(dir.path, &error)) << error;
  std::string reply = Exchange(server, "GET http://w.test/w/index.html HTTP/1.0\r\n\r\n");
  EXPECT_EQ("\x8F\x54\x8A\xD4", Body(reply));
  EXPECT_EQ(std::string::npos, reply.find("Content-Length"));
  EXPECT_EQ("HTTP/1.0 407 Proxy Authentication Required",
            StatusLine(Exchange(server, "GET http://w.test/w/bad.html HTTP/1.0\r\n\r\n")));
  EXPECT_EQ("HTT", Exchange(server, "GET /t.csv HTTP/1.0\r\n\r\n"));

  struct Bad {
    const char* table;
    const char* why;
  } bad[] = {
      {"* /x utf-8 length\n", "expected"},
      {"* /x utf-16 length f\n", "unknown encoding"},
      {"* /x utf-8 sized f\n", "length or nolength"},
      {"* /x utf-8 length f boom\n", "unknown fault"},
      {"* /x utf-8 length missing.html\n", "cannot read"},
  };
  for (const auto& b : bad) {
    dir.Write("bad/routes.txt", b.table);
    dir.Write("bad/f", "x");
    EXPECT_FALSE(server.LoadRoutes(dir.path + "/bad/routes.txt", &error)) << b.table;
    EXPECT_NE(std::string::npos, error.find(b.why)) << error;
    EXPECT_NE(std::string::npos, error.find("routes.txt:1:")) << error;
  }
}

// The program form: started as a process, it serves a fixture tree, writes its
// port, logs every request and ends on SIGTERM.
TEST(FixtureServerProgram, ServesLogsAndEndsOnSigterm) {
  TempDir dir;
  dir.Write("cat/routes.txt", "* /hello.html utf-8 length hello.html\n");
  dir.Write("cat/hello.html", "hello");
  std::string portFile = dir.path + "/port", logFile = dir.path + "/requests.log";
  std::vector<std::string> args = {KV_FIXTURE_SERVER_EXE, "--port-file", portFile, "--log", logFile, dir.path};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  ASSERT_EQ(0, posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ));
  posix_spawn_file_actions_destroy(&fa);
  unsigned port = 0;
  ASSERT_TRUE(kvtest::WaitUntil([&] {
    std::ifstream pf(portFile);
    return (bool)(pf >> port);
  }));
  EXPECT_EQ("hello", Body(Exchange((uint16_t)port, "GET http://any.test/hello.html HTTP/1.0\r\nX-Test: yes\r\n\r\n")));
  ASSERT_EQ(0, kill(pid, SIGTERM));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream lf(logFile);
  std::stringstream log;
  log << lf.rdbuf();
  EXPECT_EQ("GET http://any.test/hello.html HTTP/1.0\nX-Test: yes\n\n", log.str());
}

}  // namespace

namespace {

// The demo data server serves the whole fixture tree: every category's route
// table must load.
TEST(FixtureTree, EveryRouteTableOfTheSourceTreeLoads) {
  kvtest::FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.LoadFixtureTree(std::string(KV_SOURCE_DIR) + "/tests/fixtures", &error)) << error;
  ASSERT_TRUE(server.Start());
  EXPECT_EQ("HTTP/1.0 200 OK",
            StatusLine(Exchange(server, "GET http://any.test/jp/yoho/index.html HTTP/1.0\r\n\r\n")));
}

}  // namespace
