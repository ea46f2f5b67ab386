// Without a proxy the picture operations go to the data server's port 80: the
// satellite, typhoon and weather-map requests with the absolute URI, the
// AMeDAS request with the path alone. The test runs in a private network
// namespace (user and network namespaces of its own, loopback up): it starts
// this test program again inside one.
#include <fcntl.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "CCommProc.h"
#include "PicturesTestUtil.h"

extern char** environ;

namespace {

bool LoopbackUp() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return false;
  ifreq ifr{};
  strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
  ifr.ifr_flags |= IFF_UP | IFF_RUNNING;
  ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
  close(fd);
  return ok;
}

int RunInNamespace(const std::vector<std::string>& args, std::string* output) {
  std::string outFile = "/tmp/kvpictures_netns_" + std::to_string(getpid()) + ".out";
  std::vector<std::string> all = {"unshare", "-rn"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid;
  int rc = posix_spawnp(&pid, "unshare", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  if (rc == 0 && waitpid(pid, &status, 0) != pid) rc = -1;
  if (output) *output = commtest::ReadBytes(outFile);
  unlink(outFile.c_str());
  if (rc != 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PicturesDirectRequest, OnPort80InAPrivateNetwork) {
  std::string output;
  if (RunInNamespace({"true"}, &output) != 0)
    GTEST_SKIP() << "this machine cannot make a private network namespace (unshare -rn): " << output;
  setenv("KV_PICTURES_IN_NETNS", "1", 1);
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  int rc = RunInNamespace(
      {self, "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_PicturesInNamespace.*"}, &output);
  unsetenv("KV_PICTURES_IN_NETNS");
  EXPECT_EQ(0, rc) << output;
  EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
}

TEST(DISABLED_PicturesInNamespace, RequestTargetsWithoutAProxy) {
  if (!getenv("KV_PICTURES_IN_NETNS")) GTEST_SKIP() << "started by PicturesDirectRequest.OnPort80InAPrivateNetwork";
  unsetenv("http_proxy");
  ASSERT_TRUE(LoopbackUp());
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
