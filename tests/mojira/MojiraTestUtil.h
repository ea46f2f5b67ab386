// Helpers shared by the Mojira tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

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
