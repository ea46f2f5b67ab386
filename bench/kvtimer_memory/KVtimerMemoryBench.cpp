// Resident memory (VmRSS) of KVtimer 1.5 s after its start, in a temporary
// program folder with the weather icon off (no fetch), against a minimal Qt
// program with a hidden dialog and a tray icon. Each is a fresh process, ended
// after the reading; prints the medians of several runs and their ratio.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "FileSys.h"

extern char** environ;

namespace {

// VmRSS in kB of a running child, or -1.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

long MeasureOnce(const std::string& exe, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string arg0 = exe;
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  long kb = ResidentKb(pid);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return kb;
}

long Median(std::vector<long> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  char base[] = "/tmp/kv_kvtimer_memory_XXXXXX";
  if (!mkdtemp(base)) return 1;
  std::string dir = base, run = dir + "/run";
  mkdir(run.c_str(), 0700);
  std::string exe = dir + "/KVtimer";
  if (!CopyFile(KV_KVTIMER_EXE, exe.c_str(), FALSE) || chmod(exe.c_str(), 0755) != 0) return 1;
  std::string ini = dir + "/Kumovar.ini";
  kv::WriteFileAtomic(ini.c_str(), "[AUTO_REC]\r\nIconUseFlag=0\r\n");
  std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + run, "HOME=" + dir};
  std::vector<long> kvtimer, minimal;
  const int runs = 5;
  for (int i = 0; i < runs; ++i) {
    long k = MeasureOnce(exe, env);
    long m = MeasureOnce(KV_MINIMAL_EXE, env);
    if (k <= 0 || m <= 0) {
      std::fprintf(stderr, "kvtimer_memory_bench: a run failed\n");
      return 1;
    }
    kvtimer.push_back(k);
    minimal.push_back(m);
  }
  long k = Median(kvtimer), m = Median(minimal);
  std::printf("resident memory 1.5 s after start, median of %d runs (offscreen):\n", runs);
  std::printf("  KVtimer              %7.1f MB\n", k / 1024.0);
  std::printf("  minimal tray program %7.1f MB\n", m / 1024.0);
  std::printf("  ratio KVtimer / minimal: %.2f\n", (double)k / (double)m);
  std::string rm = "rm -rf '" + dir + "'";
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
