// CKanji: the conversion driver, the assignment, stream and file operators
// built on it, and the byte-stream converters between Shift_JIS, EUC-JP and
// JIS.
#include "CKanji.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "MojiraInternal.h"

namespace mojira {

void PutKana(const CKanji::SHan2Zen* table, const char*& src, Out& out, bool sevenBit) {
  uchar k = U(src[0]) & 0x7F;
  const CKanji::SHan2Zen& e = table[k - 0x21];
  uchar next = U(src[1]);
  if (sevenBit && (next == 0x5E || next == 0x5F)) next |= 0x80;
  const unsigned char* form = e.acPlain;
  int used = 1;
  if (next == 0xDE && e.acVoiced[0]) {
    form = e.acVoiced;
    used = 2;
  } else if (next == 0xDF && e.acSemi[0]) {
    form = e.acSemi;
    used = 2;
  }
  out.Put(static_cast<char>(form[0]));
  out.Put(static_cast<char>(form[1]));
  src += used;
}

}  // namespace mojira

using namespace mojira;

namespace {

inline bool IsKanaByte7(uchar c) { return c >= 0x21 && c <= 0x5F; }

// Consumes every shift code and escape sequence at src; the ones that name a
// set become the current state.
void ReadShifts(const char*& src, CKanji::ESHIFT& state) {
  while (*src == kEsc || *src == kSO || *src == kSI) {
    CKanji::ESHIFT s = CKanji::CheckESC(src);
    if (s == CKanji::SHIFT_NONE) break;
    state = s;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Single-character converters: the arithmetic of JIS X 0208.

void CKanji::jis2euc(const char*& src, char*& dst) {
  dst[0] = static_cast<char>(U(src[0]) | 0x80);
  dst[1] = static_cast<char>(U(src[1]) | 0x80);
  src += 2;
  dst += 2;
}

void CKanji::euc2jis(const char*& src, char*& dst) {
  dst[0] = static_cast<char>(U(src[0]) & 0x7F);
  dst[1] = static_cast<char>(U(src[1]) & 0x7F);
  src += 2;
  dst += 2;
}

void CKanji::jis2sjis(const char*& src, char*& dst) {
  Pair s = JisToSjis(Pair{U(src[0]), U(src[1])});
  dst[0] = static_cast<char>(s.c1);
  dst[1] = static_cast<char>(s.c2);
  src += 2;
  dst += 2;
}

void CKanji::sjis2jis(const char*& src, char*& dst) {
  Pair j = SjisToJis(Pair{U(src[0]), U(src[1])});
  dst[0] = static_cast<char>(j.c1);
  dst[1] = static_cast<char>(j.c2);
  src += 2;
  dst += 2;
}

void CKanji::euc2sjis(const char*& src, char*& dst) {
  Pair s = JisToSjis(Pair{static_cast<uchar>(U(src[0]) & 0x7F), static_cast<uchar>(U(src[1]) & 0x7F)});
  dst[0] = static_cast<char>(s.c1);
  dst[1] = static_cast<char>(s.c2);
  src += 2;
  dst += 2;
}

void CKanji::sjis2euc(const char*& src, char*& dst) {
  Pair j = SjisToJis(Pair{U(src[0]), U(src[1])});
  dst[0] = static_cast<char>(j.c1 | 0x80);
  dst[1] = static_cast<char>(j.c2 | 0x80);
  src += 2;
  dst += 2;
}

// ---------------------------------------------------------------------------
// Stream converters.

const char* CKanji::StrcpyUpdate(char*& dst, const char* src, std::uint32_t* budget) {
  if (!budget) {
    while (*src) *dst++ = *src++;
    *dst = 0;
    return src;
  }
  if (*budget == 0) return src;
  std::uint32_t room = *budget - 1;
  std::uint32_t n = 0;
  while (n < room && src[n]) {
    dst[n] = src[n];
    ++n;
  }
  dst += n;
  *dst = 0;
  *budget -= n;
  return src + n;
}

bool CKanji::CopyE2S(const char*& src, char*& dst, bool addCR, std::uint32_t* budget) {
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(2)) return out.Finish(false);
    if (*src == '\n') {
      if (addCR) out.Put('\r');
      out.Put(*src++);
    } else if (isEUC(src) != ANS_NO) {
      euc2sjis(src, dst);
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyS2E(const char*& src, char*& dst, std::uint32_t* budget) {
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(2)) return out.Finish(false);
    if (*src == '\r') {
      ++src;
    } else if (isSJIS(src) != ANS_NO) {
      sjis2euc(src, dst);
    } else if (isHKana(U(*src))) {
      PutKana(stTableH2ZE.data(), src, out, false);
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyE2J(const char*& src, char*& dst, bool addCR, std::uint32_t* budget,
                     ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(5)) return out.Finish(false);
    if (*src == '\n') {
      if (state == SHIFT_KANJI) {
        out.Put(pcAsciiIn);
        state = SHIFT_ASCII;
      }
      if (addCR) out.Put('\r');
      out.Put(*src++);
      continue;
    }
    bool pair = isEUC(src) != ANS_NO;
    ESHIFT need = pair ? SHIFT_KANJI : SHIFT_ASCII;
    if (need != state) {
      out.Put(pair ? pcKnjiIn : pcAsciiIn);
      state = need;
    }
    if (pair) euc2jis(src, dst);
    else out.Put(*src++);
  }
  return out.Finish(true);
}

bool CKanji::CopyS2J(const char*& src, char*& dst, bool /*bKanaZen*/, bool kanaShift,
                     std::uint32_t* budget, ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  while (*src) {
    if (!out.Room(6)) return out.Finish(false);
    if (*src == '\r' || *src == '\n') {
      if (state == SHIFT_KANJI) out.Put(pcAsciiIn);
      else if (state == SHIFT_KANA) out.Put(kSI);
      state = SHIFT_ASCII;
      bool cr = *src == '\r';
      out.Put(*src++);
      if (cr && *src == '\n') out.Put(*src++);
      continue;
    }
    bool pair = isSJIS(src) != ANS_NO;
    bool kana = !pair && isHKana(U(*src));
    ESHIFT need = pair ? SHIFT_KANJI : kana ? (kanaShift ? SHIFT_KANA : SHIFT_KANJI) : SHIFT_ASCII;
    if (need != state) {
      if (state == SHIFT_KANA) {
        out.Put(kSI);
        if (need == SHIFT_KANJI) out.Put(pcKnjiIn);
      } else if (need == SHIFT_KANA) {
        out.Put(kSO);
      } else {
        out.Put(need == SHIFT_KANJI ? pcKnjiIn : pcAsciiIn);
      }
      state = need;
    }
    if (state == SHIFT_KANJI) {
      if (pair) sjis2jis(src, dst);
      else PutKana(stTableH2ZJ.data(), src, out, false);
    } else {
      // Katakana go out in their seven-bit form. Other bytes are copied: a
      // stray byte such as 0x8E or 0x9B must not turn into SO or ESC.
      uchar c = U(*src++);
      out.Put(static_cast<char>(state == SHIFT_KANA ? (c & 0x7F) : c));
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyJ2S(const char*& src, char*& dst, bool kanaZen, std::uint32_t* budget,
                     ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  for (;;) {
    ReadShifts(src, state);
    if (!*src) break;
    if (!out.Room(2)) return out.Finish(false);
    uchar c = U(*src);
    if (c == '\r' || c == '\n') {
      out.Put(*src++);
    } else if (state == SHIFT_KANJI) {
      if (isJIS(src) == ANS_ONLY) jis2sjis(src, dst);
      else out.Put(*src++);
    } else if (state == SHIFT_KANA && (IsKanaByte7(c) || isHKana(c))) {
      if (kanaZen) {
        PutKana(stTableH2ZS.data(), src, out, true);
      } else {
        out.Put(static_cast<char>(c | 0x80));
        ++src;
      }
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::CopyJ2E(const char*& src, char*& dst, std::uint32_t* budget, ESHIFT* shift) {
  ESHIFT local = SHIFT_ASCII;
  ESHIFT& state = shift ? *shift : local;
  Out out(dst, budget);
  for (;;) {
    ReadShifts(src, state);
    if (!*src) break;
    if (!out.Room(2)) return out.Finish(false);
    uchar c = U(*src);
    if (c == '\r') {
      ++src;
    } else if (c == '\n') {
      out.Put(*src++);
    } else if (state == SHIFT_KANJI) {
      if (isJIS(src) == ANS_ONLY) jis2euc(src, dst);
      else out.Put(*src++);
    } else if (state == SHIFT_KANA && (IsKanaByte7(c) || isHKana(c))) {
      PutKana(stTableH2ZE.data(), src, out, true);
    } else if (isHKana(c)) {
      PutKana(stTableH2ZE.data(), src, out, false);
    } else {
      out.Put(*src++);
    }
  }
  return out.Finish(true);
}

bool CKanji::FlushXXX2jis(ESHIFT& shift, char*& dst, std::uint32_t* budget) {
  if (shift == SHIFT_ASCII) return true;
  const char* seq = shift == SHIFT_KANA ? "\x0F" : pcAsciiIn;
  std::uint32_t need = static_cast<std::uint32_t>(std::strlen(seq));
  if (budget && need + 1 > *budget) {
    if (*budget > 0) *dst = 0;
    return false;
  }
  while (*seq) *dst++ = *seq++;
  *dst = 0;
  if (budget) *budget -= need;
  shift = SHIFT_ASCII;
  return true;
}

// ---------------------------------------------------------------------------
// The conversion driver and the operators built on it.

const char* CKanji::operator+=(const char* s) {
  std::string own;
  if (Owns(s)) {
    own.assign(s);
    s = own.c_str();
  }
  if (!s) s = "";
  if (!pcBuff) GrowBuffer();

  EMODE source = eModeIn;
  if (source == MODE_AUTO) {
    source = CheckCode(s);
    if (bLearn && source != MODE_AUTO) {
      // The text held so far went in unconverted; convert it again from the
      // code now learned.
      eModeIn = source;
      CKanji copy;
      copy = *this;
      operator=(copy.GetBuff());
    }
  }

  const char* p = s;
  for (;;) {
    bool done;
    if (source == eModeOut || source == MODE_AUTO) {
      p = StrcpyUpdate(pcEnd, p, &dwFree);
      done = *p == 0;
    } else if (source == MODE_EUC && eModeOut == MODE_SJIS) {
      done = CopyE2S(p, pcEnd, bAddCR, &dwFree);
    } else if (source == MODE_EUC && eModeOut == MODE_JIS) {
      done = CopyE2J(p, pcEnd, bAddCR, &dwFree, &eShift);
    } else if (source == MODE_SJIS && eModeOut == MODE_EUC) {
      done = CopyS2E(p, pcEnd, &dwFree);
    } else if (source == MODE_SJIS && eModeOut == MODE_JIS) {
      done = CopyS2J(p, pcEnd, bKanaZen, bKanaShift, &dwFree, &eShift);
    } else if (source == MODE_JIS && eModeOut == MODE_SJIS) {
      done = CopyJ2S(p, pcEnd, bKanaZen, &dwFree, &eShift);
    } else {
      done = CopyJ2E(p, pcEnd, &dwFree, &eShift);
    }
    if (done) break;
    GrowBuffer();
  }
  if (eModeOut == MODE_JIS && eShift != SHIFT_ASCII) {
    while (!FlushXXX2jis(eShift, pcEnd, &dwFree)) GrowBuffer();
  }
  return GetBuff();
}

const char* CKanji::operator=(const char* s) {
  std::string own;
  if (Owns(s)) {
    own.assign(s);
    s = own.c_str();
  }
  Clear();
  return operator+=(s);
}

const char* CKanji::operator+=(const CKanji& other) {
  std::string own;
  const char* text = other.GetBuff();
  if (&other == this || Owns(text)) {
    own.assign(text);
    text = own.c_str();
  }
  InputModeGuard guard(*this, other.eModeOut);
  return operator+=(text);
}

const char* CKanji::operator<<(const CKanji& other) {
  std::string own;
  const char* text = other.GetBuff();
  if (&other == this || Owns(text)) {
    own.assign(text);
    text = own.c_str();
  }
  InputModeGuard guard(*this, other.eModeOut);
  Clear();
  return operator+=(text);
}

CKanji& CKanji::operator=(const CKanji& other) {
  if (&other == this) return *this;
  Clear();
  eModeIn = other.eModeIn;
  eModeOut = other.eModeOut;
  dwStep = other.dwStep;
  bLearn = other.bLearn;
  bKanaZen = other.bKanaZen;
  bAddCR = other.bAddCR;
  bKanaShift = other.bKanaShift;
  eShift = SHIFT_ASCII;
  operator<<(other);
  return *this;
}

const char* CKanji::Add(const char* p, unsigned long n) {
  std::size_t length = p ? strnlen(p, n) : 0;
  std::unique_ptr<char[]> work(new (std::nothrow) char[length + 1]);
  if (!work) MOJIRA_THROW(kErrWork, "CKanji::Add");
  if (length) std::memcpy(work.get(), p, length);
  work[length] = 0;
  return operator+=(static_cast<const char*>(work.get()));
}

const char* CKanji::Set(const char* p, unsigned long n) {
  std::string own;
  if (Owns(p)) {
    own.assign(p, strnlen(p, n));
    p = own.c_str();
    n = own.size();
  }
  Clear();
  return Add(p, n);
}

CKanji& CKanji::operator=(FILE* file) {
  CKanji line(MODE_SJIS, MODE_SJIS, true, false, false, false, 1024);
  Clear();
  int c;
  while ((c = std::getc(file)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n') {
      operator+=(line.GetBuff());
      line.Clear();
    }
  }
  operator+=(line.GetBuff());
  return *this;
}

const char* CKanji::operator>>(FILE* file) {
  const char* text = GetBuff();
  std::size_t length = std::strlen(text);
  if (length) std::fwrite(text, 1, length, file);
  return text;
}
