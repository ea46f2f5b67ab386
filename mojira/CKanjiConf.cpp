// CKanji::ReadConf: the key=value configuration reader that fills a
// CKanjiHash.
#include "CKanji.h"

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "CKanjiHash.h"
#include "MojiraInternal.h"

using namespace mojira;

namespace {

// The paths of the configuration files named by reader failures. A record's
// pcPlace points into this set, whose texts never move or go away, so it
// stays valid after the caller's own path string is gone.
std::set<std::string> g_confPlaces;

[[noreturn]] void ThrowConf(const char* message, int line, const char* path) {
  const std::string& place = *g_confPlaces.insert(path ? path : "").first;
  throw CThrowErr(message, place.c_str(), 0, __DATE__, __TIME__, MOJIRA_SOURCE_NAME,
                  static_cast<std::uint32_t>(line));
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

void CKanji::ReadConf(const char* path, CKanjiHash& map) const {
  std::unique_ptr<FILE, FileCloser> file(path ? std::fopen(path, "r") : nullptr);
  if (!file) ThrowConf(kErrConfOpen, __LINE__, path);

  CKanji reader;
  reader.CopyConf(*this);
  if (reader.eModeOut == MODE_JIS) reader.eModeOut = MODE_SJIS;
  reader = file.get();
  // A folder opens like a file on Linux and fails only when read; a read
  // that failed part-way is no configuration either.
  if (std::ferror(file.get())) ThrowConf(kErrConfOpen, __LINE__, path);

  // The file is read as text: a CR before an LF belongs to the line end.
  // Neither byte can be the second byte of a double-byte character.
  if (reader.pcBuff) {
    char* w = reader.pcBuff;
    for (const char* r = reader.pcBuff; *r; ++r) {
      if (r[0] == '\r' && r[1] == '\n') continue;
      *w++ = *r;
    }
    *w = 0;
    reader.dwFree += static_cast<std::uint32_t>(reader.pcEnd - w);
    reader.pcEnd = w;
  }

  CKanji blanks(" \t　");
  reader.Clean(blanks);

  CKanji key;
  key.CopyConf(reader);
  CKanji value;
  value.CopyConf(reader);
  auto take = [&reader](CKanji& target, const char* from, const char* to) {
    InputModeGuard guard(target, reader.eModeOut);
    target.Set(from, static_cast<unsigned long>(to - from));
  };

  const char* text = reader.GetBuff();
  const char* lineStart = text;
  bool haveKey = false;
  bool inComment = false;
  for (const char* p = text;; ++p) {
    // A last line without a line end is read as if it had one.
    bool end = *p == 0;
    if (inComment) {
      if (end) break;
      if (*p == '\n') {
        inComment = false;
        lineStart = p + 1;
      }
      continue;
    }
    if (!end) {
      const char* q = p;
      if (reader.isKanji(q) && p[1]) {
        ++p;
        continue;
      }
    }
    if (!end && *p == '=') {
      if (p == lineStart) ThrowConf(kErrConfNoKey, __LINE__, path);
      take(key, lineStart, p);
      haveKey = true;
      lineStart = p + 1;
    } else if (end || *p == '#' || *p == '\n') {
      if (!haveKey) {
        if (p != lineStart) ThrowConf(kErrConfNoEq, __LINE__, path);
      } else {
        if (p == lineStart) ThrowConf(kErrConfNoValue, __LINE__, path);
        take(value, lineStart, p);
        map[key] = value;
        key.Clear();
        value.Clear();
        haveKey = false;
      }
      if (end) break;
      if (*p == '#') inComment = true;
      lineStart = p + 1;
    }
  }
}
