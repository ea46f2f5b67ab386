#include "CCyosekiPage.h"

#include <cstdlib>

#include "CLineCursor.h"
#include "CMarkerText.h"

namespace {

// The row text as it is cut from the left, cell by cell. A value whose
// marker is missing is empty; it is never taken from a neighbouring cell.
class RowCursor {
 public:
  explicit RowCursor(const CString& row) : m_row(row) {}

  // The text from `offset` bytes after the start of `marker` up to the first
  // "</td>"; the row then starts after that "</td>" (it is used up when there
  // is none).
  CString Cell(const char* marker, int offset) {
    int start = m_row.Find(marker);
    int stop = m_row.Find("</td>");
    CString value;
    if (start >= 0 && stop >= start + offset) value = m_row.Mid(start + offset, stop - start - offset);
    m_row = stop >= 0 ? m_row.Mid(stop + 5) : CString();
    return value;
  }

  // The five bytes of a time that start 8 bytes after the start of "center";
  // the row then starts `cutAt` bytes after it.
  CString MoonTime(int cutAt) {
    int start = m_row.Find("center");
    if (start < 0) return CString();
    CString value = m_row.Mid(start + 8, 5);
    m_row = m_row.Mid(start + cutAt);
    return value;
  }

  // One tide: its time cell (marked by nowrap and a closing quote) and its
  // height cell, which ends in an upper-case "</TD>". FALSE when either is
  // missing: the tides of the day end there.
  BOOL Tide(CString* time, int* height) {
    int mark = m_row.Find("nowrap\">");
    if (mark < 0) return FALSE;
    CString rest = m_row.Mid(mark);
    int stop = rest.Find("</td>");
    if (stop < 8) return FALSE;
    CString t = rest.Mid(8, stop - 8);
    rest = rest.Mid(stop + 5);
    int right = rest.Find("right");
    int end = rest.Find("</TD>");
    if (right < 0 || end < right + 7) return FALSE;
    *time = t;
    *height = atoi(rest.Mid(right + 7, end - right - 7));
    m_row = rest.Mid(end + 5);
    return TRUE;
  }

 private:
  CString m_row;
};

// The page gives the weekday in English; the cache in Japanese.
void ReplaceWeekdays(CString& date) {
  static const char* const kDays[7][2] = {{"Mon", "月"}, {"Tue", "火"}, {"Wed", "水"}, {"Thu", "木"},
                                          {"Fri", "金"}, {"Sat", "土"}, {"Sun", "日"}};
  for (const auto& d : kDays) date.Replace(d[0], d[1]);
}

}  // namespace

BOOL CCyosekiPage::DayLine(const CString& row, CString* line) {
  if (!CMarkerText::Has(row, "<td nowrap")) return FALSE;
  RowCursor r(row);
  CString date = r.Cell("<td nowrap", 20);
  ReplaceWeekdays(date);
  CString out = date + ",";
  out += r.Cell("align", 15) + ",";  // sunrise
  out += r.Cell("align", 15) + ",";  // sunset
  out += r.MoonTime(13) + ",";       // moonrise
  out += r.MoonTime(18) + ",";       // moonset
  out += r.Cell("center", 8) + ",";  // moon age
  out += r.Cell("align", 15) + ",";  // tide name

  // A day with fewer than four tides ends in the tail of commas that the
  // readers of the cache count on (a missing first tide: three commas).
  static const char* const kTails[kMaxTides] = {",,,", ",,", ",", ""};
  for (int n = 0; n < kMaxTides; ++n) {
    CString time;
    int height = 0;
    if (!r.Tide(&time, &height)) {
      out += kTails[n];
      break;
    }
    out.AppendFormat(n < kMaxTides - 1 ? "%s,%d," : "%s,%d", time.GetString(), height);
  }
  *line = out;
  return TRUE;
}

BOOL CCyosekiPage::Scan(const CString& path, Table* table) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;

  // The datum: "平均水面下" followed by the number of centimetres.
  if (!cur.NextWith("平均水面下")) return TRUE;
  const CString& datumLine = cur.Line();
  table->datum = atoi(CMarkerText::UpTo(datumLine, CMarkerText::End(datumLine, "平均水面下"), "cm"));
  table->hasDatum = TRUE;
  table->text.AppendFormat("KIJYUN=%d\n", table->datum);

  // The table: its first line after "<table" is the heading; then each "<tr>"
  // line is followed by the row text of one day.
  if (!cur.NextWith("<table")) return TRUE;
  cur.Next();
  while (cur.Next()) {
    if (!CMarkerText::Has(cur.Line(), "<tr>")) continue;
    CString row;
    if (cur.Next()) row = cur.Line();
    CString line;
    if (!DayLine(row, &line)) continue;
    table->text += line + "\n";
    ++table->days;
  }
  return TRUE;
}
