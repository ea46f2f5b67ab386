// Feeds the fuzzer's bytes, as a downloaded page, to the kanji file converter
// and to the three weekly page scans, both as they are and as converted.
#include <cstdint>
#include <string>

#include "CFileException.h"
#include "CWeatherPage.h"
#include "DownloadedPage.h"

namespace {

void Scan(const std::string& path) {
  try {
    CWeatherPage::AreaList list;
    CWeatherPage::ScanAreaList(path.c_str(), &list);
    CWeatherPage::Regional regional;
    CWeatherPage::ScanRegional(path.c_str(), &regional);
    CWeatherPage::Weekly weekly;
    CWeatherPage::ScanWeekly(path.c_str(), &weekly);
    for (int i = 0; i < CWeatherPage::kWeekDays; ++i) weekly.Line(i);
  } catch (CFileException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzpage::ScanDownloaded("weekly.html", data, size, fuzzpage::Conversion::FromUtf8, Scan);
  return 0;
}
