// Without a proxy, the request targets of the four categories on the data
// servers' port 80: the rain animation names the absolute URI, the index
// forecast, the warnings and the pollen forecast the path alone. The test
// starts this test program again inside a private network namespace (user
// and network namespaces of its own, loopback up), where it may listen on
// port 80.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CCommProc.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"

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
  std::string outFile = "/tmp/kvanime_netns_" + std::to_string(getpid()) + ".out";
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

TEST(RequestTarget, WithoutProxyInAPrivateNetwork) {
  std::string output;
  if (RunInNamespace({"true"}, &output) != 0)
    GTEST_SKIP() << "this machine cannot make a private network namespace (unshare -rn): " << output;
  setenv("KV_ANIME_IN_NETNS", "1", 1);
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  int rc = RunInNamespace(
      {self, "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_RequestTargetInNamespace.*"}, &output);
  unsetenv("KV_ANIME_IN_NETNS");
  EXPECT_EQ(0, rc) << output;
  EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
}

TEST(DISABLED_RequestTargetInNamespace, EachCategory) {
  if (!getenv("KV_ANIME_IN_NETNS")) GTEST_SKIP() << "started by RequestTarget.WithoutProxyInAPrivateNetwork";
  unsetenv("http_proxy");
  setenv("TZ", "JST-9", 1);
  tzset();
  ASSERT_TRUE(LoopbackUp());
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
