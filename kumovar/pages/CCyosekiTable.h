// The lines of the tide table cache (Kumovar.cache4) as the tide page reads
// them: an optional datum line "KIJYUN=95", then one day per line:
//   date,sunrise,sunset,moonrise,moonset,moon age,tide name,time,height,...
// with up to four time/height pairs (a day with fewer tides ends in empty
// fields). Heights are shown either as stored or less the datum.
#pragma once
#include <vector>

#include "CString.h"

class CCyosekiTable {
 public:
  // Datum modes (CYOSEKI_TAB/ComboIndex2).
  enum : int { kModeRelative = 0, kModeAsIs = 1 };

  struct Tide {
    bool shown = false;
    CString time;
    int height = 0;
  };
  struct Day {
    // The text fields taken (0 to 7): date, sunrise, sunset, moonrise,
    // moonset, moon age, tide name. A field counts only when a comma
    // follows it, so a line cut short fills the columns it reaches.
    int fields = 0;
    CString text[7];
    Tide tides[4];
  };

  // A line holding "KIJYUN=" gives the datum: the number after its first
  // seven characters.
  static bool IsDatumLine(const CString& line);
  static int DatumOf(const CString& line);

  // Cuts a line at its commas. FALSE for a line without a comma (no day).
  // A tide whose time field is empty is missing (its time and height are
  // passed over); tides 1 to 3 count only with a comma after the height,
  // the fourth takes its height from the rest of the line.
  static bool ParseDay(const CString& line, Day& day);

  // The height shown in a mode: less the datum in the relative mode.
  static long long HeightIn(int height, int datum, int mode);
  // A tide's list cell, "03:00（ 57）"; empty for a missing tide.
  static CString Cell(const Tide& tide, int datum, int mode);
  // The moon age field's picture: its whole-number part (29.6 gives 29).
  static int MoonPicture(const CString& age);

  // The datum mode's text, as the mode list and the CSV show it.
  static const char* ModeText(int mode);
  // The CSV lines (without line ends) of the cache's lines: the datum line
  // when the first non-empty line is one, the heading, one line of 15
  // fields per day.
  static std::vector<CString> CsvLines(const std::vector<CString>& cacheLines, int mode);
};
