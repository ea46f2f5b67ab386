// Converts the same 400 KB Japanese text (kanji, kana, half-width katakana,
// ASCII, CR LF lines) in every direction between Shift_JIS, EUC-JP and JIS
// with Mojira, with iconv(3) in this process and with the nkf command, and
// prints the best time of several runs, the throughput and the ratios. A
// plain memcpy of the same text is the limit no conversion can pass.
//
// usage: mojira_bench [runs]
#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CKanji.h"

extern char** environ;

namespace {

// A text of about 400 KB, built from a fixed pseudo-random sequence of words.
std::string MakeText() {
  const char* words[] = {"東京都", "天気予報", "降水確率", "最高気温", "北の風", "晴れ",
                         "くもり", "時々", "雨", "のち", "です。", "でしょう。",
                         "ｶﾀｶﾅ", "ﾃﾞｰﾀ", "ﾊﾟｿｺﾝ", "ウェザー", "ピンポイント", "AMeDAS",
                         "10:00", "23.5", "%", " ", "、", "（注意報）", "漢字変換"};
  const std::size_t n = sizeof words / sizeof words[0];
  std::string text;
  unsigned seed = 12345;
  std::size_t line = 0;
  while (text.size() < 400 * 1024) {
    seed = seed * 1103515245u + 12345u;
    text += words[(seed >> 16) % n];
    if (++line % 12 == 0) text += "\r\n";
  }
  text += "\r\n";
  return text;
}

double Time(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Best(int runs, const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) best = std::min(best, Time(f));
  return best;
}

// The best times of two conversions run by turns, so that both meet the
// same load of a shared machine.
void BestByTurns(int runs, const std::function<void()>& a, const std::function<void()>& b, double* ta,
                 double* tb) {
  *ta = *tb = 1e30;
  for (int i = 0; i < runs; ++i) {
    *ta = std::min(*ta, Time(a));
    *tb = std::min(*tb, Time(b));
  }
}

// One conversion as a program does it: an object takes the text and is
// released. Answers the size of the converted text.
std::size_t Mojira(CKanji::EMODE out, CKanji::EMODE in, const std::string& text) {
  CKanji k(out, in);
  k = text.c_str();
  return k.GetSize();
}

std::string MojiraText(CKanji::EMODE out, CKanji::EMODE in, const std::string& text) {
  CKanji k(out, in);
  k = text.c_str();
  return std::string(k.GetBuff(), k.GetSize());
}

// iconv over the whole text into a buffer of its own; an unconvertible byte
// is passed over.
std::size_t Iconv(const char* to, const char* from, const std::string& text, std::size_t* skipped) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open");
    std::exit(1);
  }
  std::vector<char> out(text.size() * 4 + 16);
  char* src = const_cast<char*>(text.data());
  std::size_t srcLeft = text.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  *skipped = 0;
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
      ++src;
      --srcLeft;
      ++*skipped;
    }
  }
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  iconv_close(cd);
  return static_cast<std::size_t>(dst - out.data());
}

// Runs nkf with the options on the input file, output to the output file.
void Nkf(const char* options, const std::string& inPath, const std::string& outPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>("nkf"), const_cast<char*>(options),
                  const_cast<char*>(inPath.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "nkf", &actions, nullptr, argv, environ) != 0) {
    std::perror("nkf");
    std::exit(1);
  }
  int status;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
}

std::string WriteTemp(const std::string& bytes) {
  char name[] = "/tmp/mojira_bench_XXXXXX";
  int fd = mkstemp(name);
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::exit(1);
  close(fd);
  return name;
}

