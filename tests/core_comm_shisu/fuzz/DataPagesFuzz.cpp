// Feeds the fuzzer's bytes, as the downloaded page, to every scan of the
// index forecast, the warnings and the pollen forecast, once as they are and
// once converted from EUC-JP as the fetches of the index forecast and the
// warnings do, and builds the cache lines the operations would write from
// what they gathered.
#include <algorithm>
#include <cstdint>
#include <string>

#include "CFileException.h"
#include "CKafunPage.h"
#include "CShisuPage.h"
#include "CWarningPage.h"
#include "DownloadedPage.h"

namespace {

void Scan(const std::string& path) {
  try {
    CShisuPage::PrefList prefs;
    CShisuPage::ScanPrefectures(path.c_str(), &prefs);
    CString areas;
    int count = 0;
    CShisuPage::ScanAreas(path.c_str(), 0, &areas, &count);
    CShisuPage::Forecast pages[CShisuPage::kKinds];
    size_t lines = SIZE_MAX;
    for (int k = 0; k < CShisuPage::kKinds; ++k) {
      CShisuPage::ScanForecast(path.c_str(), (CShisuPage::Kind)k, &pages[k]);
      lines = std::min(lines, pages[k].values.size());
      CShisuPage::IndexPath(prefs.paths.empty() ? CString() : prefs.paths[0], (CShisuPage::Kind)k);
    }
    lines = std::min(lines, pages[0].dates.size());
    for (size_t i = 0; i < lines; ++i) {
      CString line = pages[0].dates[i];
      for (const auto& page : pages) line += "," + page.values[i];
    }
  } catch (CFileException&) {
  }
  try {
    CWarningPage::AreaList list;
    CWarningPage::ScanAreaList(path.c_str(), &list);
    CString html;
    CWarningPage::CopyMainBlocks(path.c_str(), "style.test", &html);
  } catch (CFileException&) {
  }
  try {
    CString html;
    CKafunPage::Filter(path.c_str(), &html);
  } catch (CFileException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzpage::ScanDownloaded("data.html", data, size, fuzzpage::Conversion::FromEucJp, Scan);
  return 0;
}
