// The pages of the warnings and advisories, read line by line from their
// converted Shift_JIS files.
//  - The warnings index page: one "%d,%s：%s,%s" line per area link, with the
//    region heading it is listed under (WarningDlg1.cache).
//  - An area's warnings page: its main blocks, each saved as a small HTML
//    document with the site's three style sheets (Warning1.NN.cache.html),
//    without the gray tables and the history links.
// Texts use "\n" for the line ends that the text-mode cache writer turns into
// CR LF.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CWarningPage {
 public:
  struct AreaList {
    CString text;  // the lines of WarningDlg1.cache
    int count = 0;
  };

  // Each reads the converted page at `path`: FALSE when it cannot be opened.
  // A read error throws CFileException; what was gathered before it stays.
  static BOOL ScanAreaList(const CString& path, AreaList* list);
  // The main blocks of the page as HTML; the style sheets are addressed on
  // `styleHost`. Empty when the page has no main block.
  static BOOL CopyMainBlocks(const CString& path, const CString& styleHost, CString* html);
};
