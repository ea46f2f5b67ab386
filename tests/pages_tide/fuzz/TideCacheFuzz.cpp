// Feeds arbitrary bytes, cut into lines, to the tide table cache reader: no
// crash, no undefined behaviour, and every day of the CSV has 15 fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CCyosekiTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<CString> lines;
  CString line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line = CString();
    } else if (data[i] != '\0') {
      line += (char)data[i];
    }
  }
  lines.push_back(line);
  int datum = 0;
  for (const CString& l : lines) {
    if (CCyosekiTable::IsDatumLine(l)) datum = CCyosekiTable::DatumOf(l);
    CCyosekiTable::Day day;
    if (!CCyosekiTable::ParseDay(l, day)) continue;
    (void)CCyosekiTable::MoonPicture(day.text[5]);
    for (const CCyosekiTable::Tide& t : day.tides)
      for (int mode = 0; mode < 2; ++mode) (void)CCyosekiTable::Cell(t, datum, mode);
  }
  for (int mode = 0; mode < 2; ++mode) {
    std::vector<CString> csv = CCyosekiTable::CsvLines(lines, mode);
    // The datum line, when there is one, has no comma; the heading follows.
    bool datumLine = !csv.empty() && csv[0].Find(',') < 0;
    for (size_t i = datumLine ? 2 : 1; i < csv.size(); ++i) {
      // Commas as the reader sees them: never the second byte of a
      // double-byte character.
      int commas = 0;
      for (int at = csv[i].Find(','); at >= 0; at = csv[i].Find(',', at + 1)) ++commas;
      if (commas != 14) std::abort();
    }
  }
  return 0;
}
