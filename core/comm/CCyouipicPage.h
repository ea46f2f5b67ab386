// The observation points of the tide-level graphs: the server's point script
// becomes CyouipicCmb1.cache, one "%d,%s,%s" line per point (running number,
// name, code), and the graph fetch looks a point's code up there. The code is
// the folder of the point's graphs on the server and goes into the request
// path, so only a plain name is taken as a code.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CCyouipicPage {
 public:
  struct PointList {
    CString text;  // the lines of CyouipicCmb1.cache
    int count = 0;
  };

  // Reads the script at `path`: every line with "pointList[idx++]" that
  // holds a point with a usable code gives one line. FALSE when the file
  // cannot be opened; a read error throws CFileException.
  static BOOL ScanPointList(const CString& path, PointList* list);
  // The name and code of the point on one script line:
  //   pointList[idx++] = new PointInfo("CODE", "NAME", ...
  // FALSE when the line holds none or its code is not usable.
  static BOOL ParsePoint(const CString& line, CString* name, CString* code);
  // A code that names one folder and nothing else: 1 to 32 ASCII letters,
  // digits, "_" or "-".
  static BOOL IsPointCode(const CString& code);
  // The code of the point numbered `number` in the list file at `path`: the
  // text after the second comma of the first line whose number matches.
  // Empty when the file or the line is missing. A read error throws
  // CFileException.
  static CString FindCode(const CString& path, int number);
};
