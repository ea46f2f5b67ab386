// The pollen forecast page of one region, filtered line by line for the
// pollen page's browser view: the script block becomes the opening of the
// page's body, navigation (back links, the page title, source and link
// paragraphs) is dropped, the summary paragraph loses its class, and the body
// is closed with the division the script block opened.
// The page is read as it arrives, in Shift_JIS; the markers are ASCII.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CKafunPage {
 public:
  enum { kRegions = 10 };

  // The request path of region 0 to 9; nullptr for any other number.
  static const char* RegionPath(int region);
  // The filtered page ("\n" for line ends). FALSE when the file cannot be
  // opened; a read error throws CFileException.
  static BOOL Filter(const CString& path, CString* html);
};
