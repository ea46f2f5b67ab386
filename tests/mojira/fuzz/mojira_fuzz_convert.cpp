// Detection and conversion of arbitrary bytes: the stream converters, the
// classifiers and single-character converters at every position, the object
// with its conversions, widths, cases, comparisons and file reading. No
// crash, no read outside the input, no write outside a budget, and never
// more memory than the limit.
#include <cstdint>
#include <cstdio>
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

// Every classifier at every position; where two bytes remain, the
// single-character converters, which write at most two bytes.
void Classify(const char* text, std::size_t n) {
  using K = CKanji;
  bool (*const tests[])(const char*) = {
      K::isAlphaJIS, K::isAlphaSJIS, K::isAlphaEUC, K::isDigitJIS, K::isDigitSJIS, K::isDigitEUC,
      K::isKatakanaJIS, K::isKatakanaSJIS, K::isKatakanaEUC, K::isHirakanaJIS, K::isHirakanaSJIS,
      K::isHirakanaEUC, K::isMarkJIS, K::isMarkSJIS, K::isMarkEUC};
  void (*const pairs[])(const char*&, char*&) = {K::jis2euc, K::euc2jis, K::jis2sjis,
                                                  K::sjis2jis, K::euc2sjis, K::sjis2euc};
  for (std::size_t i = 0; i < n; ++i) {
    const char* p = text + i;
    K::CheckArea(p);
    K::isSJIS(p);
    K::isEUC(p);
    K::isJIS(p);
    for (auto test : tests) test(p);
    const char* q = p;
    K::CheckESC(q);
    if (q < p || q > text + n) std::abort();
    if (i + 2 > n) continue;
    for (auto convert : pairs) {
      char out[2];
      const char* from = p;
      char* to = out;
      convert(from, to);
      if (from != p + 2 || to != out + 2) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  CKanji::SetMemLimit(kLimit);
  std::uint8_t conf = data[0];
  std::uint8_t extra = data[1];
  char* text = Copy(data + 2, size - 2);

  CKanji::CheckCode(text);
  Classify(text, size - 2);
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
    if (extra & 4) k.ToUpper(extra & 8, extra & 16);
    else k.ToLower(extra & 8, extra & 16);
    (void)static_cast<int>(k);
    CKanji a, b, c;
    k.Compare(other, a, b, c);
    CheckLimit();
    if (size > 4) {
      std::string from(text, 1 + extra % 3u < size - 2 ? 1 + extra % 3u : size - 2);
      other.Replace(from.c_str(), "x");
    }
    other.Clean(CKanji(" \t"));
    k.CleanJIS();
    CheckLimit();
    (void)(k < other);
    (void)(k == text);
    CKanji::strcmp(k.GetBuff(), other.GetBuff());
    // The text read from a file, as the configuration reader reads it.
    if (FILE* f = size > 2 ? fmemopen(text, size - 2, "r") : nullptr) {
      CKanji fromFile(out, in, learn, kanaZen, addCR, kanaShift, step);
      fromFile = f;
      std::fclose(f);
      CheckLimit();
    }
  } catch (const CThrowErr&) {
    CheckLimit();
  }
  std::free(text);
  if (CKanji::dwAllSize != 0) std::abort();  // every buffer is released again
  return 0;
}
