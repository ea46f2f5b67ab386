// Request paths built from names that a downloaded page gives (a typhoon's
// page name, a weather map's file name). Such a name goes into the request
// line, so every byte that a URI cannot hold as it stands (blanks, control
// characters such as a lone CR, quotes, non-ASCII bytes, a "%" that starts no
// escape) is written as %XX: the name can neither add header lines nor end
// the request line, whatever the page holds. Plain names stay as they are.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CPicturePath {
 public:
  // A name that stays one path segment: "/", "?" and "#" are escaped too.
  static CString Segment(const CString& name);
  // A relative reference of path and query: "/" and "?" stay, "#" is escaped.
  static CString Reference(const CString& name);
};
