// The frame every fetch operation follows: request targets and headers through
// the program's proxy, the system proxy and directly, proxy authorization,
// the host-name look-up flag, the step and progress messages, the cancel hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "CCommHttp.h"
#include "CCommProc.h"
#include "CommMessages.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"
#include "Netns.h"
#include "Peers.h"

using commtest::FixtureDir;
using commtest::ProgramFolder;
using commtest::ReadBytes;
using commtest::RecordingWindow;
using commtest::Exists;
using commtest::WriteBytes;
using kvtest::Fault;
using kvtest::FixtureServer;

namespace {

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("http_proxy");
    kv::SetClock(&m_clock);
    std::string error;
    ASSERT_TRUE(server.LoadRoutes(FixtureDir("weekly") + "routes.txt", &error)) << error;
    ASSERT_TRUE(server.Start()) << server.LastError();
    folder = std::make_unique<ProgramFolder>();
    folder->Ini("WWWSERVER", "WeatherTabAddress", "www.weather.test");
    folder->Ini("WEATHER_TAB", "ComboIndex00", "10");
    WriteBytes(*folder / "WeatherDlg.cache", ReadBytes(FixtureDir("weekly") + "expected/WeatherDlg.cache"));
  }
  void TearDown() override {
    unsetenv("http_proxy");
    server.Stop();
    folder.reset();
    kv::SetClock(nullptr);
  }
  std::string Port() const { return std::to_string(server.Port()); }

  FixtureServer server;
  std::unique_ptr<ProgramFolder> folder;

 private:
  kvtest::PacedClock m_clock;
};

