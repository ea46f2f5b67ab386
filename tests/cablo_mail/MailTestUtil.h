// Helpers shared by the mail tests: a private temporary folder that is also
// the current directory (the MIME writer puts its work files there), and
// whole-file reads and writes.
#pragma once
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mailtest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), (std::streamsize)data.size());
}

inline bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

inline std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// A fresh folder under /tmp, made the current directory for the life of the
// object and removed afterwards.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kv_mail_XXXXXX";
    m_path = mkdtemp(tmpl);
    char* cwd = getcwd(nullptr, 0);
    m_oldCwd = cwd ? cwd : "/";
    free(cwd);
    if (chdir(m_path.c_str()) != 0) m_path.clear();
  }
  ~TempDir() {
    if (chdir(m_oldCwd.c_str()) != 0) return;
    std::string cmd = "rm -rf '" + m_path + "'";
    if (!m_path.empty() && system(cmd.c_str()) != 0) perror("rm");
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
  std::string m_oldCwd;
};

// Bytes 0, 1, 2, ... (mod 256) so that every position is recognisable.
inline std::string Pattern(size_t n, unsigned seed = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = (char)((i * 7 + seed) & 0xFF);
  return s;
}

}  // namespace mailtest
