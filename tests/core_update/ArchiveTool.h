// Helpers of the update tests: a private temporary folder, the tests' key,
// zip archives made by Python's zipfile (tests/core_update/make_zip.py), file
// contents and modes.
#pragma once
#include <string>
#include <vector>

#include "Files.h"

namespace ziptest {

// Runs a program with its argument vector (no shell); true when it exited 0.
inline bool Run(const std::vector<std::string>& argv) { return kvtest::RunProgram(argv) == 0; }

using kvtest::TempDir;

// While it lives, update archives are checked against the tests' key
// (tests/core_update/data), as a release build checks them against its own;
// afterwards against the build's key again.
class ScopedTestKey {
 public:
  ScopedTestKey();
  ~ScopedTestKey();
  ScopedTestKey(const ScopedTestKey&) = delete;
  ScopedTestKey& operator=(const ScopedTestKey&) = delete;
};

// make_zip.py OUT ARGS... (see the script for the entry forms).
bool MakeZip(const std::string& out, const std::vector<std::string>& args);

inline void WriteFile(const std::string& path, const std::string& bytes) { kvtest::WriteBytes(path, bytes); }
inline std::string ReadFile(const std::string& path) { return kvtest::ReadBytes(path); }
bool Exists(const std::string& path);
// Permission bits, or -1 when missing.
int Mode(const std::string& path);
// Every path below `folder`, relative and sorted ("sub/" for folders).
std::vector<std::string> Tree(const std::string& folder);

}  // namespace ziptest
