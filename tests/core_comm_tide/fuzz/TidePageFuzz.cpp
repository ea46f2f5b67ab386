// Feeds the fuzzer's bytes, as a downloaded page, to the tide table scan and
// to the point script scan, and each line to the day-line cut and the point
// parser. Checks what the readers of the caches rely on: a day line holds
// no line break and has its seven fields and the tail of commas after them
// (at least ten commas), and every point line of the script gives a point,
// so that the list keeps the script's positions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CCyosekiPage.h"
#include "CCyouipicPage.h"
#include "CFileException.h"
#include "DownloadedPage.h"

namespace {

int Commas(const CString& s) {
  int n = 0;
  for (int i = 0; i < s.GetLength(); ++i) n += s[i] == ',';
  return n;
}

void Scan(const std::string& path) {
  try {
    CCyosekiPage::Table table;
    CCyosekiPage::Scan(path.c_str(), &table);
    CCyouipicPage::PointList list;
    CCyouipicPage::ScanPointList(path.c_str(), &list);
    CCyouipicPage::FindCode(path.c_str(), 0);
  } catch (CFileException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzpage::ScanDownloaded("tide.html", data, size, fuzzpage::Conversion::None, Scan);
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    CString line(text.substr(start, end - start));
    CString day;
    if (CCyosekiPage::DayLine(line, &day)) {
      if (day.Find('\n') >= 0 || Commas(day) < 10) abort();
    }
    CString name, code;
    if (!CCyouipicPage::ParsePoint(line, &name, &code) != (line.Find("pointList[idx++]") < 0)) abort();
    start = end + 1;
  }
  return 0;
}
