// Files for the tests of this folder: a private temporary folder, whole-file
// reads and writes, and running a program without a shell.
#pragma once
#include <string>
#include <vector>

#include "Files.h"

namespace pictest {

// Runs a program with its argument vector (no shell); true when it exited 0.
inline bool Run(const std::vector<std::string>& argv) { return kvtest::RunProgram(argv) == 0; }

using kvtest::TempDir;

inline void WriteFile(const std::string& path, const std::string& bytes) { kvtest::WriteBytes(path, bytes); }
inline std::string ReadFile(const std::string& path) { return kvtest::ReadBytes(path); }

}  // namespace pictest
