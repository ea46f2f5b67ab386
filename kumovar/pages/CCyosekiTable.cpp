#include "CCyosekiTable.h"

#include <cstdlib>

namespace {

const char kDatumMarker[] = "KIJYUN=";
const char kCsvHeading[] = "日付,日出,日入,月出,月入,月齢,潮名,時刻,潮高,時刻,潮高,時刻,潮高,時刻,潮高";

std::vector<CString> SplitAtCommas(const CString& line) {
  std::vector<CString> parts;
  int start = 0;
  for (;;) {
    int comma = line.Find(',', start);
    if (comma < 0) {
      parts.push_back(line.Mid(start));
      return parts;
    }
    parts.push_back(line.Mid(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

bool CCyosekiTable::IsDatumLine(const CString& line) { return line.Find(kDatumMarker) >= 0; }

int CCyosekiTable::DatumOf(const CString& line) { return std::atoi(line.Mid(7)); }

bool CCyosekiTable::ParseDay(const CString& line, Day& day) {
  day = Day();
  const std::vector<CString> f = SplitAtCommas(line);
  // Field i is followed by a comma when i < commas.
  const size_t commas = f.size() - 1;
  if (commas == 0) return false;
  day.fields = (int)(commas < 7 ? commas : 7);
  for (int i = 0; i < day.fields; ++i) day.text[i] = f[(size_t)i];
  if (commas <= 7) return true;
  size_t at = 7;
  for (int k = 0; k < 4 && at < commas; ++k) {
    if (f[at].IsEmpty()) {
      at += 2;  // an empty tide: its time and height fields
      continue;
    }
    const bool last = k == 3;
    if (!last && at + 1 >= commas) break;  // no comma after the height
    day.tides[k].shown = true;
    day.tides[k].time = f[at];
    day.tides[k].height = std::atoi(f[at + 1]);
    at += 2;
  }
  return true;
}

long long CCyosekiTable::HeightIn(int height, int datum, int mode) {
  // In 64 bits, so that no pair of stored numbers can overflow.
  return mode == kModeRelative ? (long long)height - datum : height;
}

CString CCyosekiTable::Cell(const Tide& tide, int datum, int mode) {
  CString cell;
  if (tide.shown) cell.Format("%s（%3lld）", tide.time.GetString(), HeightIn(tide.height, datum, mode));
  return cell;
}

int CCyosekiTable::MoonPicture(const CString& age) {
  return std::atoi(age);
}

const char* CCyosekiTable::ModeText(int mode) {
  return mode == kModeRelative ? "基準面との相対値で潮高を表示する" : "データをそのまま表示する";
}

std::vector<CString> CCyosekiTable::CsvLines(const std::vector<CString>& cacheLines, int mode) {
  std::vector<CString> out;
  size_t first = 0;
  while (first < cacheLines.size() && cacheLines[first].IsEmpty()) ++first;
  int datum = 0;
  if (first < cacheLines.size() && IsDatumLine(cacheLines[first])) {
    datum = DatumOf(cacheLines[first]);
    CString line;
    line.Format("潮高の基準面：平均水面下 %d cm %s", datum, ModeText(mode));
    out.push_back(line);
    ++first;
  }
  out.push_back(kCsvHeading);
  for (size_t i = first; i < cacheLines.size(); ++i) {
    Day day;
    if (cacheLines[i].IsEmpty() || !ParseDay(cacheLines[i], day)) continue;
    CString line = day.text[0];
    for (int f = 1; f < 7; ++f) line += "," + day.text[f];
    for (const Tide& t : day.tides) {
      if (!t.shown) {
        line += ",,";
        continue;
      }
      CString height;
      height.Format("%lld", HeightIn(t.height, datum, mode));
      line += "," + t.time + "," + height;
    }
    out.push_back(line);
  }
  return out;
}
