#include "CWarningPage.h"

#include "CLineCursor.h"
#include "CMarkerText.h"

namespace {

// Path and media of the three style sheets every saved block links.
const char* const kStyleSheets[][2] = {
    {"/images/weather/css/master-yahoo.css", "all"},
    {"/images/css/printexec.css", "print"},
    {"/images/weather/css/import.css", "screen,print"},
};

}  // namespace

BOOL CWarningPage::IsRequestPath(const CString& path) {
  if (path.IsEmpty() || path[0] != '/') return FALSE;
  for (int i = 0; i < path.GetLength(); ++i) {
    unsigned char c = (unsigned char)path[i];
    if (c <= 0x20 || c == 0x7F) return FALSE;
  }
  return TRUE;
}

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
    // The first link of the line: the path after "href=\"" up to the next
    // quote and ">", the name from there up to the next "</a>".
    const int start = CMarkerText::Start(line, "href=") + 6;
    const int quote = line.Find("\">", start);
    if (quote < 0) continue;
    CString link = line.Mid(start, quote - start);
    // The area's page is requested by the fetch: a link that is no plain
    // path is not listed.
    if (!IsRequestPath(link)) continue;
    const int close = line.Find("</a>", quote + 2);
    CString name = close < 0 ? CString() : line.Mid(quote + 2, close - quote - 2);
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
