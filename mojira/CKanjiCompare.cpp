// CKanji: comparison in the comparable code, splitting at the first
// difference, replacement, cleaning and the rewriting of a JIS text.
#include "CKanji.h"

#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "MojiraInternal.h"

using namespace mojira;

CKanji::EMODE CKanji::CmpMode() const { return eModeOut == MODE_JIS ? MODE_SJIS : eModeOut; }

void CKanji::PrepareCmp(CKanji& work, EMODE inputMode) const {
  work.Clear();
  work.eModeIn = inputMode;
  work.eModeOut = CmpMode();
  work.bKanaZen = work.eModeOut == MODE_EUC ? true : bKanaZen;
  work.bAddCR = bAddCR;
}

CKanji* CKanji::MakeCmpThis() const {
  if (eModeOut != MODE_JIS) return nullptr;
  std::unique_ptr<CKanji> copy(new (std::nothrow)
                                   CKanji(MODE_SJIS, MODE_JIS, true, false, false, false, 1024));
  if (!copy) MOJIRA_THROW(kErrWork, "CKanji::MakeCmpThis");
  *copy = GetBuff();
  return copy.release();
}

const char* CKanji::MakeCmpObj(CKanji& work, const char* s) const {
  PrepareCmp(work, eModeIn);
  work = s;
  return work.GetBuff();
}

const char* CKanji::MakeCmpObj(CKanji& work, const CKanji& other) const {
  if (other.eModeOut == eModeOut && eModeOut != MODE_JIS) return other.GetBuff();
  PrepareCmp(work, other.eModeOut);
  work = other.GetBuff();
  return work.GetBuff();
}

int CKanji::strcmp(const char* a, const char* b) {
  const uchar* x = reinterpret_cast<const uchar*>(a);
  const uchar* y = reinterpret_cast<const uchar*>(b);
  while (*x && *x == *y) {
    ++x;
    ++y;
  }
  return static_cast<int>(*x) - static_cast<int>(*y);
}

int CKanji::CompareSplit(const char* other, bool bHead, std::size_t* split) const {
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  const CKanji& walker = holder ? *holder : *this;
  const char* text = walker.GetBuff();
  const uchar* t = reinterpret_cast<const uchar*>(text);
  const uchar* o = reinterpret_cast<const uchar*>(other);
  std::size_t i = 0;
  while (t[i]) {
    if (t[i] != o[i]) {
      if (split) *split = i;
      return static_cast<int>(t[i]) - static_cast<int>(o[i]);
    }
    const char* q = text + i;
    if (walker.isKanji(q) && t[i + 1]) {
      if (t[i + 1] != o[i + 1]) {
        if (split) *split = i;
        return static_cast<int>(t[i + 1]) - static_cast<int>(o[i + 1]);
      }
      i += 2;
    } else {
      i += 1;
    }
  }
  if (split) *split = i;
  return bHead ? 0 : 0 - static_cast<int>(o[i]);
}

bool CKanji::operator==(const char* s) const { return std::strcmp(GetBuff(), s ? s : "") == 0; }

bool CKanji::operator==(const CKanji& other) const {
  if (other.eModeOut == eModeOut && eModeOut != MODE_JIS)
    return std::strcmp(GetBuff(), other.GetBuff()) == 0;
  CKanji work;
  const char* o = MakeCmpObj(work, other);
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  return std::strcmp(holder ? holder->GetBuff() : GetBuff(), o) == 0;
}

bool CKanji::operator<(const CKanji& other) const { return Compare(other, false) < 0; }
bool CKanji::operator>(const CKanji& other) const { return Compare(other, false) > 0; }

int CKanji::Compare(const char* s, bool bHead) const {
  CKanji work;
  return CompareSplit(MakeCmpObj(work, s), bHead, nullptr);
}

int CKanji::Compare(const CKanji& other, bool bHead) const {
  CKanji work;
  return CompareSplit(MakeCmpObj(work, other), bHead, nullptr);
}

namespace {
// Gives 'target' a text of the comparable code, converted into its own
// output code.
void AssignFromCmp(CKanji& target, const std::string& text, CKanji::EMODE code) {
  InputModeGuard guard(target, code);
  target = text.c_str();
}
}  // namespace

