// Feeds arbitrary bytes to the MIME reader as a mail file, then asks for
// every header value and writes out every part it found.
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <string>

#include "CIMime.h"

namespace {

std::string Folder() {
  static std::string dir = [] {
    char tmpl[] = "/tmp/kv_fuzz_mime_XXXXXX";
    const char* d = mkdtemp(tmpl);
    return std::string(d ? d : "/tmp");
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = Folder() + "/in.eml";
  const std::string out = Folder() + "/part.out";
  if (FILE* f = fopen(in.c_str(), "wb")) {
    if (size) fwrite(data, 1, size, f);
    fclose(f);
  } else {
    return 0;
  }
  CIMime m;
  m.DecodeMimeFile(in.c_str());
  long n = 0;
  m.GetMimeHeaderAll(n);
  m.GetMimeBody(n);
  char buf[256];
  const char* names[] = {"Content-Type", "Subject", "Content-Transfer-Encoding"};
  for (const char* name : names)
    for (long k = 0; k < 3; ++k) m.GetMimeHeader(name, buf, sizeof buf, k);
  for (long i = 0; i < m.GetMimePartCount(); ++i) {
    m.GetMimePart(i, buf, sizeof buf, n);
    m.DecodeMimePart(i, out.c_str());
  }
  return 0;
}
