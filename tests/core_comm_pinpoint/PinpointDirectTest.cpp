// Without a proxy the pinpoint requests carry the path alone (the weekly
// ones the absolute URI). The data server listens on port 80, so the test
// starts itself again inside a private network namespace (unshare -rn) and
// skips, saying why, where the machine cannot make one.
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

#include "CCommProc.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"

extern char** environ;

namespace {

using commtest::FixtureDir;
using commtest::ReadBytes;

const char kInNamespace[] = "KV_PINPOINT_IN_NETNS";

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

// Runs `args` under "unshare -rn"; its exit code, and its output in `output`.
int RunInNamespace(std::vector<std::string> args, std::string* output) {
  const std::string outFile = "/tmp/kvpinpoint_netns_" + std::to_string(getpid()) + ".out";
  args.insert(args.begin(), {"unshare", "-rn"});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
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
  *output = ReadBytes(outFile);
  unlink(outFile.c_str());
  if (rc != 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PinpointDirect, PathAloneOnPort80InAPrivateNetwork) {
  std::string output;
  if (RunInNamespace({"true"}, &output) != 0)
    GTEST_SKIP() << "this machine cannot make a private network namespace (unshare -rn): " << output;
  setenv(kInNamespace, "1", 1);
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  int rc = RunInNamespace({self, "--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_PinpointInNamespace.*"},
                          &output);
  unsetenv(kInNamespace);
  EXPECT_EQ(0, rc) << output;
  EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
}

TEST(DISABLED_PinpointInNamespace, RequestsCarryThePathAlone) {
  if (!getenv(kInNamespace)) GTEST_SKIP() << "started by PinpointDirect.PathAloneOnPort80InAPrivateNetwork";
  unsetenv("http_proxy");
  ASSERT_TRUE(LoopbackUp());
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
