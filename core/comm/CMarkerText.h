// Cutting values out of one line of a downloaded page by fixed markers.
// The line is Shift_JIS text; a search never matches from the second byte of
// a double-byte character, and positions and lengths count bytes.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CMarkerText {
 public:
  // TRUE when the marker occurs in the line.
  static BOOL Has(const CString& line, const char* marker);
  // Position of the first occurrence of the marker, or -1.
  static int Start(const CString& line, const char* marker);
  // Position just past the first occurrence of the marker, or -1.
  static int End(const CString& line, const char* marker);
  // The text from just after the first occurrence of a up to, not including,
  // the first occurrence of b in the line. Empty when either is missing or
  // when b comes first.
  static CString Between(const CString& line, const char* a, const char* b);
  // The text from byte `start` up to the first occurrence of b in the line.
  // Empty when b is missing, or when b or the line ends before `start`.
  static CString UpTo(const CString& line, int start, const char* b);
  // The line without its last byte (empty stays empty).
  static CString DropLast(const CString& text);
};
