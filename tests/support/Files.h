// Files and programs for tests: a private temporary folder removed with what
// it holds, whole-file reads and writes, the fixture folders of the source
// tree, and running a program to its end without a shell.
#pragma once
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kvtest {

class TempDir {
 public:
  explicit TempDir(const char* stem = "kvtest") {
    std::string t = (std::filesystem::temp_directory_path() / (std::string(stem) + ".XXXXXX")).string();
    if (mkdtemp(&t[0])) m_path = t;
  }
  ~TempDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The folder without, and with, a trailing "/".
  const std::string& path() const { return m_path; }
  std::string Path() const { return m_path + "/"; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
}

inline bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

#ifdef KV_SOURCE_DIR
// A folder of tests/fixtures in the source tree, with a trailing "/".
inline std::string FixtureDir(const std::string& category) {
  return std::string(KV_SOURCE_DIR) + "/tests/fixtures/" + category + "/";
}
#endif

// Runs a program (looked up on PATH) with its argument vector to its end;
// its exit status, or -1 when it could not run or ended by a signal.
inline int RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kvtest
