// Without a proxy, the request targets of the four categories on the data
// servers' port 80: the rain animation names the absolute URI, the index
// forecast, the warnings and the pollen forecast the path alone. The test
// starts this test program again inside a private network namespace (user
// and network namespaces of its own, loopback up), where it may listen on
// port 80.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CCommProc.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"
#include "Netns.h"

namespace {

TEST(RequestTarget, WithoutProxyInAPrivateNetwork) {
  kvtest::NamespaceRun run = kvtest::RunSuiteInNamespace("DISABLED_RequestTargetInNamespace");
  if (!run.possible) GTEST_SKIP() << run.output;
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 1 test")) << run.output;
}

TEST(DISABLED_RequestTargetInNamespace, EachCategory) {
  if (!kvtest::InNamespace()) GTEST_SKIP() << "started by RequestTarget.WithoutProxyInAPrivateNetwork";
  unsetenv("http_proxy");
  setenv("TZ", "JST-9", 1);
  tzset();
  ASSERT_TRUE(kvtest::LoopbackUp());
  kvtest::PacedClock clock;
  kv::SetClock(&clock);
  kvtest::FixtureServer origin;
  ASSERT_TRUE(origin.Start("127.0.0.1", 80)) << origin.LastError();
  struct Case {
    const char* key;
    std::function<void(CCommProc&)> run;
    const char* target;
  } cases[] = {
      {"AnimeTabAddress", [](CCommProc& p) { p.GetAnime(nullptr); },
       "http://127.0.0.1/jp/radame/imgs/prec/000/201104080700-00.png"},
      // No area list: the forecast's first request names an empty path.
      {"ShisuTabAddress", [](CCommProc& p) { p.GetShisu(nullptr); }, ""},
      {"ShisuTabAddress", [](CCommProc& p) { p.GetShisuAreaList(nullptr); }, "/weather/jp/expo/clothdried/"},
      {"WarningTabAddress", [](CCommProc& p) { p.GetWarningAreaList(nullptr); }, "/weather/jp/keihou/"},
      {"KafunTabAddress", [](CCommProc& p) { p.GetKafun(nullptr); }, "/kafun/styles.css"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    commtest::ProgramFolder folder;
    folder.Ini("WWWSERVER", c.key, "127.0.0.1");
    folder.Ini("ANIME_TAB", "Detail", "0");
    commtest::WriteBytes(folder / "AnimeCmb1.cache", commtest::ReadBytes(KV_SOURCE_DIR "/res/kumovar/AnimeCmb1.cache"));
    origin.ClearRequests();
    CCommProc proc;
    proc.m_nTabIndex = 0;
    c.run(proc);
    auto requests = origin.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ("GET " + std::string(c.target) + " HTTP/1.0", requests[0].requestLine);
  }
  origin.Stop();
  kv::SetClock(nullptr);
}

}  // namespace
