// Feeds the fuzzer's bytes, as the downloaded page, to the four pinpoint page
// scans, once as they are and once converted from EUC-JP as the fetch does,
// and formats every line the caches would get. A listed path never holds a
// quote or a blank: another attribute of a link tag is cut off.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CCodeConv.h"
#include "CFileException.h"
#include "CLinkPath.h"
#include "CPinpointPage.h"

namespace {

void Scan(const std::string& path) {
  try {
    std::vector<CPinpointPage::Link> links;
    CPinpointPage::ScanPrefectures(path.c_str(), &links);
    CPinpointPage::ScanAreas(path.c_str(), &links);
    CPinpointPage::ScanCities(path.c_str(), &links);
    for (const auto& link : links) {
      if (CLinkPath::CutAtAttribute(link.path) != link.path) abort();
      CLinkPath::IsRequestPath(link.path);
    }
    CPinpointPage::Forecast page;
    CPinpointPage::ScanForecast(path.c_str(), &page);
    page.MissingList();
    for (int i = 0; i < page.SlotCount(); ++i) page.SlotLine(i);
    for (int i = 0; i < page.DayCount(); ++i) page.DayLine(i);
  } catch (CFileException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string raw = "/tmp/kv_pinpoint_fuzz_" + std::to_string(getpid()) + ".euc";
  static const std::string res = "/tmp/kv_pinpoint_fuzz_" + std::to_string(getpid()) + ".res";
  FILE* f = fopen(raw.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  Scan(raw);
  CCodeConv conv;
  if (conv.ConvertFile(raw.c_str(), res.c_str())) Scan(res);
  return 0;
}
