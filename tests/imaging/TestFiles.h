// Files for the tests of this folder: a private temporary folder, whole-file
// reads and writes, and running a program without a shell.
#pragma once
#include <string>
#include <vector>

namespace pictest {

// Runs a program with its argument vector (no shell); true when it exited 0.
bool Run(const std::vector<std::string>& argv);

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace pictest
