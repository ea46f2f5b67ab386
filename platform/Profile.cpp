#include "Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Encoding.h"
#include "FileSys.h"
#include "WinError.h"

namespace {

struct Line {
  size_t start;  // first byte
  size_t end;    // end of the text, before its line end
  size_t next;   // first byte of the following line
  bool hasEol;
};

// Lines end in CR LF, LF or CR alone (a file from an old editor), as Windows
// reads them.
std::vector<Line> SplitLines(const std::string& s) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t eol = s.find_first_of("\r\n", pos);
    Line l;
    l.start = pos;
    if (eol == std::string::npos) {
      l.end = l.next = s.size();
      l.hasEol = false;
    } else {
      l.end = eol;
      l.next = eol + ((s[eol] == '\r' && eol + 1 < s.size() && s[eol + 1] == '\n') ? 2 : 1);
      l.hasEol = true;
    }
    lines.push_back(l);
    pos = l.next;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// ASCII letters without case; a trail byte is compared as it stands.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (kv::IsCp932Lead((unsigned char)a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Section name of a header line, or false when the line is no header.
bool SectionOf(const std::string& text, std::string* name) {
  std::string t = Trim(text);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// Key and value of a key line, or false when the line has no "=".
bool KeyOf(const std::string& text, std::string* key, std::string* value) {
  size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(text.substr(0, eq));
  if (value) {
    std::string v = Trim(text.substr(eq + 1));
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    *value = v;
  }
  return true;
}

struct SectionSpan {
  bool found = false;
  size_t header = 0;   // line index of the header
  size_t endLine = 0;  // line index after the section
};

SectionSpan FindSection(const std::string& s, const std::vector<Line>& lines, const std::string& section) {
  SectionSpan span;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (!SectionOf(s.substr(lines[i].start, lines[i].end - lines[i].start), &name)) continue;
    if (span.found) {
      span.endLine = i;
      return span;
    }
    if (SameName(name, section)) {
      span.found = true;
      span.header = i;
    }
  }
  span.endLine = lines.size();
  return span;
}

std::string LineText(const std::string& s, const Line& l) { return s.substr(l.start, l.end - l.start); }

// Copies a NUL-separated list ended by a second NUL; returns the count
// without the final NUL, as Windows does (size - 2 when cut).
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::string all;
  for (auto& n : names) {
    all += n;
    all += '\0';
  }
  if (all.size() + 1 > size) {
    std::memcpy(buffer, all.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
  }
  std::memcpy(buffer, all.data(), all.size());
  buffer[all.size()] = '\0';
  if (all.empty() && size >= 2) buffer[1] = '\0';
  return (DWORD)all.size();
}

DWORD CopyValue(const std::string& v, char* buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  size_t n = v.size() < size - 1 ? v.size() : size - 1;
  std::memcpy(buffer, v.data(), n);
  buffer[n] = '\0';
  return (DWORD)n;
}

bool HasLineBreak(const char* s) { return s && (std::strchr(s, '\r') || std::strchr(s, '\n')); }

// Applies one write to the file's text; false when nothing changes.
bool ApplyWrite(std::string& s, const char* section, const char* key, const char* value) {
  std::vector<Line> lines = SplitLines(s);
  SectionSpan span = FindSection(s, lines, section);
  if (!span.found) {
    if (!key || !value) return false;
    if (!lines.empty() && !lines.back().hasEol) s += "\r\n";
    s += "[" + std::string(section) + "]\r\n" + key + "=" + value + "\r\n";
    return true;
  }
  if (!key) {
    size_t from = lines[span.header].start;
    size_t to = span.endLine < lines.size() ? lines[span.endLine].start : s.size();
    s.erase(from, to - from);
    return true;
  }
  size_t lastKeyLine = span.header;
  for (size_t i = span.header + 1; i < span.endLine; ++i) {
    std::string text = LineText(s, lines[i]);
    if (!Trim(text).empty()) lastKeyLine = i;
    std::string k;
    if (!KeyOf(text, &k, nullptr) || !SameName(k, key)) continue;
    if (!value) {
      s.erase(lines[i].start, lines[i].next - lines[i].start);
      return true;
    }
    std::string repl = std::string(key) + "=" + value;
    if (text == repl) return false;
    s.replace(lines[i].start, lines[i].end - lines[i].start, repl);
    return true;
  }
  if (!value) return false;
  const Line& after = lines[lastKeyLine];
  std::string ins = std::string(key) + "=" + value + "\r\n";
  if (!after.hasEol) ins = "\r\n" + ins;
  s.insert(after.next, ins);
  return true;
}

// A file as the reads see it: whether it was there, its text and its lines.
struct Copy {
  bool have = false;
  std::string text;
  std::vector<Line> lines;
};

Copy CopyOf(bool have, std::string text) {
  Copy c;
  c.have = have;
  c.text = std::move(text);
  if (have) c.lines = SplitLines(c.text);
  return c;
}

// The copies of a ProfileReadScope, per file name.
thread_local int t_scopes = 0;
thread_local std::map<std::string, Copy> t_copies;

// Reads the file into `fresh`, or takes it from the scope's copy.
const Copy& ReadProfile(const char* fileName, Copy& fresh) {
  if (t_scopes == 0) {
    std::string text;
    bool have = kv::ReadWholeFile(fileName, &text);
    fresh = CopyOf(have, std::move(text));
    return fresh;
  }
  auto it = t_copies.find(fileName);
  if (it == t_copies.end()) {
    std::string text;
    bool have = kv::ReadWholeFile(fileName, &text);
    it = t_copies.emplace(fileName, CopyOf(have, std::move(text))).first;
  }
  return it->second;
}

std::string LockPathFor(const std::string& osPath) {
  std::string parent = kv::OsParent(osPath);
  size_t slash = osPath.rfind('/');
  std::string base = slash == std::string::npos ? osPath : osPath.substr(slash + 1);
  return parent + "/." + base + ".lock";
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName) {
  std::string def = defaultValue ? defaultValue : "";
  while (!def.empty() && IsBlank(def.back())) def.pop_back();
  Copy fresh;
  const Copy& file = fileName ? ReadProfile(fileName, fresh) : fresh;
  const bool have = file.have;
  const std::string& s = file.text;
  const std::vector<Line>& lines = file.lines;
  if (!section) {
    std::vector<std::string> names;
    for (auto& l : lines) {
      std::string n;
      if (SectionOf(LineText(s, l), &n)) names.push_back(n);
    }
    return CopyList(names, buffer, size);
  }
  SectionSpan span = FindSection(s, lines, section);
  if (!key) {
    std::vector<std::string> keys;
    if (span.found)
      for (size_t i = span.header + 1; i < span.endLine; ++i) {
        std::string k;
        if (KeyOf(LineText(s, lines[i]), &k, nullptr)) keys.push_back(k);
      }
    return CopyList(keys, buffer, size);
  }
  if (span.found) {
    for (size_t i = span.header + 1; i < span.endLine; ++i) {
      std::string k, v;
      if (KeyOf(LineText(s, lines[i]), &k, &v) && SameName(k, key)) return CopyValue(v, buffer, size);
    }
  }
  SetLastError(have ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
  return CopyValue(def, buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  char buf[256];
  // A missing key and an empty value both give the default, as on Windows.
  if (GetPrivateProfileString(section, key, "", buf, sizeof buf, fileName) == 0) return (UINT)defaultValue;
  const char* p = buf;
  bool neg = false;
  if (*p == '-' || *p == '+') neg = (*p++ == '-');
  UINT v = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    for (p += 2;; ++p) {
      char c = *p;
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) break;
      v = v * 16 + (UINT)d;
    }
  } else {
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (UINT)(*p - '0');
  }
  return neg ? (UINT)(0u - v) : v;
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (!section || !fileName || !*fileName || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      std::strchr(section, ']') || (key && (std::strchr(key, '=') || Trim(key).empty()))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string os = kv::OsPath(fileName);
  int lock = open(LockPathFor(os).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lock < 0) return kv::FailWithErrno();
  while (flock(lock, LOCK_EX) != 0) {
    if (errno != EINTR) {
      int e = errno;
      close(lock);
      return kv::FailWithErrno(e);
    }
  }
  std::string s;
  BOOL ok = TRUE;
  bool existed = true;
  if (!kv::ReadWholeFile(fileName, &s)) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) ok = FALSE;
    s.clear();
    existed = false;
  }
  bool changed = ok && ApplyWrite(s, section, key, value);
  if (changed) ok = kv::WriteFileAtomic(fileName, s) ? TRUE : FALSE;
  // What this write found and left is the file as the scope's reads see it
  // from now on; after a failure they read it afresh.
  if (t_scopes > 0) {
    if (ok)
      t_copies[fileName] = CopyOf(existed || changed, s);
    else
      t_copies.erase(fileName);
  }
  close(lock);  // releases the lock
  if (ok) SetLastError(ERROR_SUCCESS);
  return ok;
}

namespace kv {

ProfileReadScope::ProfileReadScope() { ++t_scopes; }

ProfileReadScope::~ProfileReadScope() {
  if (--t_scopes == 0) t_copies.clear();
}

}  // namespace kv