// Whichever proxy the client uses, the program's or the system's, the request
// line names the host once, and no header is sent.
TEST_F(FrameTest, RequestTargetThroughTheProgramsProxyOrTheSystemProxy) {
  struct Case {
    const char* what;
    const char* useFlag;
    const char* name;
    bool systemProxy;
  } cases[] = {
      {"program's proxy", "1", "127.0.0.1", false},
      {"program's proxy beside a system proxy", "1", "127.0.0.1", true},
      {"system proxy only", "0", "", true},
      {"system proxy; program's flag on without a host", "1", "", true},
      {"system proxy; program's host set but flag off", "0", "10.1.2.3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.ClearRequests();
    folder->Ini("PROXY", "UseProxyFlag", c.useFlag);
    folder->Ini("PROXY", "ProxyServerName", c.name);
    folder->Ini("PROXY", "ProxyServerPort", Port());
    if (c.systemProxy) setenv("http_proxy", ("http://127.0.0.1:" + Port() + "/").c_str(), 1);
    else unsetenv("http_proxy");
    CCommProc proc;
    EXPECT_TRUE(proc.GetWeatherAreaList(nullptr)) << proc.GetErrorMsg();
    auto reqs = server.Requests();
    ASSERT_EQ(1u, reqs.size());
    EXPECT_EQ("GET http://www.weather.test/jp/yoho/index.html HTTP/1.0", reqs[0].requestLine);
    EXPECT_TRUE(reqs[0].headers.empty());
  }
}

// After the proxy's challenge the request is repeated with the credentials of
// the settings, and the object's later requests carry them from the start.
TEST_F(FrameTest, ProxyAuthorizationAfterTheChallenge) {
  folder->Ini("PROXY", "UseProxyFlag", "1");
  folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
  folder->Ini("PROXY", "ProxyServerPort", Port());
  folder->Ini("PROXY", "ProxyUserId", "user");
  folder->Ini("PROXY", "ProxyPasswd", "secret");
  server.SetProxyCredentials("user", "secret");
  server.SetFault("*", "/jp/yoho/319.html", Fault::ProxyAuth);
  server.SetFault("*", "/jp/week/319.html", Fault::ProxyAuth);
  CCommProc proc;
  proc.m_nTabIndex = 0;
  ASSERT_TRUE(proc.GetWeather(nullptr)) << proc.GetErrorMsg();
  auto reqs = server.Requests();
  ASSERT_EQ(3u, reqs.size());
  EXPECT_FALSE(reqs[0].HasHeader("Proxy-Authorization"));
  for (size_t i : {1u, 2u}) EXPECT_EQ("Basic dXNlcjpzZWNyZXQ=", reqs[i].Header("Proxy-Authorization")) << i;
  EXPECT_EQ("GET http://www.weather.test/jp/yoho/319.html HTTP/1.0", reqs[1].requestLine);
  EXPECT_EQ("GET http://www.weather.test/jp/week/319.html HTTP/1.0", reqs[2].requestLine);

  // Credentials the proxy refuses: the request fails after its repetitions.
  folder->Ini("PROXY", "ProxyPasswd", "wrong");
  CCommProc refused;
  refused.m_nTabIndex = 0;
  EXPECT_FALSE(refused.GetWeather(nullptr));
  EXPECT_EQ(CString("通信エラー1"), refused.GetErrorMsg());
}

// The forecast sends the step message before each request and Cablo's
// progress in between; the single-request area list sends progress only.
TEST_F(FrameTest, StepAndProgressMessagesInOrder) {
  folder->Ini("PROXY", "UseProxyFlag", "1");
  folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
  folder->Ini("PROXY", "ProxyServerPort", Port());

  // Each request's progress: 900, 901, percentages rising to 100 with the
  // Content-Length in lParam, 902, 903.
  auto checkRequest = [](const std::vector<std::tuple<UINT, WPARAM, LPARAM>>& m, size_t& i, UINT id,
                         size_t length) {
    ASSERT_LT(i + 4, m.size());
    EXPECT_EQ(id, std::get<0>(m[i]));
    EXPECT_EQ(900u, LOWORD(std::get<1>(m[i++])));
    EXPECT_EQ(901u, LOWORD(std::get<1>(m[i++])));
    WPARAM last = 0;
    while (i < m.size() && std::get<0>(m[i]) == id && LOWORD(std::get<1>(m[i])) <= 100) {
      EXPECT_GE(LOWORD(std::get<1>(m[i])), last);
      last = LOWORD(std::get<1>(m[i]));
      EXPECT_EQ((LPARAM)length, std::get<2>(m[i]));
      ++i;
    }
    EXPECT_EQ(100u, last);
    ASSERT_LT(i + 1, m.size());
    EXPECT_EQ(902u, LOWORD(std::get<1>(m[i++])));
    EXPECT_EQ(903u, LOWORD(std::get<1>(m[i++])));
  };
  auto size = [](const char* page) { return ReadBytes(FixtureDir("weekly") + page).size(); };

  RecordingWindow window;
  CCommProc proc;
  proc.m_nTabIndex = 0;
  ASSERT_TRUE(proc.GetWeather(window.Handle())) << proc.GetErrorMsg();
  const auto& m = window.messages;
  size_t i = 0;
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(std::make_tuple((UINT)UM_WEATHER_STEP, (WPARAM)1, (LPARAM)2), m[i++]);
  checkRequest(m, i, UM_WEATHER_PROGRESS, size("yoho-319.html"));
  ASSERT_LT(i, m.size());
  EXPECT_EQ(std::make_tuple((UINT)UM_WEATHER_STEP, (WPARAM)2, (LPARAM)2), m[i++]);
  checkRequest(m, i, UM_WEATHER_PROGRESS, size("week-319.html"));
  EXPECT_EQ(m.size(), i);

  RecordingWindow listWindow;
  CCommProc list;
  ASSERT_TRUE(list.GetWeatherAreaList(listWindow.Handle()));
  i = 0;
  checkRequest(listWindow.messages, i, UM_HTTP_PROGRESS, size("index.html"));
  EXPECT_EQ(listWindow.messages.size(), i);
}

// A request is abandoned while the process-wide cancel flag is set; a new
// client clears it.
TEST_F(FrameTest, CancelFlagAbandonsRequests) {
  CCommHttp http;
  http.SetProxy("127.0.0.1", server.Port());
  http.SetServer("www.weather.test", 80);
  CCommHttp::s_nCancel = 1;
  EXPECT_FALSE(http.SendGetRequest("/jp/yoho/index.html"));
  EXPECT_EQ(0u, server.RequestCount());
  CCommHttp second;
  EXPECT_EQ(0, CCommHttp::s_nCancel);
  EXPECT_TRUE(http.SendGetRequest("/jp/yoho/index.html"));
  EXPECT_EQ(1u, server.RequestCount());
}

// ---- Direct requests on the data servers' port 80 ----
// They run in a private network namespace (user and network namespaces of
// their own, loopback up): the test starts this test program again inside one.

TEST(DirectRequest, OnPort80InAPrivateNetwork) {
  kvtest::NamespaceRun run = kvtest::RunSuiteInNamespace("DISABLED_DirectRequestInNamespace");
  if (!run.possible) GTEST_SKIP() << run.output;
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 3 tests")) << run.output;
}

class DISABLED_DirectRequestInNamespace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kvtest::InNamespace()) GTEST_SKIP() << "started by DirectRequest.OnPort80InAPrivateNetwork";
    unsetenv("http_proxy");
    ASSERT_TRUE(kvtest::LoopbackUp());
    kv::SetClock(&m_clock);
    std::string error;
    for (auto* s : {&origin, &other}) ASSERT_TRUE(s->LoadRoutes(FixtureDir("weekly") + "routes.txt", &error)) << error;
    ASSERT_TRUE(origin.Start("0.0.0.0", 80)) << origin.LastError();
    ASSERT_TRUE(other.Start("127.0.0.1", 8080)) << other.LastError();
  }
  void TearDown() override {
    origin.Stop();
    other.Stop();
    kv::SetClock(nullptr);
  }
  // Runs the forecast of tab 0 with these settings in a fresh program folder.
  BOOL Fetch(const std::vector<std::tuple<const char*, const char*, const char*>>& keys, CString* error) {
    ProgramFolder folder;
    folder.Ini("WEATHER_TAB", "ComboIndex00", "10");
    WriteBytes(folder / "WeatherDlg.cache", ReadBytes(FixtureDir("weekly") + "expected/WeatherDlg.cache"));
    for (const auto& k : keys) folder.Ini(std::get<0>(k), std::get<1>(k), std::get<2>(k));
    CCommProc proc;
    proc.m_nTabIndex = 0;
    BOOL ok = proc.GetWeather(nullptr);
    *error = proc.GetErrorMsg();
    return ok;
  }

  FixtureServer origin, other;

 private:
  kvtest::PacedClock m_clock;
};

