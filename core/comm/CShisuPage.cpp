#include "CShisuPage.h"

#include "CLineCursor.h"
#include "CLinkPath.h"
#include "CMarkerText.h"

namespace {

const char* const kWeeklyHeadings[CShisuPage::kKinds] = {"週間の洗濯指数", "週間の傘指数", "週間の紫外線指数",
                                                         "週間の星空指数"};
const char* const kFolders[CShisuPage::kKinds] = {"/weather/jp/expo/clothdried/", "/weather/jp/expo/umbrella/",
                                                  "/weather/jp/expo/uv/", "/weather/jp/expo/starry/"};
const int kWeeklyDays = 6;

// The text from `skip` bytes after the start of `tag` up to the first `close`
// of the line; empty when the tag or the close is missing.
CString ValueIn(const CString& line, const char* tag, int skip, const char* close) {
  int start = CMarkerText::Start(line, tag);
  if (start < 0) return CString();
  return CMarkerText::UpTo(line, start + skip, close);
}

// Reads n lines; FALSE when the file ends first.
BOOL Advance(CLineCursor& cur, int n) {
  for (int i = 0; i < n; ++i)
    if (!cur.Next()) return FALSE;
  return TRUE;
}

// The first link of a list line: the path after "href=\"" up to the quote
// and ">", the name after them up to "</a>".
void Link(const CString& line, CString* path, CString* name) {
  int close = -1;
  *path = CLinkPath::Target(line, CMarkerText::Start(line, "href=") + 6, &close);
  *name = CMarkerText::UpTo(line, CMarkerText::End(line, "\">"), "</a>");
}

CString WithoutBr(CString text) {
  text.Replace("<br>", "");
  return text;
}

// Today's or tomorrow's block, from the marker line. Reading stops on the
// line that held the value; an entry is added only when its line was read.
void ScanDay(CLineCursor& cur, CShisuPage::Kind kind, CShisuPage::Forecast* page) {
  switch (kind) {
    case CShisuPage::kClothdried:
      if (!Advance(cur, 6)) return;
      page->dates.push_back(ValueIn(cur.Line(), "<b>", 3, "</b>"));
      if (!Advance(cur, 7)) return;
      page->values.push_back(ValueIn(cur.Line(), "<b>", 9, "</b>"));
      break;
    case CShisuPage::kUv:
      if (!cur.NextWith("<small>") || !Advance(cur, 2)) return;
      page->values.push_back(WithoutBr(ValueIn(cur.Line(), "<b>", 3, "</b>")));
      break;
    default:  // umbrella, starry sky: the line "<b>指数：NN</b>"
      if (!cur.NextWith("指数：")) return;
      page->values.push_back(ValueIn(cur.Line(), "<b>", 9, "</b>"));
      break;
  }
}

// The weekly table, from its heading line.
void ScanWeekly(CLineCursor& cur, CShisuPage::Kind kind, CShisuPage::Forecast* page) {
  if (kind == CShisuPage::kClothdried) {
    while (cur.Next()) {
      const CString& line = cur.Line();
      if (CMarkerText::Has(line, "<small>") && CMarkerText::Has(line, "発表"))
        page->announce = CMarkerText::UpTo(line, CMarkerText::End(line, "<small>"), "発表");
      if (CMarkerText::Has(line, "<small>日付")) break;
    }
    for (int i = 0; i < kWeeklyDays && cur.Next(); ++i) {
      const CString& line = cur.Line();
      CString date = CMarkerText::UpTo(line, CMarkerText::End(line, "<small>"), "<br>") +
                     CMarkerText::UpTo(line, CMarkerText::End(line, "<br>"), "</small>");
      date.Replace("（", "(");
      date.Replace("）", ")");
      page->dates.push_back(date);
    }
  }
  cur.NextWith("<small>指数");
  for (int i = 0; i < kWeeklyDays && Advance(cur, 3); ++i) {
    const CString& line = cur.Line();
    if (kind == CShisuPage::kUv) page->values.push_back(WithoutBr(ValueIn(line, "<small>", 7, "</small>")));
    else page->values.push_back(ValueIn(line, "<small>", CMarkerText::Has(line, "指数") ? 13 : 7, "</small>"));
  }
}

}  // namespace

CString CShisuPage::IndexPath(const CString& clothdriedPath, Kind kind) {
  CString path = clothdriedPath;
  if (kind != kClothdried) path.Replace(kFolders[kClothdried], kFolders[kind]);
  return path;
}

BOOL CShisuPage::ScanPrefectures(const CString& path, PrefList* list) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  if (!cur.NextWith("各地の洗濯指数")) return TRUE;
  while (cur.Next()) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, "/Local_Link")) break;
    if (!CMarkerText::Has(line, "<dd>") || !CMarkerText::Has(line, "href=")) continue;
    CString link, name;
    Link(line, &link, &name);
    if (link.Right(1) != "/") link += "/";
    list->text.AppendFormat("%d,%s,%s\n", (int)list->paths.size(), name.GetString(), link.GetString());
    list->paths.push_back(link);
  }
  return TRUE;
}

BOOL CShisuPage::ScanAreas(const CString& path, int pref, CString* text, int* count) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  if (!cur.NextWith("各地の洗濯指数")) return TRUE;
  while (cur.Next()) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, "/Local_Link")) break;
    if (!CMarkerText::Has(line, "<li>") || !CMarkerText::Has(line, "href=")) continue;
    CString link, name;
    Link(line, &link, &name);
    text->AppendFormat("%d,%d,%s,%s\n", pref, *count, name.GetString(), link.GetString());
    ++*count;
  }
  return TRUE;
}

BOOL CShisuPage::ScanForecast(const CString& path, Kind kind, Forecast* page) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.Next()) {
    if (CMarkerText::Has(cur.Line(), "<!---Today--->") || CMarkerText::Has(cur.Line(), "<!---Tomorrow--->"))
      ScanDay(cur, kind, page);
    // After a day block the heading is looked for on the line it stopped at.
    if (CMarkerText::Has(cur.Line(), kWeeklyHeadings[kind])) ScanWeekly(cur, kind, page);
  }
  return TRUE;
}
