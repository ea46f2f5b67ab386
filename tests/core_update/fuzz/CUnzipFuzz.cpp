// Arbitrary bytes as an update archive and as entry names: nothing may crash,
// and nothing may be written outside the destination folder.
//
// Input: the first byte gives the length of an entry name tried on its own;
// the rest is written as the archive file and unpacked into a fresh folder
// inside a sentinel folder that must stay empty otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CUnzip.h"
#include "FileSys.h"

namespace fs = std::filesystem;

namespace {

// An accepted entry path, as the system call sees it (UTF-8), has no empty,
// "." or ".." component, no leading or trailing separator and no colon.
// (A Shift_JIS lead byte takes the byte after it, even a "/", on both sides of
// the conversion, so only the converted form tells the real components.)
void CheckPath(const CString& path) {
  const std::string p = kv::OsPath(path);
  if (p.empty() || p.front() == '/' || p.back() == '/' || p.find(':') != std::string::npos) abort();
  size_t start = 0;
  for (;;) {
    size_t slash = p.find('/', start);
    std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") abort();
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
}

const fs::path& Sentinel() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "kvunzipfuzz.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    return fs::path(tmpl);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t nameLen = data[0] < size - 1 ? data[0] : size - 1;
  CString path;
  if (CUnzip::Classify(CString((const char*)data + 1, (int)nameLen), &path) == CUnzip::EntryKind::File) CheckPath(path);

  const fs::path root = Sentinel();
  const fs::path archive = root / "a.zip", dest = root / "Update";
  fs::create_directory(dest);
  FILE* f = fopen(archive.c_str(), "wb");
  if (!f) abort();
  fwrite(data + 1, 1, size - 1, f);
  fclose(f);
  CUnzip().ExtractAll(archive.c_str(), (dest.string() + "/").c_str());
  for (const auto& e : fs::directory_iterator(root))
    if (e.path() != archive && e.path() != dest) abort();  // written outside Update
  fs::remove_all(dest);
  return 0;
}
