// CKanji: width and case conversion, per character and of the whole text,
// and the reading of the text as a number.
#include "CKanji.h"

#include <array>
#include <climits>
#include <cstddef>

#include "MojiraInternal.h"

using namespace mojira;

void CKanji::Digit2hanJIS(const char*& src, char*& dst) {
  *dst++ = src[1];
  src += 2;
}
void CKanji::Digit2hanSJIS(const char*& src, char*& dst) {
  *dst++ = static_cast<char>(U(src[1]) - 0x1F);
  src += 2;
}
void CKanji::Digit2hanEUC(const char*& src, char*& dst) {
  *dst++ = static_cast<char>(U(src[1]) & 0x7F);
  src += 2;
}
void CKanji::Alpha2hanJIS(const char*& src, char*& dst) { Digit2hanJIS(src, dst); }
void CKanji::Alpha2hanSJIS(const char*& src, char*& dst) {
  uchar d = U(src[1]);
  *dst++ = static_cast<char>(d <= 0x79 ? d - 0x1F : d - 0x20);
  src += 2;
}
void CKanji::Alpha2hanEUC(const char*& src, char*& dst) { Digit2hanEUC(src, dst); }

void CKanji::Kana2han(const SZen2Han* entry, const char*& src, char*& dst) {
  if (entry->c1) {
    *dst++ = static_cast<char>(entry->c1);
    if (entry->c2) *dst++ = static_cast<char>(entry->c2);
  } else {
    *dst++ = src[0];
    *dst++ = src[1];
  }
  src += 2;
}

namespace {
// Looks a full-width character up in a table, or copies it when its index
// falls outside (the per-character operations are also exported, so they
// must not read beyond a table for a character of another class).
template <std::size_t N>
void ByTable(const std::array<CKanji::SZen2Han, N>& table, int index, const char*& src,
             char*& dst) {
  static const CKanji::SZen2Han kKeep = {0, 0};
  const CKanji::SZen2Han* e = (index >= 0 && static_cast<std::size_t>(index) < N) ? &table[index] : &kKeep;
  CKanji::Kana2han(e, src, dst);
}
}  // namespace

void CKanji::Kata2hanJIS(const char*& src, char*& dst) { ByTable(stTableZK2H, U(src[1]) - 0x21, src, dst); }
void CKanji::Kata2hanSJIS(const char*& src, char*& dst) {
  uchar d = U(src[1]);
  ByTable(stTableZK2H, d < 0x7F ? d - 0x40 : d - 0x41, src, dst);
}
void CKanji::Kata2hanEUC(const char*& src, char*& dst) { ByTable(stTableZK2H, U(src[1]) - 0xA1, src, dst); }
void CKanji::Hira2hanJIS(const char*& src, char*& dst) { ByTable(stTableZH2H, U(src[1]) - 0x21, src, dst); }
void CKanji::Hira2hanSJIS(const char*& src, char*& dst) { ByTable(stTableZH2H, U(src[1]) - 0x9F, src, dst); }
void CKanji::Hira2hanEUC(const char*& src, char*& dst) { ByTable(stTableZH2H, U(src[1]) - 0xA1, src, dst); }
void CKanji::Mark2hanJIS(const char*& src, char*& dst) { ByTable(stTableM2HJ, U(src[1]) - 0x21, src, dst); }
void CKanji::Mark2hanSJIS(const char*& src, char*& dst) { ByTable(stTableM2HS, U(src[1]) - 0x40, src, dst); }
void CKanji::Mark2hanEUC(const char*& src, char*& dst) { ByTable(stTableM2HE, U(src[1]) - 0xA1, src, dst); }

namespace {
void AsciiByTable(const std::array<CKanji::SZen2Han, 96>& table, const char*& src, char*& dst) {
  uchar c = U(*src);
  if (c >= 0x20 && c <= 0x7E) {
    *dst++ = static_cast<char>(table[c - 0x20].c1);
    *dst++ = static_cast<char>(table[c - 0x20].c2);
  } else {
    *dst++ = static_cast<char>(c);
  }
  ++src;
}
}  // namespace

void CKanji::Ascii2zenJIS(const char*& src, char*& dst) { AsciiByTable(stTableA2ZJ, src, dst); }
void CKanji::Ascii2zenSJIS(const char*& src, char*& dst) { AsciiByTable(stTableA2ZS, src, dst); }
void CKanji::Ascii2zenEUC(const char*& src, char*& dst) { AsciiByTable(stTableA2ZE, src, dst); }

void CKanji::Kana2zen(const SHan2Zen* table, const char*& src, char*& dst) {
  uchar k = U(*src) & 0x7F;
  if (k < 0x21 || k > 0x5F) {
    *dst++ = *src++;
    return;
  }
  int used = 1;
  const unsigned char* form = KanaForm(table, k, U(src[1]), &used);
  *dst++ = static_cast<char>(form[0]);
  *dst++ = static_cast<char>(form[1]);
  src += used;
}

