// The weather-chart index page, read line by line as received (its markers
// are plain ASCII): the script lines "ANIMA[k].src = '...';" name the map
// pictures, relative to the folder of the index page, and "WCDate[k] = '...';"
// give the issue date of map k + 1. A line gives only the first marker of the
// order ANIMA[0], WCDate[0], ANIMA[1], ... WCDate[6]. The map names are kept
// in the order of the lines, whatever index they carry.
#pragma once
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CSpasPage {
 public:
  enum { kMaps = 7 };

  struct Index {
    std::vector<CString> names;  // map picture names in line order
    CString dates[kMaps];        // one blank where the page gives none
    Index() {
      for (CString& d : dates) d = " ";
    }
  };

  // Reads the page at `path`: FALSE when it cannot be opened. A read error
  // throws CFileException.
  static BOOL Scan(const CString& path, Index* index);
  // The quoted value after a marker on its line: from one byte after the end
  // of the marker up to one byte before the first ";" that follows. Empty
  // when no ";" follows.
  static CString Value(const CString& line, int markerEnd);
};
