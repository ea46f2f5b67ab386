// CKanji: a Japanese text held as a zero-terminated byte string in one
// character code (its output code), converting every text put into it from a
// second code (its input code). The codes are Shift_JIS, EUC-JP and JIS
// (ISO-2022-JP, seven bits with escape sequences); the input code may also be
// automatic detection.
//
// Buffers grow by a fixed step, and the capacities of all buffers of all live
// objects are counted against one process-wide limit (dwMemLimit), so that a
// runaway text fails with a CThrowErr instead of exhausting memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "CThrowErr.h"
#include "MojiraExport.h"

class CKanjiHash;

class MOJIRA_API CKanji {
public:
  // Character code. The numbers are part of the interface; callers pass
  // them as numbers, so the type holds any int and the library refuses the
  // ones outside 0..3.
  enum EMODE : int { MODE_EUC = 0, MODE_SJIS = 1, MODE_JIS = 2, MODE_AUTO = 3 };
  // JIS shift state.
  enum ESHIFT { SHIFT_NONE = 0, SHIFT_KANJI = 1, SHIFT_KANA = 2, SHIFT_ASCII = 3, SHIFT_OTHER = 4 };
  // Class of the byte or byte pair at a position, as detection sees it.
  enum EAREA {
    AREA_ESC = 0,
    AREA_EUC = 1,
    AREA_SJIS = 2,
    AREA_BOTH = 3,
    AREA_ASCII = 4,
    AREA_EUCKANA = 5,
    AREA_OTHER = 6
  };
  // Answer of the pair tests.
  enum EANS { ANS_ONLY = 0, ANS_BOTH = 1, ANS_NO = 2 };
  // Character class.
  enum ETYPE {
    TYPE_ALPHA = 0,
    TYPE_DIGIT = 1,
    TYPE_KATAKANA = 2,
    TYPE_HIRAGANA = 3,
    TYPE_MARK = 4,
    TYPE_OTHER = 5
  };

  // Two bytes to write. In the full-width to half-width tables: the
  // half-width byte (0 when there is none) and an optional voiced or
  // semi-voiced mark after it (0 when none). In the ASCII tables: the two
  // bytes of the full-width form.
  struct SZen2Han {
    unsigned char c1;
    unsigned char c2;
  };
  // The full-width forms of one half-width katakana: plain, with the voiced
  // mark, with the semi-voiced mark. A form of two zero bytes does not exist.
  struct SHan2Zen {
    unsigned char acPlain[2];
    unsigned char acVoiced[2];
    unsigned char acSemi[2];
  };

  // Process-wide accounting: the bound and the sum of all buffer capacities.
  static std::uint32_t dwMemLimit;
  static std::uint32_t dwAllSize;

  // The escape sequences the library writes: ESC $ B and ESC ( B.
  static const char* const pcKnjiIn;
  static const char* const pcAsciiIn;
  // Class of the bytes 0x20 to 0x7F.
  static const ETYPE* const peAsciiType;

  // Full-width katakana (ァ..ヶ) and hiragana (ぁ..ん) to half-width katakana.
  static const std::array<SZen2Han, 86> stTableZK2H;
  static const std::array<SZen2Han, 83> stTableZH2H;
  // Full-width marks of row 1 to ASCII, per code.
  static const std::array<SZen2Han, 94> stTableM2HJ;
  static const std::array<SZen2Han, 95> stTableM2HS;
  static const std::array<SZen2Han, 94> stTableM2HE;
  // ASCII 0x20..0x7F to full-width, per code.
  static const std::array<SZen2Han, 96> stTableA2ZJ;
  static const std::array<SZen2Han, 96> stTableA2ZS;
  static const std::array<SZen2Han, 96> stTableA2ZE;
  // Half-width katakana 0xA1..0xDF to full-width katakana and hiragana, per code.
  static const std::array<SHan2Zen, 63> stTableH2ZJ;
  static const std::array<SHan2Zen, 63> stTableH2ZS;
  static const std::array<SHan2Zen, 63> stTableH2ZE;
  static const std::array<SHan2Zen, 63> stTableH2ZHJ;
  static const std::array<SHan2Zen, 63> stTableH2ZHS;
  static const std::array<SHan2Zen, 63> stTableH2ZHE;

  explicit CKanji(EMODE out = MODE_SJIS, EMODE in = MODE_SJIS, bool bLearn = true,
                  bool bKanaZen = false, bool bAddCR = false, bool bKanaShift = false,
                  unsigned long dwStep = 1024);
  CKanji(const char* text, EMODE out = MODE_SJIS, EMODE in = MODE_SJIS, bool bLearn = true,
         bool bKanaZen = false, bool bAddCR = false, bool bKanaShift = false,
         unsigned long dwStep = 1024);
  CKanji(const CKanji& other, bool bCopyText = true);