// Without a proxy the request goes to the server's port 80 with the absolute
// URI; a numeric address is used as it stands unless the look-up flag is
// "1", which makes it resolve back to a host name first (127.0.0.1 does,
// 127.0.0.2 has no name).
TEST_F(DISABLED_DirectRequestInNamespace, DirectAndTheLookUpFlag) {
  struct Case {
    const char* address;
    const char* dnsUse;
    bool ok;
  } cases[] = {
      {"127.0.0.1", "0", true}, {"127.0.0.1", "1", true}, {"127.0.0.2", "0", true},
      {"127.0.0.2", "1", false}, {"127.0.0.2", "yes", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " DnsUse " + c.dnsUse);
    origin.ClearRequests();
    CString error;
    BOOL ok = Fetch({{"WWWSERVER", "WeatherTabAddress", c.address}, {"WWWSERVER", "WeatherTabDnsUse", c.dnsUse}},
                    &error);
    EXPECT_EQ(c.ok, (bool)ok) << error.GetString();
    if (!c.ok) {
      EXPECT_EQ(CString("通信エラー1"), error);
      EXPECT_EQ(0u, origin.RequestCount());
      continue;
    }
    auto reqs = origin.Requests();
    ASSERT_EQ(2u, reqs.size());
    EXPECT_EQ("GET http://" + std::string(c.address) + "/jp/yoho/319.html HTTP/1.0", reqs[0].requestLine);
    EXPECT_TRUE(reqs[0].headers.empty());
  }
}

