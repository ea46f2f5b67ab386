#include "CTyphoonPage.h"

#include "CLineCursor.h"
#include "CMarkerText.h"

namespace {

const char kInfoMarker[] = "class=\"typhoonInfo";
const char kStyleStart[] = "<style type=\"text/css\">";

// The eight head lines; a typhoon's block is placed absolutely.
CString HeadLines(BOOL typhoon) {
  CString head = "<html>\n<head>\n";
  head += kStyleStart;
  head += "\n";
  if (typhoon)
    head += ".typhoonInfo { font-size:100%;\tposition:absolute;\tclear:left;\tbackground-color:#E9ECF3;  border: "
            "2px outset #DADFEC;  padding: 0.2em 0.2em 0.2em 0.2em;}\n";
  else
    head += ".typhoonInfo { font-size:100%; clear:left; background-color:#E9ECF3;  border: 2px outset #DADFEC;  "
            "padding: 0.2em 0.2em 0.2em 0.2em;}\n";
  head += ".forecast { background-color:#E9ECF3;  border: 2px outset #DADFEC; overflow: auto; height: 23em; }\n";
  head += ".typhoonInfo table { border-collapse: collapse; width: 100%; }\n";
  head += "</style>\n</head>\n";
  return head;
}

// The options of one line of the selection box: each "value=" gives the
// quoted page name before the next ">" and the text from there up to "</".
void ReadOptions(CString line, std::vector<CTyphoonPage::Entry>* entries) {
  for (int at = line.Find("value="); at >= 0; at = line.Find("value=")) {
    line = line.Mid(at + 7);  // past the opening quote
    const int gt = line.Find('>');
    if (gt < 0) return;
    const int close = line.Find("</", gt + 1);
    if (close < 0) return;
    entries->push_back({CMarkerText::DropLast(line.Left(gt)), line.Mid(gt + 1, close - gt - 1)});
    line = line.Mid(close);
  }
}

}  // namespace

BOOL CTyphoonPage::ScanIndex(const CString& path, Index* index) {
  CLineCursor cursor;
  if (!cursor.Open(path)) return FALSE;
  if (cursor.NextWith("台風選択")) {
    while (cursor.Next()) {
      if (CMarkerText::Has(cursor.Line(), "</select>")) break;
      ReadOptions(cursor.Line(), &index->entries);
    }
  }
  cursor.Close();
  if (index->entries.empty()) return TRUE;
  if (!cursor.Open(path)) return FALSE;
  if (cursor.NextWith(kInfoMarker)) {
    index->hasInfo = TRUE;
    index->info = CleanOverviewLine(cursor.Line());
  }
  return TRUE;
}

BOOL CTyphoonPage::ScanTyphoon(const CString& path, std::vector<CString>* lines) {
  CLineCursor cursor;
  if (!cursor.Open(path)) return FALSE;
  while (cursor.NextWith(kInfoMarker)) lines->push_back(CleanTyphoonLine(cursor.Line()));
  return TRUE;
}

CString CTyphoonPage::CleanOverviewLine(CString line) {
  for (;;) {
    int at = line.Find("<select ");
    if (at >= 0) {
      const int end = line.Find("</select><br>", at);
      line = end < 0 ? line.Left(at) : line.Left(at) + line.Mid(end + 13);
      continue;
    }
    at = line.Find("<input");
    if (at < 0) return line;
    const int end = line.Find('>', at);
    line = end < 0 ? line.Left(at) : line.Left(at) + line.Mid(end + 1);
  }
}

CString CTyphoonPage::CleanTyphoonLine(const CString& line) {
  const int at = line.Find("<input type=");
  if (at < 0) return line;
  const int br = line.Find("<br>", at);
  return br < 0 ? line.Left(at) : line.Left(at) + line.Mid(br + 4);
}

CString CTyphoonPage::CacheText(const Index& index) {
  if (index.entries.empty()) return "index,発表無し\n";
  CString text;
  for (const Entry& e : index.entries) text += e.value + "," + e.text + "\n";
  return text;
}

CString CTyphoonPage::OverviewFile(const Index& index) {
  CString text = HeadLines(FALSE);
  if (index.hasInfo) text += index.info + "\n</html>\n";
  return text;
}

CString CTyphoonPage::TyphoonFile(const std::vector<CString>& lines) {
  CString text = HeadLines(TRUE);
  for (const CString& line : lines) text += line + "\n</html>\n";
  return text;
}
