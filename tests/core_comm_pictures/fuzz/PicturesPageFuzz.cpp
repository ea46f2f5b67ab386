// Feeds the fuzzer's bytes, as a downloaded page, to the typhoon and weather
// map page scans, and checks what they hand on:
//  - the overview's cleaned information line keeps no selection box and no
//    button, and no cleaning ever lengthens a line;
//  - a name escaped for a request path holds only bytes a request line can
//    carry (no blank, no control character, nothing above 0x7E, no quote).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CFileException.h"
#include "CPicturePath.h"
#include "CSpasPage.h"
#include "CTyphoonPage.h"
#include "DownloadedPage.h"

namespace {

void CheckPath(const CString& escaped, bool segment) {
  for (int i = 0; i < escaped.GetLength(); ++i) {
    const unsigned char c = (unsigned char)escaped[i];
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '#') abort();
    if (segment && (c == '/' || c == '?')) abort();
  }
}

void CheckClean(const CString& line) {
  const CString overview = CTyphoonPage::CleanOverviewLine(line);
  if (overview.Find("<select ") >= 0 || overview.Find("<input") >= 0) abort();
  if (overview.GetLength() > line.GetLength()) abort();
  if (CTyphoonPage::CleanTyphoonLine(line).GetLength() > line.GetLength()) abort();
}

void Scan(const std::string& path) {
  try {
    CTyphoonPage::Index index;
    if (CTyphoonPage::ScanIndex(path.c_str(), &index)) {
      CTyphoonPage::CacheText(index);
      CTyphoonPage::OverviewFile(index);
      for (const auto& e : index.entries) CheckPath(CPicturePath::Segment(e.value), true);
    }
    std::vector<CString> lines;
    if (CTyphoonPage::ScanTyphoon(path.c_str(), &lines)) {
      CTyphoonPage::TyphoonFile(lines);
    }
    CSpasPage::Index maps;
    if (CSpasPage::Scan(path.c_str(), &maps))
      for (const CString& name : maps.names) CheckPath(CPicturePath::Reference(name), false);
  } catch (CFileException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzpage::ScanDownloaded("pictures.html", data, size, fuzzpage::Conversion::None, Scan);
  // The whole input as one line of markup and as one name.
  const CString text(std::string((const char*)data, size));
  CheckClean(text);
  CheckPath(CPicturePath::Segment(text), true);
  CheckPath(CPicturePath::Reference(text), false);
  return 0;
}