double MBps(std::size_t bytes, double ms) { return bytes / (ms * 1000.0); }

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 50;
  if (runs < 1) runs = 1;
  CKanji::SetMemLimit(0);  // one text of 400 KB and its conversion

  std::string sjis = MakeText();
  std::string euc = MojiraText(CKanji::MODE_EUC, CKanji::MODE_SJIS, sjis);
  std::string jis = MojiraText(CKanji::MODE_JIS, CKanji::MODE_SJIS, sjis);
  std::string sjisPath = WriteTemp(sjis), eucPath = WriteTemp(euc), jisPath = WriteTemp(jis);
  std::string outPath = WriteTemp("");

  // iconv's ISO-2022-JP has no half-width katakana; ISO-2022-JP-3 has them.
  struct Case {
    const char* name;
    CKanji::EMODE out, in;
    const std::string* text;
    const char* iconvTo;
    const char* iconvFrom;
    const char* nkfOption;
    const std::string* path;
  } cases[] = {
      {"SJIS -> EUC-JP", CKanji::MODE_EUC, CKanji::MODE_SJIS, &sjis, "EUC-JP", "SHIFT_JIS", "-Se", &sjisPath},
      {"EUC-JP -> SJIS", CKanji::MODE_SJIS, CKanji::MODE_EUC, &euc, "SHIFT_JIS", "EUC-JP", "-Es", &eucPath},
      {"SJIS -> JIS", CKanji::MODE_JIS, CKanji::MODE_SJIS, &sjis, "ISO-2022-JP-3", "SHIFT_JIS", "-Sj", &sjisPath},
      {"EUC-JP -> JIS", CKanji::MODE_JIS, CKanji::MODE_EUC, &euc, "ISO-2022-JP-3", "EUC-JP", "-Ej", &eucPath},
      {"JIS -> SJIS", CKanji::MODE_SJIS, CKanji::MODE_JIS, &jis, "SHIFT_JIS", "ISO-2022-JP", "-Js", &jisPath},
      {"JIS -> EUC-JP", CKanji::MODE_EUC, CKanji::MODE_JIS, &jis, "EUC-JP", "ISO-2022-JP", "-Je", &jisPath},
  };

  std::string copy(sjis.size(), '\0');
  double tc = Best(runs * 10, [&] { std::memcpy(&copy[0], sjis.data(), sjis.size()); });
  double tstart = Best(runs, [&] { Nkf("-Se", "/dev/null", outPath); });

  std::printf("text: %zu bytes Shift_JIS, %zu EUC-JP, %zu JIS; best of %d runs\n", sjis.size(), euc.size(),
              jis.size(), runs);
  std::printf("memcpy of the Shift_JIS text: %.3f ms, %.0f MB/s (the limit)\n", tc, MBps(sjis.size(), tc));
  std::printf("nkf start-up on an empty input: %.2f ms (included in the nkf times)\n\n", tstart);
  std::printf("%-15s %9s %9s %9s %9s %9s %8s %8s %8s\n", "conversion", "Mojira ms", "MB/s", "iconv ms", "MB/s",
              "nkf ms", "iconv/M", "nkf/M", "M/memcpy");
  for (const Case& c : cases) {
    std::size_t skipped = 0;
    double tm = 0, ti = 0;
    BestByTurns(
        runs, [&] { Mojira(c.out, c.in, *c.text); }, [&] { Iconv(c.iconvTo, c.iconvFrom, *c.text, &skipped); },
        &tm, &ti);
    double tn = Best(runs, [&] { Nkf(c.nkfOption, *c.path, outPath); });
    std::size_t bytes = c.text->size();
    std::printf("%-15s %9.3f %9.0f %9.3f %9.0f %9.2f %8.2f %8.2f %8.1f%%\n", c.name, tm, MBps(bytes, tm), ti,
                MBps(bytes, ti), tn, ti / tm, tn / tm, 100.0 * MBps(bytes, tm) / MBps(sjis.size(), tc));
    if (skipped) std::printf("  (iconv passed over %zu bytes it cannot convert)\n", skipped);
  }

  std::remove(sjisPath.c_str());
  std::remove(eucPath.c_str());
  std::remove(jisPath.c_str());
  std::remove(outPath.c_str());
  return 0;
}
