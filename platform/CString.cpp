#include "CString.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Encoding.h"

namespace {

inline unsigned char U(char c) { return (unsigned char)c; }
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

bool InSet(char c, const char* set) {
  if (!set) return false;
  for (const char* p = set; *p; ++p)
    if (*p == c) return true;
  return false;
}

}  // namespace

char* CString::GetBuffer(int minLength) {
  if (minLength > (int)m_s.size()) m_s.resize((size_t)minLength);
  // One spare byte so a caller that writes exactly minLength bytes plus NUL
  // stays inside the buffer.
  m_s.reserve(m_s.size() + 1);
  return &m_s[0];
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(length < 0 ? 0 : (size_t)length);
  return &m_s[0];
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = (int)strnlen(m_s.c_str(), m_s.size());
  if (newLength > (int)m_s.size()) newLength = (int)m_s.size();
  m_s.resize((size_t)newLength);
}

int CString::Compare(const char* s) const { return strcmp(m_s.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const {
  const char* a = m_s.c_str();
  const char* b = s ? s : "";
  for (;; ++a, ++b) {
    unsigned char ca = U(AsciiLower(*a)), cb = U(AsciiLower(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

CString CString::Mid(int first) const { return Mid(first, GetLength() - first); }

CString CString::Mid(int first, int count) const {
  int len = GetLength();
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first > len) first = len;
  if ((long long)first + count > len) count = len - first;
  return CString(m_s.substr((size_t)first, (size_t)count));
}

CString CString::Left(int count) const {
  if (count < 0) count = 0;
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(0, (size_t)count));
}

CString CString::Right(int count) const {
  if (count < 0) count = 0;
  if (count >= GetLength()) return *this;
  return CString(m_s.substr(m_s.size() - (size_t)count));
}

CString CString::SpanIncluding(const char* set) const {
  size_t n = 0;
  while (n < m_s.size() && InSet(m_s[n], set)) ++n;
  return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(const char* set) const {
  size_t n = 0;
  while (n < m_s.size() && !InSet(m_s[n], set)) ++n;
  return CString(m_s.substr(0, n));
}

int CString::NextCharPos(int pos) const {
  if (pos < 0) return 0;
  if (pos >= GetLength()) return GetLength() + 1;
  if (kv::IsCp932Lead(U(m_s[(size_t)pos])) && pos + 1 < GetLength()) return pos + 2;
  return pos + 1;
}

bool CString::IsCharBoundary(int pos) const {
  if (pos <= 0) return pos == 0;
  if (pos > GetLength()) return false;
  int p = 0;
  while (p < pos) p = NextCharPos(p);
  return p == pos;
}

int CString::Find(char ch, int start) const {
  char s[2] = {ch, 0};
  return Find(s, start);
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  size_t n = strlen(sub);
  int len = GetLength();
  if (start < 0) start = 0;
  if (start > len) return -1;
  // Walk characters from the start of the text so a trail byte is never taken
  // for the start of a match.
  int p = 0;
  while (p < start) p = NextCharPos(p);
  for (; p + (int)n <= len; p = NextCharPos(p)) {
    if (m_s.compare((size_t)p, n, sub) == 0) return p;
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (int p = 0; p < GetLength(); p = NextCharPos(p)) {
    bool dbcs = kv::IsCp932Lead(U(m_s[(size_t)p])) && p + 1 < GetLength();
    if (!dbcs && m_s[(size_t)p] == ch) found = p;
  }
  return found;
}

int CString::FindOneOf(const char* set) const {
  for (int p = 0; p < GetLength(); p = NextCharPos(p)) {
    bool dbcs = kv::IsCp932Lead(U(m_s[(size_t)p])) && p + 1 < GetLength();
    if (!dbcs && InSet(m_s[(size_t)p], set)) return p;
  }
  return -1;
}

int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  size_t n = strlen(oldText);
  std::string repl = newText ? newText : "";
  std::string out;
  int count = 0;
  int len = GetLength();
  int p = 0;
  while (p < len) {
    if (p + (int)n <= len && m_s.compare((size_t)p, n, oldText) == 0) {
      out += repl;
      p += (int)n;
      ++count;
    } else {
      int q = NextCharPos(p);
      if (q > len) q = len;
      out.append(m_s, (size_t)p, (size_t)(q - p));
      p = q;
    }
  }
  if (count) m_s.swap(out);
  return count;
}

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (int p = 0; p < GetLength(); p = NextCharPos(p)) {
    bool dbcs = kv::IsCp932Lead(U(m_s[(size_t)p])) && p + 1 < GetLength();
    if (!dbcs && m_s[(size_t)p] == oldCh) {
      m_s[(size_t)p] = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Remove(char ch) {
  std::string out;
  int count = 0;
  for (int p = 0; p < GetLength();) {
    int q = NextCharPos(p);
    if (q > GetLength()) q = GetLength();
    if (q - p == 1 && m_s[(size_t)p] == ch) ++count;
    else out.append(m_s, (size_t)p, (size_t)(q - p));
    p = q;
  }
  m_s.swap(out);
  return count;
}

int CString::Insert(int index, const char* s) {
  if (index < 0) index = 0;
  if (index > GetLength()) index = GetLength();
  m_s.insert((size_t)index, s ? s : "");
  return GetLength();
}

int CString::Insert(int index, char ch) {
  char s[2] = {ch, 0};
  return Insert(index, s);
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) {
    if (index + count > GetLength()) count = GetLength() - index;
    m_s.erase((size_t)index, (size_t)count);
  }
  return GetLength();
}

CString& CString::MakeUpper() {
  for (int p = 0; p < GetLength(); p = NextCharPos(p))
    if (NextCharPos(p) == p + 1) m_s[(size_t)p] = AsciiUpper(m_s[(size_t)p]);
  return *this;
}

CString& CString::MakeLower() {
  for (int p = 0; p < GetLength(); p = NextCharPos(p))
    if (NextCharPos(p) == p + 1) m_s[(size_t)p] = AsciiLower(m_s[(size_t)p]);
  return *this;
}

CString& CString::MakeReverse() {
  // Reverse by characters so double-byte characters stay whole.
  std::string out;
  out.reserve(m_s.size());
  for (int p = 0; p < GetLength();) {
    int q = NextCharPos(p);
    if (q > GetLength()) q = GetLength();
    out.insert(0, m_s, (size_t)p, (size_t)(q - p));
    p = q;
  }
  m_s.swap(out);
  return *this;
}

CString& CString::TrimLeft() { return TrimLeft(" \t\r\n\v\f"); }
CString& CString::TrimRight() { return TrimRight(" \t\r\n\v\f"); }

CString& CString::TrimLeft(char ch) {
  char s[2] = {ch, 0};
  return TrimLeft(s);
}

CString& CString::TrimRight(char ch) {
  char s[2] = {ch, 0};
  return TrimRight(s);
}

CString& CString::TrimLeft(const char* set) {
  size_t n = 0;
  while (n < m_s.size() && InSet(m_s[n], set)) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimRight(const char* set) {
  // Only single-byte characters at the end are trimmed: a trail byte that
  // happens to equal a set byte belongs to its character.
  int keep = 0;
  for (int p = 0; p < GetLength();) {
    int q = NextCharPos(p);
    if (q > GetLength()) q = GetLength();
    if (!(q - p == 1 && InSet(m_s[(size_t)p], set))) keep = q;
    p = q;
  }
  m_s.resize((size_t)keep);
  return *this;
}

void CString::FormatV(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[512];
  int n = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
    return;
  }
  if ((size_t)n < sizeof small) {
    m_s.assign(small, (size_t)n);
    return;
  }
  std::vector<char> big((size_t)n + 1);
  vsnprintf(big.data(), big.size(), fmt, args);
  m_s.assign(big.data(), (size_t)n);
}

void CString::Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatV(fmt, ap);
  va_end(ap);
}

void CString::AppendFormat(const char* fmt, ...) {
  CString more;
  va_list ap;
  va_start(ap, fmt);
  more.FormatV(fmt, ap);
  va_end(ap);
  m_s += more.m_s;
}

CString FormatString(const char* fmt, ...) {
  CString s;
  va_list ap;
  va_start(ap, fmt);
  s.FormatV(fmt, ap);
  va_end(ap);
  return s;
}
