// Helpers shared by the source files of CKanji: byte access, the error
// texts, the JIS X 0208 arithmetic, the budgeted writer of the converters and
// the guard that restores an input code. Not part of the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CKanji.h"

namespace mojira {

typedef unsigned char uchar;

constexpr uchar U(char c) { return static_cast<uchar>(c); }

const char kEsc = 0x1B;
const char kSO = 0x0E;
const char kSI = 0x0F;

// The failure texts of the library (defined in CKanji.cpp).
extern const char* const kErrOutAuto;
extern const char* const kErrLimit;
extern const char* const kErrGrow;
extern const char* const kErrWork;
extern const char* const kErrConfOpen;
extern const char* const kErrConfNoKey;
extern const char* const kErrConfNoEq;
extern const char* const kErrConfNoValue;

struct Pair {
  uchar c1;
  uchar c2;
};

constexpr Pair JisToSjis(Pair j) {
  uchar s1 = static_cast<uchar>((j.c1 + 1) / 2 + (j.c1 <= 0x5E ? 0x70 : 0xB0));
  uchar s2 = 0;
  if (j.c1 & 1) {
    s2 = static_cast<uchar>(j.c2 + 0x1F);
    if (s2 >= 0x7F) ++s2;
  } else {
    s2 = static_cast<uchar>(j.c2 + 0x7E);
  }
  return Pair{s1, s2};
}

constexpr Pair SjisToJis(Pair s) {
  int base = s.c1 <= 0x9F ? 0x70 : 0xB0;
  if (s.c2 >= 0x9F) return Pair{static_cast<uchar>((s.c1 - base) * 2), static_cast<uchar>(s.c2 - 0x7E)};
  return Pair{static_cast<uchar>((s.c1 - base) * 2 - 1),
              static_cast<uchar>(s.c2 >= 0x80 ? s.c2 - 0x20 : s.c2 - 0x1F)};
}

// Restores an object's input code on every way out of a scope.
class InputModeGuard {
public:
  InputModeGuard(CKanji& k, CKanji::EMODE mode) : k_(k), saved_(k.SetInputMode(mode)) {}
  ~InputModeGuard() { k_.SetInputMode(saved_); }
  InputModeGuard(const InputModeGuard&) = delete;
  InputModeGuard& operator=(const InputModeGuard&) = delete;

private:
  CKanji& k_;
  CKanji::EMODE saved_;
};

// The full-width form of the half-width katakana k (0xA1..0xDF, or its
// seven-bit form 0x21..0x5F) in one of the SHan2Zen tables, merging the
// voiced (0xDE) or semi-voiced (0xDF) mark `next` when the kana has that
// form. *used is the number of source characters taken: 1, or 2 with a mark.
// The choice is made without branches (the three forms lie one after the
// other in an entry), so a run of mixed kana costs no mispredictions.
inline const unsigned char* KanaForm(const CKanji::SHan2Zen* table, uchar k, uchar next, int* used) {
  const CKanji::SHan2Zen& e = table[(k & 0x7F) - 0x21];
  int voiced = (next == 0xDE) & (e.acVoiced[0] != 0);
  int semi = (next == 0xDF) & (e.acSemi[0] != 0);
  *used = 1 + voiced + semi;
  static_assert(sizeof(CKanji::SHan2Zen) == 6, "three forms of two bytes");
  return reinterpret_cast<const unsigned char*>(&e) + 2 * (voiced + 2 * semi);
}

inline bool In(uchar c, uchar lo, uchar hi) { return c >= lo && c <= hi; }

}  // namespace mojira
