// Start of Kumovar to its painted main window (saved as a PNG, then closed)
// against a minimal Qt window doing the same, each run as a fresh process in
// a temporary program folder on the offscreen platform. Prints the median of
// several runs and the ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

#include "FileSys.h"

extern char** environ;

namespace {

double RunOnce(const std::string& exe, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore{exe};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
  char base[] = "/tmp/kv_startup_bench_XXXXXX";
  if (!mkdtemp(base)) return 1;
  std::string dir = base, run = dir + "/run";
  mkdir(run.c_str(), 0700);
  std::string exe = dir + "/Kumovar";
  if (!CopyFile(KV_KUMOVAR_EXE, exe.c_str(), FALSE) || chmod(exe.c_str(), 0755) != 0) return 1;
  std::string ini = dir + "/Kumovar.ini";
  kv::WriteFileAtomic(ini.c_str(), "[SYSTEM]\r\nBootUpdateCheck=0\r\nStartUpDataRec=0\r\n");
  std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + run, "HOME=" + dir};
  std::vector<double> kumovar, minimal;
  const int runs = 7;
  for (int i = 0; i < runs; ++i) {
    std::vector<std::string> e = env;
    e.push_back("KV_AFX_SCREENSHOT=" + dir + "/kumovar.png");
    e.push_back("KV_AFX_SCREENSHOT_MS=0");
    e.push_back("KV_AFX_SCREENSHOT_EXIT=1");
    double k = RunOnce(exe, {}, e);
    double m = RunOnce(KV_MINIMAL_EXE, {dir + "/minimal.png"}, env);
    if (k < 0 || m < 0) {
      std::fprintf(stderr, "startup_bench: a run failed\n");
      return 1;
    }
    kumovar.push_back(k);
    minimal.push_back(m);
  }
  double k = Median(kumovar), m = Median(minimal);
  std::printf("start to painted window, median of %d runs (offscreen):\n", runs);
  std::printf("  Kumovar          %8.1f ms\n", k);
  std::printf("  minimal Qt window %7.1f ms\n", m);
  std::printf("  ratio Kumovar / minimal: %.2f\n", m > 0 ? k / m : 0.0);
  std::string rm = "rm -rf '" + dir + "'";
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
