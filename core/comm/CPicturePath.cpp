#include "CPicturePath.h"

#include <cstring>

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

CString Escape(const CString& name, const char* kept) {
  static const char kHex[] = "0123456789ABCDEF";
  CString out;
  const int n = name.GetLength();
  for (int i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)name[i];
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    // Sub-delimiters, ":" and "@" are path characters of their own.
    const bool pathChar = c != 0 && std::strchr("!$&'()*+,;=:@", c) != nullptr;
    const bool escape = c == '%' && i + 2 < n && IsHex(name[i + 1]) && IsHex(name[i + 2]);
    if (unreserved || pathChar || escape || (c != 0 && std::strchr(kept, c) != nullptr)) {
      out += (char)c;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

CString CPicturePath::Segment(const CString& name) { return Escape(name, ""); }

CString CPicturePath::Reference(const CString& name) { return Escape(name, "/?"); }
