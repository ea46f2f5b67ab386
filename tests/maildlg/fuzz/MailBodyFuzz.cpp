// Fuzzes the mail bodies: the input becomes every cache file a body reads
// (first byte: the datum mode of the tide form), and each category's body
// is composed from them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "CMailSendDlgBody.h"

namespace {

std::string Folder() {
  static std::string folder = [] {
    char base[] = "/tmp/mail_body_fuzz_XXXXXX";
    return std::string(mkdtemp(base) ? base : "/tmp") + "/";
  }();
  return folder;
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(data, 1, size, f);
    fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int datumMode = data[0] & 1;
  const std::string folder = Folder();
  for (const char* name : {"Weather1.00.cache", "Weather2.00.cache", "Weather3.00.cache", "Pinpoint1.00.cache",
                           "Pinpoint2.00.cache", "Shisu1.00.cache", "Kumovar.cache4"})
    Write(folder + name, data + 1, size - 1);
  for (int category = 1; category <= 8; ++category) {
    CString body, error;
    CMailSendDlgBody::Compose(category, 0, "t\n", folder.c_str(), datumMode, body, error);
    CMailSendDlgBody::ToCrLf(body);
  }
  return 0;
}