  // The virtual operations, in their fixed order.
  virtual ~CKanji();
  virtual const char* zen2han(bool bDigit, bool bAlpha, bool bKana, bool bMark, bool bHira);
  virtual const char* han2zen(bool bDigit, bool bAlpha, bool bKana, bool bMark, bool bHira);
  virtual const char* ToUpper(bool bZen, bool bAscii);
  virtual const char* ToLower(bool bZen, bool bAscii);
  virtual CKanji& operator=(FILE* file);
  virtual int operator=(int n);
  virtual const char* operator=(const char* s);
  virtual CKanji& operator=(const CKanji& other);
  virtual const char* operator<<(const CKanji& other);
  virtual const char* operator>>(FILE* file);
  virtual const char* operator+=(char c);
  virtual const char* operator+=(const CKanji& other);
  virtual const char* operator+=(const char* s);
  virtual bool operator==(const CKanji& other) const;
  virtual bool operator==(const char* s) const;
  virtual bool operator<(const CKanji& other) const;
  virtual bool operator>(const CKanji& other) const;
  virtual bool isKanji(const char*& p, ETYPE* type = nullptr, ESHIFT* shift = nullptr) const;
  virtual int Compare(const CKanji& other, CKanji& common, CKanji& thisRest,
                      CKanji& otherRest) const;
  virtual int Compare(const char* s, CKanji& common, CKanji& thisRest, CKanji& otherRest) const;
  virtual int Replace(const CKanji& from, const CKanji& to);
  virtual int Replace(const char* from, const char* to);
  virtual const char* Set(const char* p, unsigned long n);
  virtual const char* Add(const char* p, unsigned long n);

  // Buffer and state.
  void Free();
  void Clear();
  void CopyConf(const CKanji& other);
  EMODE SetInputMode(EMODE mode);
  EMODE GetModeInput() const { return eModeIn; }
  EMODE GetModeOutput() const { return eModeOut; }
  const char* GetBuff() const { return pcBuff ? pcBuff : ""; }
  operator const char*() const { return GetBuff(); }
  unsigned long GetSize() const { return pcBuff ? dwBuffSize - dwFree : 0; }
  char operator[](int i) const;
  operator int() const;
  static bool SetMemLimit(unsigned long limit);

  // Comparison, replacement and cleaning.
  bool operator!=(const char* s) const { return !operator==(s); }
  bool operator!=(const CKanji& other) const { return !operator==(other); }
  bool operator<=(const CKanji& other) const { return !operator>(other); }
  bool operator>=(const CKanji& other) const { return !operator<(other); }
  int Compare(const char* s, bool bHead) const;
  int Compare(const CKanji& other, bool bHead) const;
  int Clean(const CKanji& chars);
  void CleanJIS();
  static int strcmp(const char* a, const char* b);

  // Reads a key=value file into an ordered map.
  void ReadConf(const char* path, CKanjiHash& map) const;

  // Detection and character classes.
  static EMODE CheckCode(const char* text);
  static ESHIFT CheckESC(const char*& p);
  static EAREA CheckArea(const char* p);
  static EANS isSJIS(const char* p);
  static EANS isEUC(const char* p);
  static EANS isJIS(const char* p);
  static bool isHKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
  static bool isAlphaJIS(const char* p);
  static bool isAlphaSJIS(const char* p);
  static bool isAlphaEUC(const char* p);
  static bool isDigitJIS(const char* p);
  static bool isDigitSJIS(const char* p);
  static bool isDigitEUC(const char* p);
  static bool isKatakanaJIS(const char* p);
  static bool isKatakanaSJIS(const char* p);
  static bool isKatakanaEUC(const char* p);
  static bool isHirakanaJIS(const char* p);
  static bool isHirakanaSJIS(const char* p);
  static bool isHirakanaEUC(const char* p);
  static bool isMarkJIS(const char* p);
  static bool isMarkSJIS(const char* p);
  static bool isMarkEUC(const char* p);

