// fetch_bench [runs]: the weekly forecast of one tab (GetWeather: two
// requests through the program's proxy, UTF-8 to Shift_JIS, scan, three
// caches) against the loopback fixture data server, beside curl fetching the
// same two pages through the same proxy and iconv converting each of them.
// Prints the mean time of each and the ratio.
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CCommProc.h"
#include "FixtureServer.h"
#include "ProgramFolder.h"
#include "Profile.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 30;
  if (runs < 1) runs = 1;
  unsetenv("http_proxy");

  kvtest::FixtureServer server;
  std::string error;
  if (!server.LoadRoutes(std::string(KV_SOURCE_DIR) + "/tests/fixtures/weekly/routes.txt", &error) ||
      !server.Start()) {
    fprintf(stderr, "fetch_bench: fixture server: %s%s\n", error.c_str(), server.LastError().c_str());
    return 1;
  }
  const std::string port = std::to_string(server.Port());

  std::string dir = (std::filesystem::temp_directory_path() / "kv_fetch_bench.XXXXXX").string();
  if (!mkdtemp(&dir[0])) return 1;
  dir += "/";
  kv::SetProgramFolderForTest(dir.c_str());
  const std::string ini = dir + "Kumovar.ini";
  WritePrivateProfileString("PROXY", "UseProxyFlag", "1", ini.c_str());
  WritePrivateProfileString("PROXY", "ProxyServerName", "127.0.0.1", ini.c_str());
  WritePrivateProfileString("PROXY", "ProxyServerPort", port.c_str(), ini.c_str());
  WritePrivateProfileString("WWWSERVER", "WeatherTabAddress", "www.weather.test", ini.c_str());
  WritePrivateProfileString("WEATHER_TAB", "ComboIndex00", "10", ini.c_str());
  std::filesystem::copy_file(std::string(KV_SOURCE_DIR) + "/tests/fixtures/weekly/expected/WeatherDlg.cache",
                             dir + "WeatherDlg.cache");

  auto ours = Clock::duration::zero();
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    CCommProc proc;
    proc.m_nTabIndex = 0;
    BOOL ok = proc.GetWeather(nullptr);
    ours += Clock::now() - t0;
    if (!ok) {
      fprintf(stderr, "fetch_bench: GetWeather failed\n");
      return 1;
    }
  }

  const std::string proxy = "http://127.0.0.1:" + port;
  const std::string a = dir + "curl1.html", b = dir + "curl2.html";
  auto theirs = Clock::duration::zero();
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    bool ok = Run({"curl", "-s", "-f", "-x", proxy, "-o", a, "http://www.weather.test/jp/yoho/319.html", "-o", b,
                   "http://www.weather.test/jp/week/319.html"}) &&
              Run({"iconv", "-f", "UTF-8", "-t", "CP932", "-o", a + ".sjis", a}) &&
              Run({"iconv", "-f", "UTF-8", "-t", "CP932", "-o", b + ".sjis", b});
    theirs += Clock::now() - t0;
    if (!ok) {
      fprintf(stderr, "fetch_bench: curl or iconv failed (are both installed?)\n");
      return 1;
    }
  }
  server.Stop();
  kv::SetProgramFolderForTest(nullptr);
  std::filesystem::remove_all(dir);

  double oursMs = Ms(ours) / runs, theirsMs = Ms(theirs) / runs;
  printf("weekly forecast, two pages from the loopback fixture server, %d runs\n", runs);
  printf("  GetWeather (fetch, convert, scan, caches): %8.2f ms\n", oursMs);
  printf("  curl (both pages) + iconv (each page):     %8.2f ms\n", theirsMs);
  printf("  ratio GetWeather / curl+iconv:             %8.2f\n", oursMs / theirsMs);
  return 0;
}
