// Small helpers shared by the Cablo tests.
#pragma once
#include <string>

// A fresh folder under /tmp, removed with its files at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
// Number of times needle occurs in hay.
int CountOf(const std::string& hay, const std::string& needle);
