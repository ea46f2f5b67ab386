// startup_bench [runs]: Kumovar's start to its painted main window against a
// minimal Qt window doing the same, each run as a fresh process on the
// offscreen platform. Kumovar starts in a program folder with full caches:
// every cache file of the fixture sets, the lists that ship with the program
// and a picture for each picture page, so its pages show data from the start.
// Both programs save a screenshot of their painted window as a PNG and then
// close; the time to the painted window is the time until that PNG has been
// written (seen through inotify), the time to the end that of the whole
// process, closing included, and its processor time (user and system) is
// given beside: on a busy machine it varies less than the wall clock. Prints
// the median of the runs and the ratios.
//
// Two more windows give the floor under Kumovar's figure: a minimal window
// showing the very pixels of Kumovar's screenshot (read from memory, put
// through the same grab and PNG), and the same after setting up the system's
// fonts as any window with text must. What Kumovar takes above the second is
// its own work: its libraries, its dialogs and pages, shaping and rendering
// its text.
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

#include "FileSys.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Times {
  double painted = -1;  // until the screenshot has been written
  double ended = -1;    // until the process has ended
  double cpu = -1;      // processor time of the whole process
};

// Runs exe once; the screenshot is the file `shot` in `dir`.
Times RunOnce(const std::string& exe, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
              const std::string& dir, const std::string& shot) {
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

  unlink((dir + "/" + shot).c_str());
  int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE) < 0) return {};
  Times t;
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
    close(watch);
    return {};
  }
  int status = 0;
  rusage ru{};
  for (;;) {
    pollfd p{watch, POLLIN, 0};
    if (t.painted < 0 && poll(&p, 1, 5) > 0) {
      alignas(inotify_event) char buf[4096];
      ssize_t n = read(watch, buf, sizeof buf);
      for (ssize_t at = 0; at < n;) {
        auto* ev = reinterpret_cast<inotify_event*>(buf + at);
        if (ev->len && shot == ev->name && t.painted < 0) t.painted = Ms(Clock::now() - start);
        at += (ssize_t)(sizeof(inotify_event) + ev->len);
      }
    }
    pid_t r = wait4(pid, &status, t.painted < 0 ? WNOHANG : 0, &ru);
    if (r == pid) break;
  }
  t.ended = Ms(Clock::now() - start);
  t.cpu = (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
  close(watch);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || t.painted < 0) return {};
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// An uncompressed 24-bit BMP with a gradient, as the picture pages keep them.
bool WriteBmp(const std::string& path, int w, int h) {
  int row = (w * 3 + 3) & ~3;
  std::string b(54 + (size_t)row * (size_t)h, '\0');
  auto put32 = [&](size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) b[at + (size_t)i] = (char)((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, (unsigned)b.size());
  put32(10, 54);
  put32(14, 40);
  put32(18, (unsigned)w);
  put32(22, (unsigned)h);
  b[26] = 1;
  b[28] = 24;
  put32(34, (unsigned)(row * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t at = 54 + (size_t)y * (size_t)row + (size_t)x * 3;
      b[at] = (char)(x * 255 / w);
      b[at + 1] = (char)(y * 255 / h);
      b[at + 2] = (char)((x + y) & 0xFF);
    }
  fs::create_directories(fs::path(path).parent_path());
  return kv::WriteFileAtomic(path.c_str(), b);
}

// Every cache file of the fixture sets, the shipped lists and the pictures
// the picture pages show first.
bool FillCaches(const std::string& dir) {
  std::error_code ec;
  for (const auto& set : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "tests/fixtures", ec)) {
    fs::path expected = set.path() / "expected";
    if (!fs::is_directory(expected)) continue;
    for (const auto& f : fs::directory_iterator(expected))
      fs::copy_file(f.path(), fs::path(dir) / f.path().filename(), fs::copy_options::overwrite_existing, ec);
  }
  for (const auto& f : fs::directory_iterator(fs::path(KV_KUMOVAR_EXE).parent_path(), ec))
    if (f.path().extension() == ".cache")
      fs::copy_file(f.path(), fs::path(dir) / f.path().filename(), fs::copy_options::overwrite_existing, ec);
  return !ec && WriteBmp(dir + "/Amedas.bmp", 640, 480) && WriteBmp(dir + "/00Latest.bmp", 640, 480) &&
         WriteBmp(dir + "/spas/spas1.bmp", 640, 480) && WriteBmp(dir + "/cyouipic/00_0.bmp", 640, 480);
}

// Kumovar's screenshot as the raw pixels the same-picture window maps.
bool WriteRawPicture(const std::string& png, const std::string& raw) {
  QImage image(QString::fromStdString(png));
  if (image.isNull()) return false;
  image = image.convertToFormat(QImage::Format_RGB32);
  std::string b = "KVRGB32\n";
  for (unsigned v : {(unsigned)image.width(), (unsigned)image.height()})
    for (int i = 0; i < 4; ++i) b.push_back((char)((v >> (8 * i)) & 0xFF));
  for (int y = 0; y < image.height(); ++y)
    b.append(reinterpret_cast<const char*>(image.constScanLine(y)), (size_t)image.width() * 4);
  return kv::WriteFileAtomic(raw.c_str(), b);
}

struct Series {
  std::vector<double> painted, ended, cpu;
  void Add(const Times& t) {
    painted.push_back(t.painted);
    ended.push_back(t.ended);
    cpu.push_back(t.cpu);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 9;
  if (runs < 1) runs = 1;
  char base[] = "/tmp/kv_startup_bench_XXXXXX";
  if (!mkdtemp(base)) return 1;
  std::string dir = base, run = dir + "/run";
  mkdir(run.c_str(), 0700);
  std::string exe = dir + "/Kumovar";
  if (!CopyFile(KV_KUMOVAR_EXE, exe.c_str(), FALSE) || chmod(exe.c_str(), 0755) != 0 || !FillCaches(dir)) {
    std::fprintf(stderr, "startup_bench: cannot set up the program folder %s\n", dir.c_str());
    return 1;
  }
  std::string ini = dir + "/Kumovar.ini";
  kv::WriteFileAtomic(ini.c_str(), "[SYSTEM]\r\nBootUpdateCheck=0\r\nStartUpDataRec=0\r\n");
  std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + run, "HOME=" + dir};
  std::vector<std::string> kumovarEnv = env;
  kumovarEnv.push_back("KV_AFX_SCREENSHOT=" + dir + "/kumovar.png");
  kumovarEnv.push_back("KV_AFX_SCREENSHOT_MS=0");
  kumovarEnv.push_back("KV_AFX_SCREENSHOT_EXIT=1");
  // One start of each first, so that all meet the same warm caches; Kumovar's
  // gives the picture the floor windows show.
  RunOnce(exe, {}, kumovarEnv, dir, "kumovar.png");
  std::string raw = dir + "/kumovar.raw";
  if (!WriteRawPicture(dir + "/kumovar.png", raw)) {
    std::fprintf(stderr, "startup_bench: Kumovar left no screenshot\n");
    return 1;
  }
  RunOnce(KV_MINIMAL_EXE, {dir + "/minimal.png"}, env, dir, "minimal.png");
  RunOnce(KV_SAME_PICTURE_EXE, {raw, dir + "/same.png"}, env, dir, "same.png");
  Series kumovar, minimal, same, sameFonts;
  for (int i = 0; i < runs; ++i) {
    Times k = RunOnce(exe, {}, kumovarEnv, dir, "kumovar.png");
    Times m = RunOnce(KV_MINIMAL_EXE, {dir + "/minimal.png"}, env, dir, "minimal.png");
    Times p = RunOnce(KV_SAME_PICTURE_EXE, {raw, dir + "/same.png"}, env, dir, "same.png");
    Times f = RunOnce(KV_SAME_PICTURE_EXE, {raw, dir + "/same.png", "--fonts"}, env, dir, "same.png");
    if (k.ended < 0 || m.ended < 0 || p.ended < 0 || f.ended < 0) {
      std::fprintf(stderr, "startup_bench: a run failed\n");
      return 1;
    }
    kumovar.Add(k);
    minimal.Add(m);
    same.Add(p);
    sameFonts.Add(f);
  }
  double mp = Median(minimal.painted), me = Median(minimal.ended), mc = Median(minimal.cpu);
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("median of %d runs (offscreen; Kumovar with full caches)\n", runs);
  std::printf("%-34s %13s %11s %11s %8s\n", "", "painted (ms)", "ended (ms)", "cpu (ms)", "painted");
  std::printf("%-34s %13s %11s %11s %8s\n", "", "", "", "", "ratio");
  auto row = [&](const char* name, const Series& s) {
    double p = Median(s.painted);
    std::printf("%-34s %13.1f %11.1f %11.1f %8.2f\n", name, p, Median(s.ended), Median(s.cpu), ratio(p, mp));
  };
  row("Kumovar", kumovar);
  row("minimal Qt window", minimal);
  row("  showing Kumovar's pixels", same);
  row("  the same, with the system fonts", sameFonts);
  std::printf("%-34s %13.2f %11.2f %11.2f\n", "ratio Kumovar / minimal", ratio(Median(kumovar.painted), mp),
              ratio(Median(kumovar.ended), me), ratio(Median(kumovar.cpu), mc));
  std::string rm = "rm -rf '" + dir + "'";
  return std::system(rm.c_str()) == 0 ? 0 : 1;
}
