// CKanji: code detection, JIS shift sequences, the double-byte pair tests
// and the character classes.
#include "CKanji.h"

#include "MojiraInternal.h"

using namespace mojira;

CKanji::EANS CKanji::isSJIS(const char* p) {
  uchar c = U(p[0]);
  if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF))) return ANS_NO;
  uchar d = U(p[1]);
  if (d < 0x40 || d > 0xFC || d == 0x7F) return ANS_NO;
  return (c >= 0xA1 && d >= 0xA1) ? ANS_BOTH : ANS_ONLY;
}

CKanji::EANS CKanji::isEUC(const char* p) {
  uchar c = U(p[0]);
  if (c < 0xA1 || c > 0xFE) return ANS_NO;
  uchar d = U(p[1]);
  if (d < 0xA1 || d > 0xFE) return ANS_NO;
  return (c >= 0xE0 && c <= 0xEF && d <= 0xFC) ? ANS_BOTH : ANS_ONLY;
}

CKanji::EANS CKanji::isJIS(const char* p) {
  uchar c = U(p[0]);
  if (c < 0x21 || c > 0x7E) return ANS_NO;
  uchar d = U(p[1]);
  return (d >= 0x21 && d <= 0x7E) ? ANS_ONLY : ANS_NO;
}

CKanji::ESHIFT CKanji::CheckESC(const char*& p) {
  if (*p == kSO) {
    ++p;
    return SHIFT_KANA;
  }
  if (*p == kSI) {
    ++p;
    return SHIFT_ASCII;
  }
  if (*p != kEsc) return SHIFT_NONE;
  // A sequence cut short by the end of the text is unrecognised and ends at
  // the terminating zero.
  char c1 = p[1];
  if (c1 == 0) {
    p += 1;
    return SHIFT_OTHER;
  }
  if (c1 != '$' && c1 != '&' && c1 != '(') {
    p += 2;
    return SHIFT_OTHER;
  }
  char c2 = p[2];
  if (c2 == 0) {
    p += 2;
    return SHIFT_OTHER;
  }
  if (c1 == '$') {
    if (c2 == '@' || c2 == 'B') {
      p += 3;
      return SHIFT_KANJI;
    }
    if (c2 == '(') {
      char c3 = p[3];
      if (c3 == 0) {
        p += 3;
        return SHIFT_OTHER;
      }
      p += 4;
      return c3 == 'D' ? SHIFT_KANJI : SHIFT_OTHER;
    }
    p += 3;
    return SHIFT_OTHER;
  }
  if (c1 == '&') {
    p += 3;
    return c2 == '@' ? SHIFT_KANJI : SHIFT_OTHER;
  }
  p += 3;
  if (c2 == 'B' || c2 == 'H' || c2 == 'J') return SHIFT_ASCII;
  if (c2 == 'I') return SHIFT_KANA;
  return SHIFT_OTHER;
}

CKanji::EAREA CKanji::CheckArea(const char* p) {
  uchar c = U(p[0]);
  if (c == 0x1B) {
    const char* q = p;
    ESHIFT s = CheckESC(q);
    return (s == SHIFT_KANJI || s == SHIFT_KANA || s == SHIFT_ASCII) ? AREA_ESC : AREA_OTHER;
  }
  if (c >= 0x21 && c <= 0x7E) return AREA_ASCII;
  EANS s = isSJIS(p);
  if (s == ANS_ONLY) return AREA_SJIS;
  if (s == ANS_BOTH) return AREA_BOTH;
  EANS e = isEUC(p);
  if (e == ANS_BOTH) return AREA_BOTH;
  if (e == ANS_NO) return AREA_OTHER;
  return c >= 0xE0 ? AREA_EUC : AREA_EUCKANA;
}

CKanji::EMODE CKanji::CheckCode(const char* text) {
  if (!text || !*text) return MODE_AUTO;
  unsigned long euc = 0, sjis = 0;
  const char* p = text;
  while (*p) {
    switch (CheckArea(p)) {
      case AREA_ESC: return MODE_JIS;
      case AREA_EUC: ++euc; p += 2; break;
      case AREA_SJIS: ++sjis; p += 2; break;
      case AREA_BOTH: p += 2; break;
      case AREA_EUCKANA: ++euc; p += 1; break;
      default: p += 1; break;
    }
  }
  if (sjis > euc) return MODE_SJIS;
  if (euc > sjis) return MODE_EUC;
  return MODE_AUTO;
}

