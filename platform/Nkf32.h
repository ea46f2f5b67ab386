// The kanji file converter the fetch operations call on downloaded pages:
// SetNkfOption chooses the conversion, NkfFileConvert2 converts one file into
// another. The conversion offered is UTF-8 in, Shift_JIS (CP932) out
// (option "-sW"), done through iconv with these rules:
//  - It never stops: a character CP932 cannot hold is dropped, and so is a
//    byte that is not part of a valid UTF-8 sequence; the rest goes on.
//  - Where Unicode and CP932 disagree the usual Japanese choices hold: the wave
//    dash and the full-width tilde both become 0x8160, the minus sign and the
//    full-width hyphen-minus 0x817C, the yen sign the full-width yen 0x818F
//    (never the backslash byte), the overline and the macron 0x8150, the cedilla
//    0x8143, the broken bar 0xFA55.
//  - A byte order mark is dropped.
//  - Line ends and every other byte of the line structure stay as they are.
// Half-width katakana stay half-width: CP932 holds them, so the text is kept.
#pragma once
#include <string>

#include "WinTypes.h"

// Parses an option text made of "-" and the letters 's' (Shift_JIS output)
// and 'W' (UTF-8 input), e.g. "-sW". Returns 0, or -1 for an option text
// with anything else (the previous option then stays in force).
int SetNkfOption(const char* option);
// Converts the file at inPath (CP932 path) into outPath with the option in
// force. FALSE when the input cannot be read or the output cannot be written;
// the output is then not created (or left empty when writing failed midway).
BOOL NkfFileConvert2(const char* inPath, const char* outPath);

namespace kv {
// The same conversion on bytes in memory.
std::string NkfUtf8ToSjis(const std::string& utf8);
}  // namespace kv
