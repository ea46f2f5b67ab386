// The header values of the mail the send dialog writes that need more than
// the settings' text: the subject in the form Japanese mail carries it, and
// the date with the real offset of the local time.
#pragma once
#include <ctime>

#include "CString.h"

class CMailHeader {
 public:
  // A subject of printable ASCII alone as it stands. Any other (Shift_JIS)
  // as RFC 2047 encoded words in ISO-2022-JP with base64,
  // "=?ISO-2022-JP?B?...?=": each word at most 75 characters, holding whole
  // characters and ending in the ASCII set, the words after the first on
  // continuation lines. A half-width katakana goes out full-width, as
  // ISO-2022-JP has it.
  static CString Subject(const CString& sjis);
  // The C library's fixed form of the local time (weekday, month, day,
  // hh:mm:ss, year), then the offset of that local time from UTC as
  // "+hhmm" or "-hhmm" ("+0900" in Japan, "+0000" on a machine set to UTC).
  static CString Date(time_t when);
};
