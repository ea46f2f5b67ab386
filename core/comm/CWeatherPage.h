// The pages of the weekly forecast, read line by line from their Shift_JIS
// files and cut into the values of the cache files by fixed markers.
//  - The area list: one "%d,%s,%s.html" line per area code of 300 and above.
//  - The regional page: the announcement, the forecast lines of each area
//    (Weather1) and the overview text (Weather3).
//  - The weekly page: six columns of (up to) seven days (Weather2, always
//    seven lines).
// Texts use "\n" for the line ends that the text-mode cache writer turns
// into CR LF.
#pragma once
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CWeatherPage {
 public:
  enum { kWeekDays = 7 };
  // What a day of the weekly page without a value is written as.
  static constexpr const char* kNoValue = "--";

  struct AreaList {
    CString text;  // the lines of WeatherDlg.cache
    int count = 0;
  };
  struct Regional {
    CString announce;
    CString weather1;  // the text of Weather1.NN.cache
    CString weather3;  // the text of Weather3.NN.cache (each line ends in CR and "\n")
    BOOL hasOverview = FALSE;
  };
  struct Weekly {
    std::vector<CString> dates, weathers, probabilities, minimums, maximums, reliabilities;
    // Line i (0 to 6) of Weather2.NN.cache, without its line end; a day that
    // a column lacks is kNoValue there.
    CString Line(int i) const;
  };

  // Each reads the converted page at `path`: FALSE when it cannot be opened.
  // A read error throws CFileException.
  static BOOL ScanAreaList(const CString& path, AreaList* list);
  static BOOL ScanRegional(const CString& path, Regional* page);
  static BOOL ScanWeekly(const CString& path, Weekly* page);
};
