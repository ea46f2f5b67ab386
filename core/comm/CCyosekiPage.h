// The tide table page of one port, read line by line from its Shift_JIS file
// and cut into the text of Kumovar.cache4: the datum line "KIJYUN=%d", then
// one comma-separated day line per table row (date, sunrise, sunset,
// moonrise, moonset, moon age, tide name, then up to four tide times with
// their heights, closed by the fixed tail of commas the readers count on).
// Texts use "\n" for the line ends that the text-mode cache writer turns into
// CR LF.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CCyosekiPage {
 public:
  enum { kMaxTides = 4 };

  struct Table {
    CString text;  // the lines of Kumovar.cache4
    int days = 0;  // day lines in `text`
    BOOL hasDatum = FALSE;
    int datum = 0;  // centimetres of the datum below mean water level
  };

  // Reads the page at `path`: FALSE when it cannot be opened. A read error
  // throws CFileException.
  static BOOL Scan(const CString& path, Table* table);
  // The day line (without line end) of one row text. FALSE when the row holds
  // no date cell, which is no day of the table (a page cut off after "<tr>").
  static BOOL DayLine(const CString& row, CString* line);
};
