// Feeds the fuzzer's bytes, as the downloaded page, to the four pinpoint page
// scans, once as they are and once converted from EUC-JP as the fetch does,
// and formats every line the caches would get. A listed path never holds a
// quote or a blank: another attribute of a link tag is cut off.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CFileException.h"
#include "CLinkPath.h"
#include "CPinpointPage.h"
#include "DownloadedPage.h"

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
  fuzzpage::ScanDownloaded("pinpoint.html", data, size, fuzzpage::Conversion::FromEucJp, Scan);
  return 0;
}
