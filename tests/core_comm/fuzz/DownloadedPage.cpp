#include "DownloadedPage.h"

#include <unistd.h>

#include <cstdio>

#include "CCodeConv.h"
#include "Nkf32.h"

namespace fuzzpage {

void ScanDownloaded(const char* name, const uint8_t* data, size_t size, Conversion conversion,
                    void (*scan)(const std::string& path)) {
  const std::string raw = "/tmp/kv_fuzz_" + std::to_string(getpid()) + "_" + name;
  const std::string res = raw + ".res";
  FILE* f = fopen(raw.c_str(), "wb");
  if (!f) return;
  fwrite(data, 1, size, f);
  fclose(f);
  scan(raw);
  if (conversion == Conversion::FromUtf8) {
    SetNkfOption("-sW");
    NkfFileConvert2(raw.c_str(), res.c_str());
    scan(res);
  } else if (conversion == Conversion::FromEucJp) {
    CCodeConv conv;
    if (conv.ConvertFile(raw.c_str(), res.c_str())) scan(res);
  }
}

}  // namespace fuzzpage
