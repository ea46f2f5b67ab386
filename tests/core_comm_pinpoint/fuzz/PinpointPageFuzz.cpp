// Feeds the fuzzer's bytes, as a converted page, to the four pinpoint page
// scans and formats every line the caches would get. A listed path never
// holds a quote or a blank: another attribute of a link tag is cut off.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CFileException.h"
#include "CLinkPath.h"
#include "CPinpointPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/kv_pinpoint_fuzz_" + std::to_string(getpid()) + ".res";
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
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
  return 0;
}
