#include "CWarningPage.h"

#include "CLineCursor.h"
#include "CLinkPath.h"
#include "CMarkerText.h"

namespace {

// Path and media of the three style sheets every saved block links.
const char* const kStyleSheets[][2] = {
    {"/images/weather/css/master-yahoo.css", "all"},
    {"/images/css/printexec.css", "print"},
    {"/images/weather/css/import.css", "screen,print"},
};

}  // namespace

BOOL CWarningPage::ScanAreaList(const CString& path, AreaList* list) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  if (!cur.NextWith("Local_Link")) return TRUE;
  CString heading;
  while (cur.Next()) {
    const CString& line = cur.Line();
    if (CMarkerText::Has(line, "/Local_Link")) break;
    if (CMarkerText::Has(line, "<td nowrap"))
      heading = CMarkerText::UpTo(line, CMarkerText::End(line, "right>"), "</td>");
    if (!CMarkerText::Has(line, "<td") || !CMarkerText::Has(line, "href=")) continue;
    // The first link of the line gives the entry, whatever it names: the
    // path after "href=\"" up to the quote and ">" that close the tag, cut
    // at another attribute; the name from there up to the next "</a>". A
    // link that names nothing requestable keeps its place in the list (its
    // fetch is refused), so every later area keeps its index.
    int close = -1;
    const CString link = CLinkPath::Target(line, CMarkerText::Start(line, "href=") + 6, &close);
    const int end = close < 0 ? -1 : line.Find("</a>", close + 2);
    const CString name = end < 0 ? CString() : line.Mid(close + 2, end - close - 2);
    list->text.AppendFormat("%d,%s：%s,%s\n", list->count, heading.GetString(), name.GetString(), link.GetString());
    ++list->count;
  }
  return TRUE;
}

BOOL CWarningPage::CopyMainBlocks(const CString& path, const CString& styleHost, CString* html) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.NextWith("main start")) {
    *html += "<html>\n";
    for (const auto& sheet : kStyleSheets)
      html->AppendFormat("<link rel=\"stylesheet\" type=\"text/css\" href=\"http://%s%s\" media=\"%s\">\n",
                         styleHost.GetString(), sheet[0], sheet[1]);
    *html += cur.Line() + "\n";
    for (;;) {
      if (!cur.Next()) {
        *html += "</html>\n";
        return TRUE;
      }
      const CString& line = cur.Line();
      if (CMarkerText::Has(line, "yjw_bg_gray")) {
        cur.NextWith("</table>");
        continue;
      }
      if (CMarkerText::Has(line, "履歴")) continue;
      if (CMarkerText::Has(line, "<!---/main end--->")) {
        *html += "</html>\n";
        break;
      }
      *html += line + "\n";
    }
  }
  return TRUE;
}
