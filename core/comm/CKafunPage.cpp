#include "CKafunPage.h"

#include "CLineCursor.h"
#include "CMarkerText.h"

const char* CKafunPage::RegionPath(int region) {
  static const char* const kPaths[kRegions] = {
      "/kafun/forecast.php?id=1&mode=area",  "/kafun/forecast.php?id=3&mode=area",
      "/kafun/forecast.php?id=16&mode=area", "/kafun/forecast.php?id=17&mode=area",
      "/kafun/forecast.php?id=9&mode=area",  "/kafun/forecast.php?id=22&mode=area",
      "/kafun/forecast.php?id=26&mode=area", "/kafun/forecast.php?id=32&mode=area",
      "/kafun/forecast.php?id=37&mode=area", "/kafun/forecast.php?id=41&mode=area",
  };
  return region >= 0 && region < kRegions ? kPaths[region] : nullptr;
}

BOOL CKafunPage::Filter(const CString& path, CString* html) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.Next()) {
    CString line = cur.Line();
    if (CMarkerText::Has(line, "<script src")) {
      // The script block: the line after its start is dropped unread, then
      // everything up to and including the next "</script>".
      *html += "<body id=\"yohou\">\n";
      cur.Next();
      cur.NextWith("</script>");
      continue;
    }
    if (CMarkerText::Has(line, "javascript:history.back()") || CMarkerText::Has(line, "<h1>")) continue;
    if (CMarkerText::Has(line, "<p class=\"summary\"")) line.Replace("<p class=\"summary\"", "<p");
    if (CMarkerText::Has(line, "<p id=\"source\"") || CMarkerText::Has(line, "<p id=\"link\"") ||
        CMarkerText::Has(line, "<p class=\"link"))
      continue;
    if (CMarkerText::Has(line, "</body>")) *html += "</div>\n";
    *html += line + "\n";
  }
  return TRUE;
}
