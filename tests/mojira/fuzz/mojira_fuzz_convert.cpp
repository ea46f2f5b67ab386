// Detection and conversion of arbitrary bytes: no crash, no read outside the
// input, no write outside a budget, and never more memory than the limit.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CKanji.h"

namespace {

const std::uint32_t kLimit = 64 * 1024;

void CheckLimit() {
  if (CKanji::dwAllSize > CKanji::dwMemLimit) std::abort();
}

// An exact-size copy with its zero, so that any read past the end is caught.
char* Copy(const std::uint8_t* data, std::size_t size) {
  char* text = static_cast<char*>(std::malloc(size + 1));
  std::memcpy(text, data, size);
  text[size] = 0;
  return text;
}

void StaticConverters(const char* text, std::uint8_t budgetByte, int which) {
  std::uint32_t budget = 1 + budgetByte % 64;
  char* out = static_cast<char*>(std::malloc(budget));
  char* dst = out;
  const char* src = text;
  CKanji::ESHIFT shift = CKanji::SHIFT_ASCII;
  switch (which % 7) {
    case 0: CKanji::CopyE2S(src, dst, true, &budget); break;
    case 1: CKanji::CopyE2J(src, dst, true, &budget, &shift); break;
    case 2: CKanji::CopyS2E(src, dst, &budget); break;
    case 3: CKanji::CopyS2J(src, dst, false, true, &budget, &shift); break;
    case 4: CKanji::CopyJ2S(src, dst, true, &budget, &shift); break;
    case 5: CKanji::CopyJ2E(src, dst, &budget, &shift); break;
    default: CKanji::StrcpyUpdate(dst, src, &budget); break;
  }
  CKanji::FlushXXX2jis(shift, dst, &budget);
  std::free(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  CKanji::SetMemLimit(kLimit);
  std::uint8_t conf = data[0];
  std::uint8_t extra = data[1];
  char* text = Copy(data + 2, size - 2);

  CKanji::CheckCode(text);
  StaticConverters(text, extra, conf);

  CKanji::EMODE out = static_cast<CKanji::EMODE>(conf % 3);
  CKanji::EMODE in = static_cast<CKanji::EMODE>((conf / 3) % 4);
  bool learn = conf & 0x10, kanaZen = conf & 0x20, addCR = conf & 0x40, kanaShift = conf & 0x80;
  unsigned long step = 1 + extra % 97;
  try {
    CKanji k(out, in, learn, kanaZen, addCR, kanaShift, step);
    std::size_t half = (size - 2) / 2;
    k.Add(text, half);
    CheckLimit();
    k += text + half;
    CheckLimit();
    // Walk the text character by character as the library's own callers do.
    CKanji::ESHIFT shift = CKanji::SHIFT_ASCII;
    for (const char* p = k.GetBuff(); *p;) {
      CKanji::ETYPE type;
      bool dbl = k.isKanji(p, &type, &shift);
      if (!*p) break;
      p += (dbl && p[1]) ? 2 : 1;
    }
    CKanji other(k);
    other += k;
    CheckLimit();
    if (extra & 1) k.zen2han(true, true, true, true, extra & 2);
    else k.han2zen(true, true, true, true, extra & 2);
    CheckLimit();
    if (extra & 4) k.ToUpper(true, true);
    (void)static_cast<int>(k);
    CKanji a, b, c;
    k.Compare(other, a, b, c);
    CheckLimit();
    if (size > 4) {
      std::string from(text, 1 + extra % 3 < size - 2 ? 1 + extra % 3 : size - 2);
      other.Replace(from.c_str(), "x");
    }
    other.Clean(CKanji(" \t"));
    k.CleanJIS();
    CheckLimit();
  } catch (const CThrowErr&) {
    CheckLimit();
  }
  std::free(text);
  if (CKanji::dwAllSize != 0) std::abort();  // every buffer is released again
  return 0;
}
