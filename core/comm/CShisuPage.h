// The pages of the index forecast, read line by line from their converted
// Shift_JIS files and cut into the values of the cache files by fixed markers.
//  - The clothes-drying index page: the prefecture links (ShisuDlg1.cache).
//  - A prefecture page: the links of its areas (ShisuDlg2.cache).
//  - The four index pages of one area (clothes drying, umbrella, UV, starry
//    sky): today, tomorrow and the six days of the weekly table
//    (Shisu1.NN.cache); the clothes-drying page also gives the dates and the
//    announcement time.
// Texts use "\n" for the line ends that the text-mode cache writer turns into
// CR LF.
#pragma once
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CShisuPage {
 public:
  enum Kind { kClothdried, kUmbrella, kUv, kStarry, kKinds };
  // Entries of a complete forecast: today, tomorrow and six weekly days.
  enum { kDays = 8 };

  struct PrefList {
    CString text;                 // the lines of ShisuDlg1.cache
    std::vector<CString> paths;   // the page path of each prefecture
  };
  struct Forecast {
    std::vector<CString> dates;   // clothes-drying page only
    std::vector<CString> values;
    CString announce;             // clothes-drying page only
  };

  // Each reads the converted page at `path`: FALSE when it cannot be opened.
  // A read error throws CFileException; what was gathered before it stays.
  // Every link line of a list gives its entry, its path cut at another
  // attribute of the link tag (CLinkPath), so the stored indexes keep naming
  // the same places; a path that cannot be requested is refused when it is.
  static BOOL ScanPrefectures(const CString& path, PrefList* list);
  // Appends the "%d,%d,%s,%s" lines of prefecture `pref` to `text` and counts
  // them in `count`.
  static BOOL ScanAreas(const CString& path, int pref, CString* text, int* count);
  static BOOL ScanForecast(const CString& path, Kind kind, Forecast* page);

  // The page path of another index: the clothes-drying folder of the area
  // path replaced by the index's own.
  static CString IndexPath(const CString& clothdriedPath, Kind kind);
};