  // Stream converters. A budget counts the bytes free at the write position,
  // the terminating zero included; none means unlimited. They return true
  // when the whole source was consumed.
  static bool CopyE2S(const char*& src, char*& dst, bool bAddCR, std::uint32_t* budget = nullptr);
  static bool CopyE2J(const char*& src, char*& dst, bool bAddCR, std::uint32_t* budget = nullptr,
                      ESHIFT* shift = nullptr);
  static bool CopyS2E(const char*& src, char*& dst, std::uint32_t* budget = nullptr);
  static bool CopyS2J(const char*& src, char*& dst, bool bKanaZen, bool bKanaShift,
                      std::uint32_t* budget = nullptr, ESHIFT* shift = nullptr);
  static bool CopyJ2S(const char*& src, char*& dst, bool bKanaZen, std::uint32_t* budget = nullptr,
                      ESHIFT* shift = nullptr);
  static bool CopyJ2E(const char*& src, char*& dst, std::uint32_t* budget = nullptr,
                      ESHIFT* shift = nullptr);
  static bool FlushXXX2jis(ESHIFT& shift, char*& dst, std::uint32_t* budget = nullptr);
  static const char* StrcpyUpdate(char*& dst, const char* src, std::uint32_t* budget = nullptr);

  // One double-byte character of JIS X 0208 from one form to another.
  static void jis2euc(const char*& src, char*& dst);
  static void euc2jis(const char*& src, char*& dst);
  static void jis2sjis(const char*& src, char*& dst);
  static void sjis2jis(const char*& src, char*& dst);
  static void euc2sjis(const char*& src, char*& dst);
  static void sjis2euc(const char*& src, char*& dst);

  // One character, full-width to half-width or back, in the output code.
  void Digit2han(const char*& src, char*& dst) const;
  void Alpha2han(const char*& src, char*& dst) const;
  void Kata2han(const char*& src, char*& dst) const;
  void Hira2han(const char*& src, char*& dst) const;
  void Mark2han(const char*& src, char*& dst) const;
  void Ascii2zen(const char*& src, char*& dst) const;
  void Kana2zen(const char*& src, char*& dst, bool bHira) const;
  // The same per code.
  static void Digit2hanJIS(const char*& src, char*& dst);
  static void Digit2hanSJIS(const char*& src, char*& dst);
  static void Digit2hanEUC(const char*& src, char*& dst);
  static void Alpha2hanJIS(const char*& src, char*& dst);
  static void Alpha2hanSJIS(const char*& src, char*& dst);
  static void Alpha2hanEUC(const char*& src, char*& dst);
  static void Kata2hanJIS(const char*& src, char*& dst);
  static void Kata2hanSJIS(const char*& src, char*& dst);
  static void Kata2hanEUC(const char*& src, char*& dst);
  static void Hira2hanJIS(const char*& src, char*& dst);
  static void Hira2hanSJIS(const char*& src, char*& dst);
  static void Hira2hanEUC(const char*& src, char*& dst);
  static void Mark2hanJIS(const char*& src, char*& dst);
  static void Mark2hanSJIS(const char*& src, char*& dst);
  static void Mark2hanEUC(const char*& src, char*& dst);
  static void Ascii2zenJIS(const char*& src, char*& dst);
  static void Ascii2zenSJIS(const char*& src, char*& dst);
  static void Ascii2zenEUC(const char*& src, char*& dst);
  static void Kana2zenJIS(const char*& src, char*& dst, bool bHira);
  static void Kana2zenSJIS(const char*& src, char*& dst, bool bHira);
  static void Kana2zenEUC(const char*& src, char*& dst, bool bHira);
  static void Kana2han(const SZen2Han* entry, const char*& src, char*& dst);
  static void Kana2zen(const SHan2Zen* table, const char*& src, char*& dst);

protected:
  void GrowBuffer();
  void FreeBuffer();
  CKanji* MakeCmpThis() const;
  const char* MakeCmpObj(CKanji& work, const char* s) const;
  const char* MakeCmpObj(CKanji& work, const CKanji& other) const;

  EMODE eModeIn;
  EMODE eModeOut;
  std::uint32_t dwStep;
  bool bLearn;
  bool bKanaZen;
  bool bAddCR;
  bool bKanaShift;
  ESHIFT eShift;
  char* pcBuff;
  char* pcEnd;
  std::uint32_t dwBuffSize;
  std::uint32_t dwFree;

private:
  void Initialize(EMODE out, EMODE in, bool learn, bool kanaZen, bool addCR, bool kanaShift,
                  unsigned long step);
  // One growth by a step. With `allocated`, the allocation may run ahead
  // of the capacity (the driver trims it back).
  void Grow(std::uint32_t* allocated);
  bool Owns(const char* p) const;
  EMODE CmpMode() const;
  void PrepareCmp(CKanji& work, EMODE inputMode) const;
  int CompareSplit(const char* other, bool bHead, std::size_t* split) const;
  template <class Convert>
  const char* WidthFrame(Convert convert, bool viaThird);
};
