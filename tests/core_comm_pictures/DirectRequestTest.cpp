// Without a proxy the picture operations go to the data server's port 80: the
// satellite, typhoon and weather-map requests with the absolute URI, the
// AMeDAS request with the path alone. The test runs in a private network
// namespace (user and network namespaces of its own, loopback up): it starts
// this test program again inside one.

#include <cstring>

#include "CCommProc.h"
#include "Netns.h"
#include "PicturesTestUtil.h"

namespace {

TEST(PicturesDirectRequest, OnPort80InAPrivateNetwork) {
  kvtest::NamespaceRun run = kvtest::RunSuiteInNamespace("DISABLED_PicturesInNamespace");
  if (!run.possible) GTEST_SKIP() << run.output;
  EXPECT_EQ(0, run.status) << run.output;
  EXPECT_NE(std::string::npos, run.output.find("[  PASSED  ] 1 test")) << run.output;
}

TEST(DISABLED_PicturesInNamespace, RequestTargetsWithoutAProxy) {
  if (!kvtest::InNamespace()) GTEST_SKIP() << "started by PicturesDirectRequest.OnPort80InAPrivateNetwork";
  unsetenv("http_proxy");
  ASSERT_TRUE(kvtest::LoopbackUp());
  kvtest::PacedClock clock;
  kv::SetClock(&clock);
  kvtest::FixtureServer origin;
  std::string error;
  ASSERT_TRUE(origin.LoadRoutes(commtest::FixtureDir("pictures") + "routes.txt", &error)) << error;
  ASSERT_TRUE(origin.Start("0.0.0.0", 80)) << origin.LastError();

  struct Case {
    const char* what;
    BOOL (*run)(CCommProc&);
    const char* first;
    std::string host;  // Host header, empty for none
  } cases[] = {
      {"satellite", [](CCommProc& p) { return p.GetJpeg(nullptr); },
       "GET http://127.0.0.1/himawari/gms.jpg HTTP/1.0", CSystemConf::GetJpegHostHeader().str()},
      {"AMeDAS", [](CCommProc& p) { return p.GetAmedas(nullptr); },
       "GET /item-pc/0001/kisyou/hokkaido_rain.gif HTTP/1.0", ""},
      {"typhoon", [](CCommProc& p) { return p.GetTyphoon(nullptr); }, "GET http://127.0.0.1/jp/typh/index.html HTTP/1.0",
       ""},
      {"weather maps", [](CCommProc& p) { return p.GetSpas(nullptr); }, "GET http://127.0.0.1/jp/g3/index.html HTTP/1.0",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    commtest::ProgramFolder folder;
    for (const char* key : {"JpegTabAddress", "AmedasTabAddress", "TyphoonTabAddress", "SpasTabAddress"})
      folder.Ini("WWWSERVER", key, "127.0.0.1");
    origin.ClearRequests();
    CCommProc proc;
    EXPECT_TRUE(c.run(proc)) << proc.GetErrorMsg();
    auto requests = origin.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(c.first, requests[0].requestLine);
    if (!c.host.empty()) EXPECT_EQ(c.host, requests[0].Header("Host"));
    else EXPECT_FALSE(requests[0].HasHeader("Host"));
    // Every further request of the operation takes the same form.
    for (const auto& r : requests) EXPECT_EQ(requests[0].absolute, r.absolute) << r.requestLine;
  }
  origin.Stop();
  kv::SetClock(nullptr);
}

}  // namespace
