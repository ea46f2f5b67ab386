#include "ArchiveTool.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include "UpdateSignature.h"

extern char** environ;

namespace ziptest {

bool Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kvzip.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) abort();
  m_path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

ScopedTestKey::ScopedTestKey() {
  std::string key;
  if (!UpdateSignature::FromHex(ReadFile(KV_SOURCE_DIR "/tests/core_update/data/test-update-public.key"),
                                UpdateSignature::kKeyBytes, &key))
    abort();
  UpdateSignature::SetKeyForTest((const unsigned char*)key.data());
}

ScopedTestKey::~ScopedTestKey() { UpdateSignature::SetKeyForTest(nullptr); }

bool MakeZip(const std::string& out, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/python3", KV_SOURCE_DIR "/tests/core_update/make_zip.py", out};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

int Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> out;
  for (auto it = std::filesystem::recursive_directory_iterator(folder);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    std::string rel = std::filesystem::relative(it->path(), folder).string();
    if (it->is_directory() && !it->is_symlink()) rel += "/";
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ziptest
