// Feeds the fuzzer's bytes, as a downloaded page, to the kanji file converter
// and to the three weekly page scans, both as they are and as converted.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "CFileException.h"
#include "CWeatherPage.h"
#include "Nkf32.h"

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
  static const std::string raw = "/tmp/kv_weekly_fuzz_" + std::to_string(getpid()) + ".utf8";
  static const std::string res = "/tmp/kv_weekly_fuzz_" + std::to_string(getpid()) + ".res";
  FILE* f = fopen(raw.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  Scan(raw);
  SetNkfOption("-sW");  // as the fetch converts the UTF-8 pages
  NkfFileConvert2(raw.c_str(), res.c_str());
  Scan(res);
  return 0;
}
