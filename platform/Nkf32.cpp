#include "Nkf32.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FileSys.h"

namespace {

// Characters whose CP932 form iconv would give differently (or not at all):
// UTF-8 bytes and the CP932 bytes they become.
struct Special {
  const char* utf8;
  const char* cp932;
};
const Special kSpecials[] = {
    {"\xC2\xA5", "\x81\x8F"},      // yen sign: full-width yen, not the backslash byte
    {"\xC2\xA6", "\xFA\x55"},      // broken bar
    {"\xC2\xAF", "\x81\x50"},      // macron
    {"\xC2\xB8", "\x81\x43"},      // cedilla
    {"\xE2\x80\xBE", "\x81\x50"},  // overline: not the tilde byte
};

// Length of the special sequence at p, with its replacement, or 0.
size_t MatchSpecial(const unsigned char* p, size_t left, const char** out) {
  if (p[0] != 0xC2 && p[0] != 0xE2) return 0;
  for (const Special& s : kSpecials) {
    size_t n = strlen(s.utf8);
    if (n <= left && memcmp(p, s.utf8, n) == 0) {
      *out = s.cp932;
      return n;
    }
  }
  return 0;
}

// Length of a well-formed UTF-8 sequence starting at p, or 0.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  unsigned char c = p[0];
  size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                                     : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
  if (n == 0 || n > left) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 0;
  return n;
}

// Converts one run that holds no special character; what CP932 cannot hold,
// and bytes that are not UTF-8, are dropped.
void ConvertRun(iconv_t cd, const char* data, size_t len, std::string* out) {
  char* src = const_cast<char*>(data);
  size_t left = len;
  char buf[8192];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out->append(buf, (size_t)(dst - buf));
    if (r != (size_t)-1) break;
    if (errno == E2BIG) continue;
    // EILSEQ (unmappable or malformed) or EINVAL (cut off at the end).
    size_t skip = Utf8SequenceLength((const unsigned char*)src, left);
    if (skip == 0) skip = 1;
    src += skip;
    left -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

}  // namespace

namespace kv {

std::string NkfUtf8ToSjis(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == (iconv_t)-1) return out;
  const unsigned char* p = (const unsigned char*)utf8.data();
  size_t n = utf8.size();
  size_t runStart = 0;
  for (size_t i = 0; i < n; ++i) {
    const char* repl = nullptr;
    size_t len = MatchSpecial(p + i, n - i, &repl);
    if (len == 0) continue;
    ConvertRun(cd, utf8.data() + runStart, i - runStart, &out);
    out += repl;
    i += len - 1;
    runStart = i + 1;
  }
  ConvertRun(cd, utf8.data() + runStart, n - runStart, &out);
  iconv_close(cd);
  return out;
}

}  // namespace kv

int SetNkfOption(const char* option) {
  if (!option || option[0] != '-' || option[1] == '\0') return -1;
  // Output Shift_JIS from UTF-8 input is the one conversion there is, so the
  // option only has to name nothing else.
  for (const char* p = option + 1; *p; ++p)
    if (*p != 's' && *p != 'W') return -1;
  return 0;
}

BOOL NkfFileConvert2(const char* inPath, const char* outPath) {
  std::string in;
  if (!inPath || !outPath || !kv::ReadWholeFile(inPath, &in)) return FALSE;
  std::string out = kv::NkfUtf8ToSjis(in);
  FILE* f = kv::FOpen(outPath, "wb");
  if (!f) return FALSE;
  bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
  ok = fclose(f) == 0 && ok;
  return ok ? TRUE : FALSE;
}
