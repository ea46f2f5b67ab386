// CKanji: construction, the growable buffer, the process-wide memory
// accounting and the small accessors.
#include "CKanji.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "MojiraInternal.h"

namespace mojira {

extern const char* const kErrOutAuto = "出力漢字種別自動判別の設定";
extern const char* const kErrLimit = "バッファ拡張制限";
extern const char* const kErrGrow = "バッファ拡張失敗(new演算子で戻り値がNULL)";
extern const char* const kErrWork = "作業用バッファ確保失敗(new演算子の戻り値がNULL)";
extern const char* const kErrConfOpen = "設定ファイルオープン失敗";
extern const char* const kErrConfNoKey = "設定ファイル書式異常(キー無し=???";
extern const char* const kErrConfNoEq = "設定ファイル書式異常(=無し)";
extern const char* const kErrConfNoValue = "設定ファイル書式異常(?#値無し";

}  // namespace mojira

using namespace mojira;

std::uint32_t CKanji::dwMemLimit = 1048576;
std::uint32_t CKanji::dwAllSize = 0;

CKanji::CKanji(EMODE out, EMODE in, bool learn, bool kanaZen, bool addCR, bool kanaShift,
               unsigned long step) {
  Initialize(out, in, learn, kanaZen, addCR, kanaShift, step);
}

// A constructor that throws runs no destructor: a buffer the failed
// assignment had taken is released here, so the process-wide count does not
// keep it for the rest of the process.
CKanji::CKanji(const char* text, EMODE out, EMODE in, bool learn, bool kanaZen, bool addCR,
               bool kanaShift, unsigned long step) {
  Initialize(out, in, learn, kanaZen, addCR, kanaShift, step);
  try {
    operator=(text);
  } catch (...) {
    FreeBuffer();
    throw;
  }
}

CKanji::CKanji(const CKanji& other, bool bCopyText) {
  Initialize(other.eModeOut, other.eModeIn, other.bLearn, other.bKanaZen, other.bAddCR,
             other.bKanaShift, other.dwStep);
  if (!bCopyText) return;
  try {
    operator<<(other);
  } catch (...) {
    FreeBuffer();
    throw;
  }
}

CKanji::~CKanji() { FreeBuffer(); }

void CKanji::Initialize(EMODE out, EMODE in, bool learn, bool kanaZen, bool addCR,
                        bool kanaShift, unsigned long step) {
  pcBuff = nullptr;
  pcEnd = nullptr;
  dwBuffSize = 0;
  dwFree = 0;
  eShift = SHIFT_ASCII;
  // The output code is one of the three codes; the input code may also be
  // automatic detection. Any other number would select no converter.
  if (out < MODE_EUC || out > MODE_JIS || in < MODE_EUC || in > MODE_AUTO)
    MOJIRA_THROW(kErrOutAuto, "CKanji::Initialize");
  eModeOut = out;
  eModeIn = in;
  bLearn = learn;
  bKanaZen = kanaZen;
  bAddCR = addCR;
  bKanaShift = kanaShift;
  dwStep = static_cast<std::uint32_t>(step > UINT32_MAX ? UINT32_MAX : step);
}

void CKanji::GrowBuffer() { Grow(nullptr); }