bool CKanji::isAlphaJIS(const char* p) {
  return U(p[0]) == 0x23 && (In(U(p[1]), 0x41, 0x5A) || In(U(p[1]), 0x61, 0x7A));
}
bool CKanji::isAlphaSJIS(const char* p) {
  return U(p[0]) == 0x82 && (In(U(p[1]), 0x60, 0x79) || In(U(p[1]), 0x81, 0x9A));
}
bool CKanji::isAlphaEUC(const char* p) {
  return U(p[0]) == 0xA3 && (In(U(p[1]), 0xC1, 0xDA) || In(U(p[1]), 0xE1, 0xFA));
}
bool CKanji::isDigitJIS(const char* p) { return U(p[0]) == 0x23 && In(U(p[1]), 0x30, 0x39); }
bool CKanji::isDigitSJIS(const char* p) { return U(p[0]) == 0x82 && In(U(p[1]), 0x4F, 0x58); }
bool CKanji::isDigitEUC(const char* p) { return U(p[0]) == 0xA3 && In(U(p[1]), 0xB0, 0xB9); }
bool CKanji::isKatakanaJIS(const char* p) { return U(p[0]) == 0x25 && In(U(p[1]), 0x21, 0x76); }
bool CKanji::isKatakanaSJIS(const char* p) {
  return U(p[0]) == 0x83 && In(U(p[1]), 0x40, 0x96) && U(p[1]) != 0x7F;
}
bool CKanji::isKatakanaEUC(const char* p) { return U(p[0]) == 0xA5 && In(U(p[1]), 0xA1, 0xF6); }
bool CKanji::isHirakanaJIS(const char* p) { return U(p[0]) == 0x24 && In(U(p[1]), 0x21, 0x73); }
bool CKanji::isHirakanaSJIS(const char* p) { return U(p[0]) == 0x82 && In(U(p[1]), 0x9F, 0xF1); }
bool CKanji::isHirakanaEUC(const char* p) { return U(p[0]) == 0xA4 && In(U(p[1]), 0xA1, 0xF3); }
bool CKanji::isMarkJIS(const char* p) { return U(p[0]) == 0x21 && In(U(p[1]), 0x21, 0x7E); }
bool CKanji::isMarkSJIS(const char* p) {
  return U(p[0]) == 0x81 && In(U(p[1]), 0x40, 0x9E) && U(p[1]) != 0x7F;
}
bool CKanji::isMarkEUC(const char* p) { return U(p[0]) == 0xA1 && In(U(p[1]), 0xA1, 0xFE); }

bool CKanji::isKanji(const char*& p, ETYPE* type, ESHIFT* shift) const {
  bool dbl;
  if (eModeOut == MODE_JIS) {
    // Without a state holder the position is read as if in the ASCII set.
    ESHIFT local = SHIFT_ASCII;
    ESHIFT* state = shift ? shift : &local;
    ESHIFT s = CheckESC(p);
    if (s != SHIFT_NONE && s != SHIFT_OTHER) *state = s;
    return *state == SHIFT_KANJI;
  }
  if (eModeOut == MODE_SJIS) dbl = isSJIS(p) != ANS_NO;
  else dbl = isEUC(p) != ANS_NO;
  if (!type) return dbl;
  if (dbl) {
    bool sj = eModeOut == MODE_SJIS;
    if (sj ? isAlphaSJIS(p) : isAlphaEUC(p)) *type = TYPE_ALPHA;
    else if (sj ? isDigitSJIS(p) : isDigitEUC(p)) *type = TYPE_DIGIT;
    else if (sj ? isKatakanaSJIS(p) : isKatakanaEUC(p)) *type = TYPE_KATAKANA;
    else if (sj ? isHirakanaSJIS(p) : isHirakanaEUC(p)) *type = TYPE_HIRAGANA;
    else if (sj ? isMarkSJIS(p) : isMarkEUC(p)) *type = TYPE_MARK;
    else *type = TYPE_OTHER;
    return true;
  }
  uchar c = U(*p);
  if (c >= 0x20 && c <= 0x7F) *type = peAsciiType[c - 0x20];
  else if (isHKana(c)) *type = TYPE_KATAKANA;
  else *type = TYPE_OTHER;
  return false;
}