int CKanji::Compare(const char* s, CKanji& common, CKanji& thisRest, CKanji& otherRest) const {
  CKanji work;
  std::string other = MakeCmpObj(work, s);
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  std::string mine = holder ? holder->GetBuff() : GetBuff();
  std::size_t split = 0;
  int result = CompareSplit(other.c_str(), false, &split);
  EMODE code = CmpMode();
  AssignFromCmp(common, mine.substr(0, split), code);
  AssignFromCmp(thisRest, mine.substr(split), code);
  AssignFromCmp(otherRest, other.substr(split), code);
  return result;
}

int CKanji::Compare(const CKanji& other, CKanji& common, CKanji& thisRest,
                    CKanji& otherRest) const {
  CKanji work;
  std::string text = MakeCmpObj(work, other);
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  std::string mine = holder ? holder->GetBuff() : GetBuff();
  std::size_t split = 0;
  int result = CompareSplit(text.c_str(), false, &split);
  EMODE code = CmpMode();
  AssignFromCmp(common, mine.substr(0, split), code);
  AssignFromCmp(thisRest, mine.substr(split), code);
  AssignFromCmp(otherRest, text.substr(split), code);
  return result;
}

int CKanji::Replace(const char* from, const char* to) {
  CKanji work;
  std::string search = MakeCmpObj(work, from);
  // An empty search text would match everywhere without advancing.
  if (search.empty()) return 0;
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  const CKanji& walker = holder ? *holder : *this;
  std::string text = walker.GetBuff();
  std::string replacement = to ? to : "";

  CKanji result(*this, false);
  EMODE code = CmpMode();
  int count = 0;
  std::size_t passed = 0, i = 0;
  while (i < text.size()) {
    if (text.compare(i, search.size(), search) == 0) {
      ++count;
      {
        InputModeGuard guard(result, code);
        result.Add(text.c_str() + passed, i - passed);
      }
      result += replacement.c_str();
      i += search.size();
      passed = i;
      continue;
    }
    const char* q = text.c_str() + i;
    i += (walker.isKanji(q) && text[i + 1]) ? 2 : 1;
  }
  {
    InputModeGuard guard(result, code);
    result.Add(text.c_str() + passed, text.size() - passed);
  }
  operator<<(result);
  return count;
}

int CKanji::Replace(const CKanji& from, const CKanji& to) {
  InputModeGuard guard(*this, from.eModeOut);
  std::unique_ptr<CKanji> converted;
  const char* toText = to.GetBuff();
  if (to.eModeOut != from.eModeOut) {
    converted.reset(new (std::nothrow) CKanji(from, false));
    if (!converted) MOJIRA_THROW(kErrWork, "CKanji::Replace");
    *converted << to;
    toText = converted->GetBuff();
  }
  return Replace(from.GetBuff(), toText);
}

int CKanji::Clean(const CKanji& chars) {
  EMODE code = CmpMode();
  std::unique_ptr<CKanji> holder(MakeCmpThis());
  const CKanji& walker = holder ? *holder : *this;
  CKanji work(code, code, bLearn, bKanaZen, bAddCR, bKanaShift, dwStep);
  const char* set = chars.GetBuff();
  if (chars.eModeOut != code) {
    work << chars;
    set = work.GetBuff();
  }
  std::set<unsigned> codes;
  for (const char* p = set; *p;) {
    const char* q = p;
    if (work.isKanji(q) && p[1]) {
      codes.insert(U(p[0]) * 256u + U(p[1]));
      p += 2;
    } else {
      codes.insert(U(p[0]));
      p += 1;
    }
  }
  CKanji result(code, code, bLearn, bKanaZen, bAddCR, bKanaShift, dwStep);
  int count = 0;
  for (const char* p = walker.GetBuff(); *p;) {
    const char* q = p;
    bool dbl = walker.isKanji(q) && p[1];
    unsigned c = dbl ? U(p[0]) * 256u + U(p[1]) : U(p[0]);
    if (codes.count(c)) {
      ++count;
    } else {
      result += p[0];
      if (dbl) result += p[1];
    }
    p += dbl ? 2 : 1;
  }
  operator<<(result);
  return count;
}

void CKanji::CleanJIS() {
  if (eModeOut != MODE_JIS) return;
  CKanji plain(MODE_SJIS, MODE_JIS, true, false, false, false, 1024);
  plain = GetBuff();
  operator<<(plain);
}
