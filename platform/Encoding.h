// Conversions at the two Unicode borders of the program: the Qt border and the
// OS border for paths. Everything inside is CP932 (Shift_JIS) bytes.
#pragma once
#include <string>

namespace kv {

// CP932 bytes to UTF-8. Bytes that do not decode become U+FFFD, so a damaged
// text never stops a conversion.
std::string Cp932ToUtf8(const std::string& cp932);
// UTF-8 to CP932. Characters CP932 cannot hold become '?'.
std::string Utf8ToCp932(const std::string& utf8);

// Lead byte of a CP932 double-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool IsCp932Lead(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace kv
