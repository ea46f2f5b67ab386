// The observation points of the tide-level graphs: the server's point script
// becomes CyouipicCmb1.cache, one "%d,%s,%s" line per point (running number,
// name, code), and the graph fetch looks a point's code up there. The code is
// the folder of the point's graphs on the server and goes into the request
// path, so the graph fetch takes only a plain name as a code. The list keeps
// every point of the script in its place, whatever its code, so that stored
// positions keep naming the same points.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CCyouipicPage {
 public:
  struct PointList {
    CString text;  // the lines of CyouipicCmb1.cache
    int count = 0;
    int usable = 0;  // points whose code the graph fetch can use
  };

  // Reads the script at `path`: every line with "pointList[idx++]" gives
  // one line. FALSE when the file cannot be opened; a read error throws
  // CFileException.
  static BOOL ScanPointList(const CString& path, PointList* list);
  // The name and code of the point on one script line:
  //   pointList[idx++] = new PointInfo("CODE", "NAME", ...
  // FALSE when the line is no point line; name and code are empty where
  // their markers are missing.
  static BOOL ParsePoint(const CString& line, CString* name, CString* code);
  // A code that names one folder and nothing else: 1 to 32 ASCII letters,
  // digits, "_" or "-".
  static BOOL IsPointCode(const CString& code);
  // The code of the point numbered `number` in the list file at `path`: the
  // last field of the first line whose number matches (it has at least
  // three).
  // Empty when the file or the line is missing. A read error throws
  // CFileException.
  static CString FindCode(const CString& path, int number);
};
