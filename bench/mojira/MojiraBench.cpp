// Converts the same 400 KB Japanese text (kanji, kana, half-width katakana,
// ASCII, CR LF lines) Shift_JIS -> EUC-JP, EUC-JP -> Shift_JIS and
// Shift_JIS -> JIS with Mojira, with iconv(3) in this process and with the
// nkf command, and prints the best time of several runs and the ratios.
//
// usage: mojira_bench [runs]
#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

double Best(int runs, const std::function<void()>& f) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
    if (d.count() < best) best = d.count();
  }
  return best;
}

std::string Mojira(CKanji::EMODE out, CKanji::EMODE in, const std::string& text) {
  CKanji k(out, in);
  k = text.c_str();
  return std::string(k.GetBuff(), k.GetSize());
}

// iconv over the whole text; an unconvertible byte is passed over.
std::string Iconv(const char* to, const char* from, const std::string& text, std::size_t* skipped) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open");
    std::exit(1);
  }
  std::string out(text.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(text.data());
  std::size_t srcLeft = text.size();
  char* dst = &out[0];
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
  out.resize(dst - out.data());
  return out;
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

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 10;
  if (runs < 1) runs = 1;
  CKanji::SetMemLimit(0);  // one text of 400 KB and its conversion

  std::string sjis = MakeText();
  std::string euc = Mojira(CKanji::MODE_EUC, CKanji::MODE_SJIS, sjis);
  std::string sjisPath = WriteTemp(sjis), eucPath = WriteTemp(euc);
  std::string outPath = WriteTemp("");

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
  };

  std::printf("text: %zu bytes Shift_JIS, %zu bytes EUC-JP; best of %d runs (ms)\n", sjis.size(),
              euc.size(), runs);
  std::printf("%-16s %10s %10s %10s %14s %12s\n", "conversion", "Mojira", "iconv", "nkf",
              "iconv/Mojira", "nkf/Mojira");
  for (const Case& c : cases) {
    std::size_t skipped = 0;
    std::string probe = Iconv(c.iconvTo, c.iconvFrom, *c.text, &skipped);
    double tm = Best(runs, [&] { Mojira(c.out, c.in, *c.text); });
    double ti = Best(runs, [&] { Iconv(c.iconvTo, c.iconvFrom, *c.text, &skipped); });
    double tn = Best(runs, [&] { Nkf(c.nkfOption, *c.path, outPath); });
    std::printf("%-16s %10.2f %10.2f %10.2f %14.2f %12.2f\n", c.name, tm, ti, tn, ti / tm, tn / tm);
    if (skipped) std::printf("  (iconv passed over %zu bytes it cannot convert)\n", skipped);
  }
  double startup = Best(runs, [&] { Nkf("-Se", "/dev/null", outPath); });
  std::printf("nkf start-up on an empty input: %.2f ms (included in the nkf times)\n", startup);

  std::remove(sjisPath.c_str());
  std::remove(eucPath.c_str());
  std::remove(outPath.c_str());
  return 0;
}
