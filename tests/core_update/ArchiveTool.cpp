#include "ArchiveTool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "UpdateSignature.h"

namespace ziptest {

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
