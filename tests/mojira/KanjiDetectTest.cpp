#include <gtest/gtest.h>

#include <string>

#include "CKanji.h"

namespace {
const char* ModeName(CKanji::EMODE m) {
  switch (m) {
    case CKanji::MODE_EUC: return "EUC";
    case CKanji::MODE_SJIS: return "SJIS";
    case CKanji::MODE_JIS: return "JIS";
    default: return "AUTO";
  }
}
}  // namespace

TEST(KanjiDetect, CheckCodeDecidesByEvidence) {
  const struct {
    const char* text;
    CKanji::EMODE mode;
  } cases[] = {
      {"", CKanji::MODE_AUTO},
      {"abc", CKanji::MODE_AUTO},
      {"\xA4\xA2\xA4\xA4", CKanji::MODE_EUC},       // あい in EUC-JP: three kana-like positions
      {"\x82\xA0\x82\xA2", CKanji::MODE_SJIS},      // あい in Shift_JIS
      {"漢字とかな", CKanji::MODE_SJIS},
      {"\xE0\xA1\xEF\xFC", CKanji::MODE_AUTO},      // valid in both codes: no evidence
      {"\xF0\xA1\xF0\xA1", CKanji::MODE_EUC},       // EUC-only first bytes
      {"\x8A\xBF\x1B$Bxx", CKanji::MODE_JIS},       // the first escape wins over 8-bit evidence
      {"plain \x1B(J text", CKanji::MODE_JIS},
      {"\x1B(Kunknown", CKanji::MODE_AUTO},         // an unknown escape is no evidence
      {"\x0E\x31\x0F", CKanji::MODE_AUTO},          // SO and SI alone are not escapes
      {"\x1B", CKanji::MODE_AUTO},                  // cut short at the end
      {"ｱｲｳ", CKanji::MODE_EUC},                    // half-width katakana pair up as EUC-JP
      {"ｱｲｳ漢字", CKanji::MODE_AUTO},               // two against two
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(ModeName(CKanji::CheckCode(c.text)), ModeName(c.mode)) << c.text;
  }
}

TEST(KanjiDetect, CheckEscRecognisesEverySequence) {
  const struct {
    const char* bytes;
    CKanji::ESHIFT shift;
    int consumed;
  } cases[] = {
      {"\x0E", CKanji::SHIFT_KANA, 1},     {"\x0F", CKanji::SHIFT_ASCII, 1},
      {"\x1B$@", CKanji::SHIFT_KANJI, 3},  {"\x1B$B", CKanji::SHIFT_KANJI, 3},
      {"\x1B$(D", CKanji::SHIFT_KANJI, 4}, {"\x1B&@", CKanji::SHIFT_KANJI, 3},
      {"\x1B(B", CKanji::SHIFT_ASCII, 3},  {"\x1B(H", CKanji::SHIFT_ASCII, 3},
      {"\x1B(J", CKanji::SHIFT_ASCII, 3},  {"\x1B(I", CKanji::SHIFT_KANA, 3},
      {"\x1B$(Q", CKanji::SHIFT_OTHER, 4}, {"\x1B$A", CKanji::SHIFT_OTHER, 3},
      {"\x1B&A", CKanji::SHIFT_OTHER, 3},  {"\x1B(K", CKanji::SHIFT_OTHER, 3},
      {"\x1BN", CKanji::SHIFT_OTHER, 2},   {"A", CKanji::SHIFT_NONE, 0},
      {"", CKanji::SHIFT_NONE, 0},
      // Cut short by the end of the text: never past the terminating zero.
      {"\x1B", CKanji::SHIFT_OTHER, 1},    {"\x1B$", CKanji::SHIFT_OTHER, 2},
      {"\x1B$(", CKanji::SHIFT_OTHER, 3},  {"\x1B(", CKanji::SHIFT_OTHER, 2},
  };
  for (const auto& c : cases) {
    const char* p = c.bytes;
    EXPECT_EQ(CKanji::CheckESC(p), c.shift) << c.bytes + 1;
    EXPECT_EQ(p - c.bytes, c.consumed) << c.bytes + 1;
  }
}

