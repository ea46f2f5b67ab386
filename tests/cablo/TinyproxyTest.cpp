// CIHttpEx through a real proxy with Basic authorization, on loopback.
#include <gtest/gtest.h>

#include <string>

#include "CIHttpEx.h"
#include "PacedClock.h"
#include "Peers.h"
#include "ScriptServer.h"
#include "TestSupport.h"

namespace {

// The paced clock waits for tinyproxy and the origin while they work.
class TinyproxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    if (!kvtest::Tinyproxy::Installed()) GTEST_SKIP() << "tinyproxy is not installed (tools/setup.sh)";
  }
  kvtest::ScopedPacedClock clock;
};

TEST_F(TinyproxyTest, ChallengeIsAnsweredWithCredentialsAndRemembered) {
  TempDir dir;
  kvtest::Tinyproxy proxy(dir.Path(), "user", "secret");
  ASSERT_TRUE(proxy.Running()) << proxy.Log();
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
  kvtest::Tinyproxy proxy(dir.Path(), "user", "secret");
  ASSERT_TRUE(proxy.Running()) << proxy.Log();
  std::string res = dir.File("http.res");
  CIHttpEx http;
  http.SetProxy("127.0.0.1", (unsigned)proxy.Port());
  http.SetServer("127.0.0.1", 9);
  http.SetResFile(res.c_str(), 0);
  EXPECT_EQ(1, http.SendGetRequest("/"));
  EXPECT_NE(std::string::npos, ReadFile(res).find("407")) << ReadFile(res);
}

}  // namespace
