#include "Encoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace kv {
namespace {

// The conversion descriptors of a thread, opened at its first conversion each
// way and kept: opening one costs more than converting a label. Each
// conversion starts from the initial state and ends there.
class Converters {
 public:
  ~Converters() {
    for (Slot& s : m_slots)
      if (s.cd != (iconv_t)-1) iconv_close(s.cd);
  }
  // The descriptor from `from` to `to`, (iconv_t)-1 when there is none.
  iconv_t For(const char* to, const char* from) {
    for (Slot& s : m_slots)
      if (s.to && std::strcmp(s.to, to) == 0 && std::strcmp(s.from, from) == 0) return s.cd;
    for (Slot& s : m_slots)
      if (!s.to) {
        s = {to, from, iconv_open(to, from)};
        return s.cd;
      }
    return (iconv_t)-1;
  }

 private:
  struct Slot {
    const char* to = nullptr;  // names with static storage: the constants below
    const char* from = nullptr;
    iconv_t cd = (iconv_t)-1;
  };
  Slot m_slots[2];  // CP932 to UTF-8 and back
};

// Converts with iconv, replacing what cannot be converted by `bad` and going on
// one input byte later (or one character later for a valid but unmappable one).
std::string Convert(const char* to, const char* from, const std::string& in, const std::string& bad) {
  thread_local Converters converters;
  iconv_t cd = converters.For(to, from);
  if (cd == (iconv_t)-1) return in;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(in.size() * 2 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[4096];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == (size_t)-1) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip one byte, or a whole double-byte character
      // when the input is CP932 and the byte is a lead byte.
      size_t skip = 1;
      unsigned char c = (unsigned char)*src;
      if (std::string(from) == "CP932") {
        if (srcLeft >= 2 && IsCp932Lead(c)) skip = 2;
      } else if (c >= 0xC0) {
        // A UTF-8 sequence that CP932 cannot hold: skip the whole character.
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        size_t n = 1;
        while (n < skip && n < srcLeft && ((unsigned char)src[n] & 0xC0) == 0x80) ++n;
        skip = n;
      }
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      out += bad;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* dst = buf;
  size_t dstLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buf, dst - buf);
  return out;
}

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& cp932) {
  // ASCII reads the same in both; most paths and settings are ASCII.
  if (IsAscii(cp932)) return cp932;
  return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD");
}

std::string Utf8ToCp932(const std::string& utf8) {
  if (IsAscii(utf8)) return utf8;
  return Convert("CP932", "UTF-8", utf8, "?");
}

}  // namespace kv