TEST(KanjiDetect, CheckAreaClassesBytes) {
  const struct {
    const char* bytes;
    CKanji::EAREA area;
  } cases[] = {
      {"\x1B$B", CKanji::AREA_ESC},    {"\x1B(K", CKanji::AREA_OTHER},
      {"A", CKanji::AREA_ASCII},       {" ", CKanji::AREA_OTHER},
      {"\x7F", CKanji::AREA_OTHER},    {"\x0E", CKanji::AREA_OTHER},
      {"\x8A\xBF", CKanji::AREA_SJIS}, {"\xE0\xA1", CKanji::AREA_BOTH},
      {"\xF0\xA1", CKanji::AREA_EUC},  {"\xA4\xA2", CKanji::AREA_EUCKANA},
      {"\xB1", CKanji::AREA_OTHER},    {"\x8E\xB1", CKanji::AREA_SJIS},
  };
  for (const auto& c : cases) EXPECT_EQ(CKanji::CheckArea(c.bytes), c.area) << c.bytes;
}

TEST(KanjiDetect, PairTests) {
  EXPECT_EQ(CKanji::isSJIS("\x81\x40"), CKanji::ANS_ONLY);
  EXPECT_EQ(CKanji::isSJIS("\x81\x7F"), CKanji::ANS_NO);
  EXPECT_EQ(CKanji::isSJIS("\xEF\xFC"), CKanji::ANS_BOTH);
  EXPECT_EQ(CKanji::isSJIS("\xF0\x40"), CKanji::ANS_NO);
  EXPECT_EQ(CKanji::isSJIS("\x81"), CKanji::ANS_NO);  // second byte is the zero
  EXPECT_EQ(CKanji::isEUC("\xA1\xA1"), CKanji::ANS_ONLY);
  EXPECT_EQ(CKanji::isEUC("\xE0\xFD"), CKanji::ANS_ONLY);
  EXPECT_EQ(CKanji::isEUC("\xE0\xFC"), CKanji::ANS_BOTH);
  EXPECT_EQ(CKanji::isEUC("\x8E\xB1"), CKanji::ANS_NO);
  EXPECT_EQ(CKanji::isJIS("\x21\x7E"), CKanji::ANS_ONLY);
  EXPECT_EQ(CKanji::isJIS("\x21\x7F"), CKanji::ANS_NO);
  EXPECT_TRUE(CKanji::isHKana(0xA1));
  EXPECT_TRUE(CKanji::isHKana(0xDF));
  EXPECT_FALSE(CKanji::isHKana(0xE0));
}

