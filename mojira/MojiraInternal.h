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

// A byte-stream writer with an optional budget: Room(n) tells whether a step
// that writes at most n bytes may still run (one byte stays for the zero).
class Out {
public:
  Out(char*& dst, std::uint32_t* budget) : dst_(dst), start_(dst), budget_(budget) {}
  bool Room(std::uint32_t reserve) const {
    if (!budget_) return true;
    return static_cast<std::uint64_t>(dst_ - start_) + reserve < *budget_;
  }
  void Put(char c) { *dst_++ = c; }
  void Put(const char* s) {
    while (*s) *dst_++ = *s++;
  }
  // Writes the terminating zero and charges the budget with what was written.
  bool Finish(bool done) {
    if (!budget_ || *budget_ > 0) *dst_ = 0;
    if (budget_) *budget_ -= static_cast<std::uint32_t>(dst_ - start_);
    return done;
  }

private:
  char*& dst_;
  char* start_;
  std::uint32_t* budget_;
};

// Writes the full-width form of the half-width katakana at src (its top bit
// may be clear, as in the seven-bit katakana set), merging a following voiced
// or semi-voiced mark. 'sevenBit' also accepts the marks in seven-bit form.
void PutKana(const CKanji::SHan2Zen* table, const char*& src, Out& out, bool sevenBit);

inline bool In(uchar c, uchar lo, uchar hi) { return c >= lo && c <= hi; }

}  // namespace mojira