// An empty proxy port means 80; "8080" gives 8080.
TEST_F(DISABLED_DirectRequestInNamespace, ProxyPortDefaultsTo80) {
  struct Case {
    const char* port;
    FixtureServer* reached;
  } cases[] = {{"", &origin}, {"8080", &other}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("port \"") + c.port + "\"");
    origin.ClearRequests();
    other.ClearRequests();
    CString error;
    EXPECT_TRUE(Fetch({{"PROXY", "UseProxyFlag", "1"},
                       {"PROXY", "ProxyServerName", "127.0.0.1"},
                       {"PROXY", "ProxyServerPort", c.port},
                       {"WWWSERVER", "WeatherTabAddress", "www.weather.test"}},
                      &error))
        << error.GetString();
    ASSERT_EQ(2u, c.reached->RequestCount());
    EXPECT_EQ("GET http://www.weather.test/jp/week/319.html HTTP/1.0", c.reached->Requests()[1].requestLine);
  }
}

// Through a real proxy with Basic authorization (Debian's tinyproxy), which
// forwards to the data server on port 80: the challenge is answered with the
// settings' credentials and the forecast arrives as through the fixture proxy.
TEST_F(DISABLED_DirectRequestInNamespace, ThroughARealProxyWithAuthorization) {
  if (!kvtest::Tinyproxy::Installed()) GTEST_SKIP() << "tinyproxy is not installed";
  commtest::TempDir dir;
  kvtest::Tinyproxy proxy(dir.Path(), "user", "secret");
  ASSERT_TRUE(proxy.Running()) << proxy.Log();

  for (const char* password : {"secret", "wrong"}) {
    SCOPED_TRACE(password);
    origin.ClearRequests();
    CString error;
    BOOL ok = Fetch({{"PROXY", "UseProxyFlag", "1"},
                     {"PROXY", "ProxyServerName", "127.0.0.1"},
                     {"PROXY", "ProxyServerPort", std::to_string(proxy.Port()).c_str()},
                     {"PROXY", "ProxyUserId", "user"},
                     {"PROXY", "ProxyPasswd", password},
                     {"WWWSERVER", "WeatherTabAddress", "127.0.0.1"},
                     {"WWWSERVER", "WeatherTabDnsUse", "0"}},
                    &error);
    if (std::string(password) == "secret") {
      EXPECT_TRUE(ok) << error.GetString() << proxy.Log();
      auto reqs = origin.Requests();
      ASSERT_EQ(2u, reqs.size());
      EXPECT_EQ("/jp/yoho/319.html", reqs[0].path);
      EXPECT_EQ("/jp/week/319.html", reqs[1].path);
    } else {
      // tinyproxy refuses wrong credentials with a 401 page, which the client
      // stores as the reply: an error page, not a forecast.
      EXPECT_FALSE(ok);
      EXPECT_EQ(CString("データがありません"), error);
      EXPECT_EQ(0u, origin.RequestCount());
    }
  }
}

// The frame's EUC-JP step, for the categories whose pages come in EUC-JP.
class EucFrame : public CCommProc {
 public:
  using CCommProc::ConvertEucJp;
};

TEST(FrameConversion, EucJpResultBecomesShiftJisInPlace) {
  ProgramFolder folder;
  const std::string res = folder / "tide.res";
  WriteBytes(res, "\xC5\xB7\xB5\xA4\r\n\xA5\xBD\n");  // "天気", "ソ" in EUC-JP
  EucFrame::ConvertEucJp(res.c_str());
  EXPECT_EQ("\x93\x56\x8B\x43\r\n\x83\x5C\n", ReadBytes(res));
  EXPECT_FALSE(Exists(res + ".euc"));
  // Without a reply there is no result file afterwards.
  std::remove(res.c_str());
  EucFrame::ConvertEucJp(res.c_str());
  EXPECT_FALSE(Exists(res));
  EXPECT_FALSE(Exists(res + ".euc"));
}

}  // namespace