TEST(KanjiDetect, IsKanjiClassesCharacters) {
  const struct {
    CKanji::EMODE code;
    const char* bytes;
    bool dbl;
    CKanji::ETYPE type;
  } cases[] = {
      {CKanji::MODE_SJIS, "Ａ", true, CKanji::TYPE_ALPHA},
      {CKanji::MODE_SJIS, "ｚ", true, CKanji::TYPE_ALPHA},
      {CKanji::MODE_SJIS, "５", true, CKanji::TYPE_DIGIT},
      {CKanji::MODE_SJIS, "ヶ", true, CKanji::TYPE_KATAKANA},
      {CKanji::MODE_SJIS, "ん", true, CKanji::TYPE_HIRAGANA},
      {CKanji::MODE_SJIS, "。", true, CKanji::TYPE_MARK},
      {CKanji::MODE_SJIS, "漢", true, CKanji::TYPE_OTHER},
      {CKanji::MODE_SJIS, "5", false, CKanji::TYPE_DIGIT},
      {CKanji::MODE_SJIS, "ｱ", false, CKanji::TYPE_KATAKANA},
      {CKanji::MODE_SJIS, " ", false, CKanji::TYPE_MARK},
      {CKanji::MODE_SJIS, "\x7F", false, CKanji::TYPE_OTHER},
      {CKanji::MODE_SJIS, "\x0A", false, CKanji::TYPE_OTHER},
      {CKanji::MODE_EUC, "\xA3\xC1", true, CKanji::TYPE_ALPHA},
      {CKanji::MODE_EUC, "\xA5\xA2", true, CKanji::TYPE_KATAKANA},
      {CKanji::MODE_EUC, "\xB4\xC1", true, CKanji::TYPE_OTHER},
      // 0x8E is a byte of its own; the byte after it starts a new character.
      {CKanji::MODE_EUC, "\x8E\xB1", false, CKanji::TYPE_OTHER},
      {CKanji::MODE_EUC, "\xB1", false, CKanji::TYPE_KATAKANA},
  };
  for (const auto& c : cases) {
    CKanji k(c.code);
    CKanji::ETYPE type = CKanji::TYPE_OTHER;
    const char* p = c.bytes;
    EXPECT_EQ(k.isKanji(p, &type), c.dbl) << c.bytes;
    EXPECT_EQ(type, c.type) << c.bytes;
    EXPECT_EQ(p, c.bytes);  // only JIS shift sequences move the position
  }
}

TEST(KanjiDetect, IsKanjiOnJisFollowsTheShiftState) {
  CKanji k(CKanji::MODE_JIS);
  const char* text = "\x1B$B\x34\x41\x1B(BA";
  const char* p = text;
  CKanji::ESHIFT shift = CKanji::SHIFT_ASCII;
  CKanji::ETYPE type = CKanji::TYPE_MARK;
  EXPECT_TRUE(k.isKanji(p, &type, &shift));
  EXPECT_EQ(p, text + 3);
  EXPECT_EQ(type, CKanji::TYPE_MARK);  // never filled for JIS
  p += 2;
  EXPECT_FALSE(k.isKanji(p, &type, &shift));
  EXPECT_EQ(shift, CKanji::SHIFT_ASCII);
  EXPECT_EQ(*p, 'A');
}

TEST(KanjiDetect, FullWidthClassesMatchTheirCodes) {
  // The same character in each code answers the test of that code only.
  EXPECT_TRUE(CKanji::isAlphaJIS("\x23\x41"));
  EXPECT_TRUE(CKanji::isAlphaSJIS("Ａ"));
  EXPECT_TRUE(CKanji::isAlphaEUC("\xA3\xC1"));
  EXPECT_TRUE(CKanji::isDigitJIS("\x23\x39"));
  EXPECT_TRUE(CKanji::isDigitSJIS("９"));
  EXPECT_TRUE(CKanji::isDigitEUC("\xA3\xB9"));
  EXPECT_TRUE(CKanji::isKatakanaJIS("\x25\x76"));
  EXPECT_FALSE(CKanji::isKatakanaJIS("\x25\x77"));
  EXPECT_TRUE(CKanji::isKatakanaSJIS("ヶ"));
  EXPECT_FALSE(CKanji::isKatakanaSJIS("\x83\x7F"));
  EXPECT_TRUE(CKanji::isKatakanaEUC("\xA5\xF6"));
  EXPECT_TRUE(CKanji::isHirakanaJIS("\x24\x73"));
  EXPECT_TRUE(CKanji::isHirakanaSJIS("ぁ"));
  EXPECT_TRUE(CKanji::isHirakanaEUC("\xA4\xF3"));
  EXPECT_TRUE(CKanji::isMarkJIS("\x21\x7E"));
  EXPECT_TRUE(CKanji::isMarkSJIS("＼"));
  EXPECT_FALSE(CKanji::isMarkSJIS("\x81\x7F"));
  EXPECT_TRUE(CKanji::isMarkEUC("\xA1\xFE"));
  EXPECT_FALSE(CKanji::isAlphaSJIS("\x82\x5F"));
}
