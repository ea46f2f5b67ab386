// Without a proxy the pinpoint requests carry the path alone (the weekly
// ones the absolute URI). The data server listens on port 80, so the test
// starts itself again inside a private network namespace (unshare -rn) and
// skips, saying why, where the machine cannot make one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "CCommProc.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"
#include "Netns.h"

namespace {

using commtest::FixtureDir;
using commtest::ReadBytes;

TEST(PinpointDirect, PathAloneOnPort80InAPrivateNetwork) {
  kvtest::NamespaceRun run = kvtest::RunSuiteInNamespace("DISABLED_PinpointInNamespace");
  if (!run.possible) GTEST_SKIP() << run.output;
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 1 test")) << run.output;
}

TEST(DISABLED_PinpointInNamespace, RequestsCarryThePathAlone) {
  if (!kvtest::InNamespace()) GTEST_SKIP() << "started by PinpointDirect.PathAloneOnPort80InAPrivateNetwork";
  unsetenv("http_proxy");
  ASSERT_TRUE(kvtest::LoopbackUp());
  kvtest::PacedClock clock;
  kv::SetClock(&clock);
  kvtest::FixtureServer origin;
  std::string error;
  ASSERT_TRUE(origin.LoadRoutes(FixtureDir("pinpoint") + "routes.txt", &error)) << error;
  ASSERT_TRUE(origin.Start("0.0.0.0", 80)) << origin.LastError();
  {
    commtest::ProgramFolder folder;
    folder.Ini("WWWSERVER", "PinpointTabAddress", "127.0.0.1");
    folder.Ini("WWWSERVER", "PinpointTabDnsUse", "0");
    CCommProc proc;
    EXPECT_TRUE(proc.GetPinpointAreaList(nullptr)) << proc.GetErrorMsg().GetString();
    ASSERT_FALSE(origin.Requests().empty());
    EXPECT_EQ("GET /weather/ HTTP/1.0", origin.Requests()[0].requestLine);

    origin.ClearRequests();
    proc.m_nTabIndex = 0;
    EXPECT_TRUE(proc.GetPinpoint(nullptr)) << proc.GetErrorMsg().GetString();
    ASSERT_EQ(1u, origin.RequestCount());
    EXPECT_EQ("GET /weather/jp/13/4420/13205.html HTTP/1.0", origin.Requests()[0].requestLine);
    EXPECT_EQ(ReadBytes(FixtureDir("pinpoint") + "expected/Pinpoint1.cache"), ReadBytes(folder / "Pinpoint1.00.cache"));
  }
  origin.Stop();
  kv::SetClock(nullptr);
}

}  // namespace