void CKanji::Kana2zenJIS(const char*& src, char*& dst, bool bHira) {
  Kana2zen(bHira ? stTableH2ZHJ.data() : stTableH2ZJ.data(), src, dst);
}
void CKanji::Kana2zenSJIS(const char*& src, char*& dst, bool bHira) {
  Kana2zen(bHira ? stTableH2ZHS.data() : stTableH2ZS.data(), src, dst);
}
void CKanji::Kana2zenEUC(const char*& src, char*& dst, bool bHira) {
  Kana2zen(bHira ? stTableH2ZHE.data() : stTableH2ZE.data(), src, dst);
}

#define MOJIRA_BY_CODE(name, ...)                          \
  switch (eModeOut) {                                      \
    case MODE_JIS: name##JIS(__VA_ARGS__); break;          \
    case MODE_SJIS: name##SJIS(__VA_ARGS__); break;        \
    case MODE_EUC: name##EUC(__VA_ARGS__); break;          \
    default: break;                                        \
  }

void CKanji::Digit2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Digit2han, src, dst) }
void CKanji::Alpha2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Alpha2han, src, dst) }
void CKanji::Kata2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Kata2han, src, dst) }
void CKanji::Hira2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Hira2han, src, dst) }
void CKanji::Mark2han(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Mark2han, src, dst) }
void CKanji::Ascii2zen(const char*& src, char*& dst) const { MOJIRA_BY_CODE(Ascii2zen, src, dst) }
void CKanji::Kana2zen(const char*& src, char*& dst, bool bHira) const {
  MOJIRA_BY_CODE(Kana2zen, src, dst, bHira)
}

#undef MOJIRA_BY_CODE

// ---------------------------------------------------------------------------
// Width and case conversion of the whole text. The text is worked on as a
// Shift_JIS copy whatever the output code, and put back converted.

template <class Convert>
const char* CKanji::WidthFrame(Convert convert, bool viaThird) {
  if (!pcBuff) {
    GrowBuffer();
    return GetBuff();
  }
  CKanji work(MODE_SJIS, eModeOut, true, false, false, false, dwBuffSize);
  work = GetBuff();
  CKanji acc(MODE_SJIS, MODE_SJIS, true, false, false, false, dwBuffSize);
  const char* p = work.GetBuff();
  char piece[8];
  while (*p) {
    ETYPE type = TYPE_OTHER;
    const char* q = p;
    bool dbl = work.isKanji(q, &type, nullptr);
    const char* s = p;
    char* d = piece;
    if (convert(dbl, type, s, d)) {
      for (char* c = piece; c < d; ++c) acc += *c;
      p = s;
    } else {
      acc += *p++;
      if (dbl) acc += *p++;
    }
  }
  if (viaThird) {
    CKanji third(MODE_SJIS, MODE_SJIS, true, true, false, false, 1024);
    third << acc;
    operator<<(third);
  } else {
    operator<<(acc);
  }
  return GetBuff();
}

const char* CKanji::zen2han(bool bDigit, bool bAlpha, bool bKana, bool bMark, bool bHira) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (!dbl) return false;
        if (type == TYPE_ALPHA && bAlpha) Alpha2hanSJIS(s, d);
        else if (type == TYPE_DIGIT && bDigit) Digit2hanSJIS(s, d);
        else if (type == TYPE_KATAKANA && bKana) Kata2hanSJIS(s, d);
        else if (type == TYPE_HIRAGANA && bHira) Hira2hanSJIS(s, d);
        else if (type == TYPE_MARK && bMark) Mark2hanSJIS(s, d);
        else return false;
        return true;
      },
      false);
}

const char* CKanji::han2zen(bool bDigit, bool bAlpha, bool bKana, bool bMark, bool bHira) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (dbl) return false;
        if ((type == TYPE_ALPHA && bAlpha) || (type == TYPE_DIGIT && bDigit) ||
            (type == TYPE_MARK && bMark)) {
          Ascii2zenSJIS(s, d);
        } else if (type == TYPE_KATAKANA && bKana) {
          Kana2zenSJIS(s, d, bHira);
        } else {
          return false;
        }
        return true;
      },
      false);
}

const char* CKanji::ToUpper(bool bZen, bool bAscii) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (type != TYPE_ALPHA) return false;
        if (dbl && bZen && U(s[1]) >= 0x81) {
          *d++ = s[0];
          *d++ = static_cast<char>(U(s[1]) - 0x21);
          s += 2;
          return true;
        }
        if (!dbl && bAscii && U(*s) >= 0x61 && U(*s) <= 0x7A) {
          *d++ = static_cast<char>(U(*s) - 0x20);
          ++s;
          return true;
        }
        return false;
      },
      true);
}

const char* CKanji::ToLower(bool bZen, bool bAscii) {
  return WidthFrame(
      [&](bool dbl, ETYPE type, const char*& s, char*& d) {
        if (type != TYPE_ALPHA) return false;
        if (dbl && bZen && U(s[1]) <= 0x79) {
          *d++ = s[0];
          *d++ = static_cast<char>(U(s[1]) + 0x21);
          s += 2;
          return true;
        }
        if (!dbl && bAscii && U(*s) >= 0x41 && U(*s) <= 0x5A) {
          *d++ = static_cast<char>(U(*s) + 0x20);
          ++s;
          return true;
        }
        return false;
      },
      true);
}

CKanji::operator int() const {
  CKanji copy(*this);
  copy.zen2han(true, false, false, false, false);
  const char* p = copy.GetBuff();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Numbers beyond the int range are clamped to its ends.
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}
