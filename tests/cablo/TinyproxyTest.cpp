// CIHttpEx through a real proxy with Basic authorization, on loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "CIHttpEx.h"
#include "ScriptServer.h"
#include "TestSupport.h"

extern char** environ;

namespace {

const char kTinyproxy[] = "/usr/bin/tinyproxy";

int FreePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, (sockaddr*)&sa, sizeof(sa));
  socklen_t len = sizeof(sa);
  getsockname(s, (sockaddr*)&sa, &len);
  ::close(s);
  return ntohs(sa.sin_port);
}

bool Accepts(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons((uint16_t)port);
  bool ok = ::connect(s, (sockaddr*)&sa, sizeof(sa)) == 0;
  ::close(s);
  return ok;
}

// tinyproxy in the foreground on an ephemeral port, ended by its process id.
class Tinyproxy {
 public:
  explicit Tinyproxy(const TempDir& dir) : m_port(FreePort()) {
    std::string conf = dir.File("tinyproxy.conf");
    WriteFile(conf, "Port " + std::to_string(m_port) +
                        "\nListen 127.0.0.1\nTimeout 60\nMaxClients 10\nBasicAuth user secret\nLogLevel Info\n"
                        "LogFile \"" + dir.File("tinyproxy.log") + "\"\n");
    const char* argv[] = {kTinyproxy, "-d", "-c", conf.c_str(), nullptr};
    if (posix_spawn(&m_pid, kTinyproxy, nullptr, nullptr, (char* const*)argv, environ) != 0) m_pid = -1;
    for (int i = 0; i < 500 && m_pid > 0 && !Accepts(m_port); ++i) usleep(10000);
  }
  ~Tinyproxy() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
    }
  }
  bool Running() const { return m_pid > 0 && Accepts(m_port); }
  int Port() const { return m_port; }

 private:
  int m_port;
  pid_t m_pid = -1;
};

class TinyproxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    if (access(kTinyproxy, X_OK) != 0) GTEST_SKIP() << "tinyproxy is not installed (tools/setup.sh)";
  }
};

TEST_F(TinyproxyTest, ChallengeIsAnsweredWithCredentialsAndRemembered) {
  TempDir dir;
  Tinyproxy proxy(dir);
  ASSERT_TRUE(proxy.Running());
  ScriptServer origin([](ScriptPeer& peer, int i) {
    std::string request = peer.ReadRequest();
    std::string body = "page " + std::to_string(i) + " " + request.substr(0, request.find("\r\n"));
    peer.Write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body);
  });

  std::string log = dir.File("ifc.log"), res = dir.File("http.res");
  CIHttpEx http;
  http.OutputLog(3, log.c_str());
  http.SetProxy("127.0.0.1", (unsigned)proxy.Port());
  http.SetProxyAuthorization("user", "secret");
  http.SetServer("127.0.0.1", (unsigned)origin.Port());
  http.SetResFile(res.c_str(), 0);
  ASSERT_EQ(1, http.SendGetRequest("/first.html"));
  EXPECT_EQ("page 0 GET /first.html HTTP/1.0", ReadFile(res));
  std::string first = ReadFile(log);
  EXPECT_EQ(2, CountOf(first, ",ACT,Connect-OK")) << "the challenge, then the repetition";
  EXPECT_EQ(1, CountOf(first, "Proxy-Authorization: Basic ****\r\n"));
  EXPECT_NE(std::string::npos, first.find("407"));

  ASSERT_EQ(1, http.SendGetRequest("/second.html"));
  EXPECT_EQ("page 1 GET /second.html HTTP/1.0", ReadFile(res));
  std::string both = ReadFile(log);
  EXPECT_EQ(3, CountOf(both, ",ACT,Connect-OK")) << "later requests carry the credentials from the start";
  EXPECT_EQ(2, CountOf(both, "Proxy-Authorization: Basic ****\r\n"));
  EXPECT_EQ(std::string::npos, both.find("c2VjcmV0"));
}

TEST_F(TinyproxyTest, WithoutCredentialsTheChallengePageIsTheReply) {
  TempDir dir;
  Tinyproxy proxy(dir);
  ASSERT_TRUE(proxy.Running());
  std::string res = dir.File("http.res");
  CIHttpEx http;
  http.SetProxy("127.0.0.1", (unsigned)proxy.Port());
  http.SetServer("127.0.0.1", 9);
  http.SetResFile(res.c_str(), 0);
  EXPECT_EQ(1, http.SendGetRequest("/"));
  EXPECT_NE(std::string::npos, ReadFile(res).find("407")) << ReadFile(res);
}

}  // namespace