void CKanji::Grow(std::uint32_t* allocated) {
  // The sums are taken in 64 bits so that a huge step cannot wrap around the
  // limit or the capacity.
  std::uint64_t total = static_cast<std::uint64_t>(dwAllSize) + dwStep;
  if (dwMemLimit != 0 && total > dwMemLimit) MOJIRA_THROW(kErrLimit, "CKanji::GrowBuffer");
  std::uint64_t capacity = static_cast<std::uint64_t>(dwBuffSize) + dwStep;
  if (capacity > UINT32_MAX || total > UINT32_MAX) MOJIRA_THROW(kErrGrow, "CKanji::GrowBuffer");
  std::uint32_t length = pcBuff ? dwBuffSize - dwFree : 0;
  if (!allocated || capacity > *allocated) {
    // realloc keeps the text and, for large buffers, usually moves no bytes.
    // With an allocation to run ahead, it takes twice what it had (never
    // more than the limit leaves this buffer), so that a conversion growing
    // step by step reallocates only a few times.
    std::uint64_t want = capacity;
    if (allocated) {
      want = std::max<std::uint64_t>(capacity, 2ull * *allocated);
      std::uint64_t most = dwMemLimit ? dwMemLimit - (static_cast<std::uint64_t>(dwAllSize) - dwBuffSize)
                                      : UINT32_MAX;
      if (want > most) want = most;
    }
    char* fresh = static_cast<char*>(std::realloc(pcBuff, static_cast<std::size_t>(want)));
    if (!fresh && want > capacity) {
      want = capacity;
      fresh = static_cast<char*>(std::realloc(pcBuff, static_cast<std::size_t>(want)));
    }
    if (!fresh) MOJIRA_THROW(kErrGrow, "CKanji::GrowBuffer");
    pcBuff = fresh;
    if (allocated) *allocated = static_cast<std::uint32_t>(want);
  }
  pcBuff[length] = 0;
  dwAllSize -= dwBuffSize;
  dwFree += dwStep;
  dwBuffSize = static_cast<std::uint32_t>(capacity);
  pcEnd = pcBuff + length;
  dwAllSize += dwBuffSize;
}

void CKanji::FreeBuffer() {
  if (!pcBuff) return;
  std::free(pcBuff);
  dwAllSize -= dwBuffSize;
  pcBuff = nullptr;
  pcEnd = nullptr;
  dwBuffSize = 0;
  dwFree = 0;
}

void CKanji::Free() {
  FreeBuffer();
  eShift = SHIFT_ASCII;
}

void CKanji::Clear() {
  eShift = SHIFT_ASCII;
  if (!pcBuff) return;
  pcEnd = pcBuff;
  *pcEnd = 0;
  dwFree = dwBuffSize;
}

void CKanji::CopyConf(const CKanji& other) {
  Clear();
  eModeIn = other.eModeIn;
  eModeOut = other.eModeOut;
  dwStep = other.dwStep;
  bLearn = other.bLearn;
  bKanaZen = other.bKanaZen;
  bAddCR = other.bAddCR;
  bKanaShift = other.bKanaShift;
  eShift = other.eShift;
}

CKanji::EMODE CKanji::SetInputMode(EMODE mode) {
  if (mode < MODE_EUC || mode > MODE_AUTO) MOJIRA_THROW(kErrOutAuto, "CKanji::SetInputMode");
  EMODE old = eModeIn;
  eModeIn = mode;
  return old;
}

char CKanji::operator[](int i) const {
  if (i < 0 || static_cast<unsigned long>(i) >= GetSize()) return 0;
  return pcBuff[i];
}

bool CKanji::SetMemLimit(unsigned long limit) {
  dwMemLimit = static_cast<std::uint32_t>(limit > UINT32_MAX ? UINT32_MAX : limit);
  return limit >= dwAllSize;
}

bool CKanji::Owns(const char* p) const {
  if (!pcBuff || !p) return false;
  std::less_equal<const char*> le;
  return le(pcBuff, p) && le(p, pcBuff + dwBuffSize - 1);
}

const char* CKanji::operator+=(char c) {
  // A step of one byte needs two growths before the byte and its zero fit.
  while (!pcBuff || dwFree < 2) GrowBuffer();
  *pcEnd++ = c;
  *pcEnd = 0;
  --dwFree;
  return GetBuff();
}

int CKanji::operator=(int n) {
  Clear();
  unsigned int magnitude = static_cast<unsigned int>(n);
  if (n < 0) {
    operator+=('-');
    magnitude = 0u - magnitude;
  }
  if (magnitude == 0) {
    operator+=('0');
    return n;
  }
  CKanji digits(MODE_SJIS, MODE_SJIS, true, false, false, false, 1024);
  while (magnitude) {
    digits += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  for (unsigned long i = digits.GetSize(); i > 0; --i) operator+=(digits.pcBuff[i - 1]);
  return n;
}
