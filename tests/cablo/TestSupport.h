// Small helpers shared by the Cablo tests.
#pragma once
#include <string>

#include "Files.h"

// A fresh folder under /tmp, removed with its files at the end of the scope.
class TempDir : public kvtest::TempDir {
 public:
  TempDir() : kvtest::TempDir("cablo-test") {}
  // The folder without a trailing "/".
  const std::string& Path() const { return path(); }
  std::string File(const std::string& name) const { return *this / name; }
};

inline std::string ReadFile(const std::string& path) { return kvtest::ReadBytes(path); }
inline void WriteFile(const std::string& path, const std::string& bytes) { kvtest::WriteBytes(path, bytes); }
inline bool FileExists(const std::string& path) { return kvtest::Exists(path); }
// Number of times needle occurs in hay.
int CountOf(const std::string& hay, const std::string& needle);
