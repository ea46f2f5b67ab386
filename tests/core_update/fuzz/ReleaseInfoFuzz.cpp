// Arbitrary bytes as the download site's update information: reading never
// crashes, the three texts keep their form, and an archive name taken as a
// plain file name never names a folder or leaves the Update folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "FileSys.h"
#include "ReleaseInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string path = [] {
    char tmpl[] = "/tmp/release_fuzz_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) abort();
    close(fd);
    return std::string(tmpl);
  }();
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) abort();
  fwrite(data, 1, size, f);
  fclose(f);

  ReleaseInfo info;
  if (!info.Read(path.c_str())) abort();
  const std::string& version = info.m_strVersion.str();
  const std::string& archive = info.m_strArchiveName.str();
  const std::string& notes = info.m_strNotes.str();
  if (version.find('\n') != std::string::npos || archive.find('\n') != std::string::npos) abort();
  if (version.empty() && (!archive.empty() || !notes.empty())) abort();
  if (archive.empty() && !notes.empty()) abort();
  if (!notes.empty() && notes.compare(notes.size() - 2, 2, "\r\n") != 0) abort();
  if (ReleaseInfo::IsPlainFileName(info.m_strArchiveName)) {
    std::string os = kv::OsPath(info.m_strArchiveName);
    if (os.find('/') != std::string::npos || os == "." || os == ".." || os.find(':') != std::string::npos) abort();
    for (unsigned char c : archive)
      if (c < 0x20) abort();
  }
  return 0;
}
