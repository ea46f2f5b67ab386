// Helpers shared by the Mojira tests.
#pragma once

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CKanji.h"

// The text of an object as bytes.
inline std::string Bytes(const CKanji& k) { return std::string(k.GetBuff(), k.GetSize()); }

// Keeps the process-wide limit of a test from leaking into the next one.
class MemLimitGuard {
public:
  MemLimitGuard() : saved_(CKanji::dwMemLimit) {}
  ~MemLimitGuard() { CKanji::dwMemLimit = saved_; }

private:
  std::uint32_t saved_;
};

// Exposes the buffer fields for checks of growth and accounting.
class KanjiProbe : public CKanji {
public:
  using CKanji::CKanji;
  using CKanji::operator=;
  bool HasBuffer() const { return pcBuff != nullptr; }
  std::uint32_t Capacity() const { return dwBuffSize; }
  std::uint32_t FreeCount() const { return dwFree; }
  ESHIFT Shift() const { return eShift; }
};

// A temporary file holding the given bytes, removed at the end of the test.
class TempFile {
public:
  explicit TempFile(const std::string& bytes) {
    char name[] = "/tmp/mojira_test_XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    FILE* f = fdopen(fd, "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const char* Path() const { return path_.c_str(); }

private:
  std::string path_;
};

// The whole file as bytes.
inline std::string ReadAll(const char* path) {
  std::string bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    int c;
    while ((c = std::getc(f)) != EOF) bytes += static_cast<char>(c);
    std::fclose(f);
  }
  return bytes;
}

// Runs a program (found on PATH, no shell) with `input` on its standard
// input; answers its standard output, or false when it did not run or
// failed.
inline bool RunFilter(const std::vector<std::string>& args, const std::string& input, std::string* output) {
  TempFile in(input), out("");
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.Path(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.Path(), O_WRONLY | O_TRUNC, 0);
  extern char** environ;
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  *output = ReadAll(out.Path());
  return true;
}

// iconv(3) over the whole text; false when iconv refuses any of it.
inline bool Iconv(const char* to, const char* from, const std::string& text, std::string* output) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(text.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(text.data());
  std::size_t srcLeft = text.size();
  char* dst = &out[0];
  std::size_t dstLeft = out.size();
  bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) &&
            iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  out.resize(static_cast<std::size_t>(dst - out.data()));
  *output = out;
  return ok;
}
