// The program's string: a byte string of CP932 (Shift_JIS) text with the
// behaviour of the class library the code was designed against.
//  - Positions and lengths count bytes.
//  - Find, ReverseFind, Replace, FindOneOf and the case changes never match or
//    change from the second byte of a double-byte character (0x5C can be the
//    trail byte of "表" or "ソ").
//  - Mid, Left and Right clamp their arguments instead of failing.
#pragma once
#include <cstdarg>
#include <string>

#include "WinTypes.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(const char* s, int len) : m_s(s ? std::string(s, len < 0 ? 0 : (size_t)len) : std::string()) {}
  explicit CString(char ch, int repeat = 1) : m_s(repeat > 0 ? (size_t)repeat : 0, ch) {}
  CString(const std::string& s) : m_s(s) {}
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }

  int GetLength() const { return (int)m_s.size(); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const { return m_s[(size_t)i]; }
  void SetAt(int i, char ch) { m_s[(size_t)i] = ch; }
  char operator[](int i) const { return m_s[(size_t)i]; }
  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  // Writable buffer of at least n bytes (plus the terminating NUL).
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  // Ends the direct writes: the length becomes newLength, or strlen when -1.
  void ReleaseBuffer(int newLength = -1);

  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_s + b); }
  friend CString operator+(char a, const CString& b) { return CString(std::string(1, a) + b.m_s); }

  // Byte-wise comparisons (strcmp order).
  int Compare(const char* s) const;
  // ASCII letters compared without case; other bytes as they are.
  int CompareNoCase(const char* s) const;
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
  friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
  friend bool operator>(const CString& a, const CString& b) { return a.m_s > b.m_s; }

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Position of the first match at or after `start` that begins on a character
  // boundary, or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  // Position of the last single-byte character ch, or -1.
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  // Replaces every non-overlapping match that begins on a character boundary;
  // returns how many were replaced.
  int Replace(const char* oldText, const char* newText);
  int Replace(char oldCh, char newCh);
  int Remove(char ch);
  int Insert(int index, const char* s);
  int Insert(int index, char ch);
  int Delete(int index, int count = 1);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  // Trim white space (space, tab, CR, LF, VT, FF), or the given bytes.
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim() { TrimRight(); return TrimLeft(); }
  CString& TrimLeft(char ch);
  CString& TrimRight(char ch);
  CString& TrimLeft(const char* set);
  CString& TrimRight(const char* set);

  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);

  // Byte position after the character that starts at pos (1 or 2 bytes on).
  int NextCharPos(int pos) const;
  // True when byte `pos` is the start of a character (not a trail byte).
  bool IsCharBoundary(int pos) const;

 private:
  std::string m_s;
};

// Formats like printf into a new string.
CString FormatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
