// Base64 (alphabet A-Z, a-z, 0-9, "+", "/", pad "="; no line breaks) for the
// Basic credentials of the HTTP client and the MIME attachments.
#pragma once
#include "CabloExport.h"

class CABLO_API CIFunc {
 public:
  CIFunc() {}
  ~CIFunc() {}

  // encode nonzero: characters for length bytes, 4 * ceil(length / 3);
  // encode 0: bytes for length characters, (length / 4) * 3.
  static long ConvertBASE64Size(int encode, long length);
  // encode nonzero: the alphabet character of value 0-63, "=" for any other;
  // encode 0: the value of an alphabet character, 0 for any other ("=" too).
  static unsigned char GetConvertBase64Char(int encode, unsigned char value);
  // encode nonzero: data (dataLength bytes) into text; 0 when textLength is
  // below the encoded size, else writes that many characters (no NUL), sets
  // textLength to it and returns 1.
  // encode 0: text (textLength characters) into data, group by group of four
  // (characters after the last full group are ignored); 0 when dataLength is
  // below (textLength / 4) * 3, else sets dataLength to the decoded size, less
  // the pad of the last group, and returns 1.
  static int ConvertBASE64(int encode, unsigned char* data, long& dataLength, char* text, long& textLength);
};
