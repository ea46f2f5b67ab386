#include "Netns.h"

#include <fcntl.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace kvtest {
namespace {

const char kInNamespace[] = "KV_TEST_IN_NETNS";

}  // namespace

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
  char outFile[] = "/tmp/kv_netns_XXXXXX";
  int out = mkstemp(outFile);
  if (out < 0) return -1;
  std::vector<std::string> all = {"unshare", geteuid() == 0 ? "-n" : "-rn"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out, 1);
  posix_spawn_file_actions_adddup2(&fa, out, 2);
  pid_t pid;
  int rc = posix_spawnp(&pid, "unshare", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out);
  int status = 0;
  if (rc == 0 && waitpid(pid, &status, 0) != pid) rc = -1;
  if (output) {
    std::ifstream in(outFile, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    *output = s.str();
  }
  unlink(outFile);
  if (rc != 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

NamespaceRun RunSuiteInNamespace(const std::string& suite) {
  NamespaceRun run;
  run.possible = RunInNamespace({"true"}, &run.output) == 0;
  if (!run.possible) {
    run.output = "this machine cannot make a private network namespace (unshare): " + run.output;
    return run;
  }
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return run;
  setenv(kInNamespace, "1", 1);
  run.status = RunInNamespace({self, "--gtest_also_run_disabled_tests", "--gtest_filter=" + suite + ".*"}, &run.output);
  unsetenv(kInNamespace);
  return run;
}

bool InNamespace() { return getenv(kInNamespace) != nullptr; }

}  // namespace kvtest
