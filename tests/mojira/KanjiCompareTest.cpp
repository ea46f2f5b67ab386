#include <gtest/gtest.h>

#include <string>

#include "CKanji.h"
#include "MojiraTestUtil.h"

namespace {
const CKanji::EMODE E = CKanji::MODE_EUC;
const CKanji::EMODE S = CKanji::MODE_SJIS;
const CKanji::EMODE J = CKanji::MODE_JIS;
}  // namespace

TEST(KanjiCompare, EqualityAcrossCodes) {
  CKanji sjis("漢字かな");
  CKanji euc("漢字かな", E, S);
  CKanji jis("漢字かな", J, S);
  EXPECT_TRUE(sjis == euc);
  EXPECT_TRUE(euc == sjis);
  EXPECT_TRUE(jis == sjis);
  EXPECT_TRUE(sjis == jis);
  EXPECT_TRUE(euc == jis);
  EXPECT_FALSE(sjis != euc);
  // A text given as bytes is compared as bytes.
  EXPECT_FALSE(sjis == euc.GetBuff());
  EXPECT_TRUE(sjis == "漢字かな");
  EXPECT_TRUE(sjis != "漢字");
  CKanji held(J, J);
  held = "\x1B$B\x34\x41\x1B(B";
  EXPECT_TRUE(held == CKanji("漢"));
  EXPECT_FALSE(CKanji("漢字") == CKanji("漢"));
}

TEST(KanjiCompare, CompareGivesTheSignOfTheFirstDifference) {
  const struct {
    const char* a;
    const char* b;
    bool head;
    int sign;
  } cases[] = {
      {"abc", "abd", false, -1}, {"abd", "abc", false, 1}, {"ab", "abc", false, -1},
      {"ab", "abc", true, 0},    {"", "xyz", true, 0},     {"", "", false, 0},
      {"abc", "ab", true, 1},    {"漢字", "漢字", false, 0}, {"\x8A\xBF", "\x8A\xC0", false, -1},
      {"\xE0\x40", "a", false, 1},  // unsigned bytes
  };
  for (const auto& c : cases) {
    int r = CKanji(c.a).Compare(c.b, c.head);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
  // Objects of other codes are taken in their own output code.
  CKanji euc("漢字", E, S);
  EXPECT_EQ(CKanji("漢字").Compare(euc, false), 0);
  EXPECT_LT(CKanji("漢").Compare(euc, false), 0);
  EXPECT_EQ(CKanji("漢").Compare(euc, true), 0);
  EXPECT_TRUE(CKanji("a") < CKanji("b"));
  EXPECT_TRUE(CKanji("b") > CKanji("a", J, S));
  EXPECT_TRUE(CKanji("a") <= CKanji("a"));
  EXPECT_TRUE(CKanji("a") >= CKanji("a"));
  EXPECT_FALSE(CKanji("b") <= CKanji("a"));
  EXPECT_GT(CKanji::strcmp("\xE0", "a"), 0);
  EXPECT_EQ(CKanji::strcmp("ab", "ab"), 0);
}

TEST(KanjiCompare, SplitsAtTheFirstDifferentCharacter) {
  const struct {
    const char* a;
    const char* b;
    const char* common;
    const char* thisRest;
    const char* otherRest;
  } cases[] = {
      {"漢字A", "漢字B", "漢字", "A", "B"},
      // Same first byte, different second byte: the character goes to the rests.
      {"漢字", "漢\x8E\x9B", "漢", "字", "\x8E\x9B"},
      {"漢字", "漢ｱ", "漢", "字", "ｱ"},
      {"漢", "漢字", "漢", "", "字"},
      {"abc", "abc", "abc", "", ""},
  };
  for (const auto& c : cases) {
    CKanji common, mine, theirs;
    int r = CKanji(c.a).Compare(c.b, common, mine, theirs);
    EXPECT_EQ(r, CKanji(c.a).Compare(c.b, false));
    EXPECT_EQ(Bytes(common), c.common) << c.a << " / " << c.b;
    EXPECT_EQ(Bytes(mine), c.thisRest) << c.a << " / " << c.b;
    EXPECT_EQ(Bytes(theirs), c.otherRest) << c.a << " / " << c.b;
  }
  // Each part is written in its own object's output code.
  CKanji jis("漢字A", J, S);
  CKanji other("漢字B", E, S);
  CKanji common(E, E), mine(J, J), theirs;
  EXPECT_LT(jis.Compare(other, common, mine, theirs), 0);
  EXPECT_EQ(Bytes(common), "\xB4\xC1\xBB\xFA");
  EXPECT_EQ(Bytes(mine), "A");
  EXPECT_EQ(Bytes(theirs), "B");
  EXPECT_EQ(common.GetModeInput(), E);  // restored
}

TEST(KanjiCompare, ReplaceMatchesWholeCharactersOnly) {
  const struct {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
    int count;
  } cases[] = {
      {"abcabab", "ab", "X", "XcXX", 3},
      {"aaa", "aa", "b", "ba", 1},
      {"\x8E\x9A", "\x9A", "X", "\x8E\x9A", 0},  // 字: the byte 9A is inside a character
      {"ソ\\", "\\", "/", "ソ/", 1},              // ソ ends in 0x5C
      {"漢字漢", "漢", "かん", "かん字かん", 2},
      {"abc", "", "X", "abc", 0},                // an empty search text replaces nothing
      {"abc", "abc", "", "", 1},
  };
  for (const auto& c : cases) {
    CKanji k(c.text);
    EXPECT_EQ(k.Replace(c.from, c.to), c.count) << c.text;
    EXPECT_EQ(Bytes(k), c.expected) << c.text;
  }
}

TEST(KanjiCompare, ReplaceInOtherCodes) {
  // A JIS object: texts given in its input code, result with the library's
  // own escape sequences.
  CKanji jis(J, S);
  jis = "漢字";
  EXPECT_EQ(jis.Replace("字", "ｱ"), 1);
  // Every piece appended to a JIS text ends in the ASCII set.
  EXPECT_EQ(Bytes(jis), "\x1B$B\x34\x41\x1B(B\x1B$B\x25\x22\x1B(B");
  CKanji raw(J, J);
  raw = "\x1B$@\x34\x41\x1B(J";
  EXPECT_EQ(raw.Replace("x", "y"), 0);
  EXPECT_EQ(Bytes(raw), "\x1B$B\x34\x41\x1B(B");

  // Objects of other codes: each text is taken in its own output code.
  CKanji sjis("漢字漢");
  CKanji from("漢", E, S);
  CKanji to("かな", J, S);
  EXPECT_EQ(sjis.Replace(from, to), 2);
  EXPECT_EQ(Bytes(sjis), "かな字かな");
  EXPECT_EQ(sjis.GetModeInput(), S);
}

TEST(KanjiCompare, CleanRemovesTheGivenCharacters) {
  CKanji k("a b\tc　d　");
  EXPECT_EQ(k.Clean(CKanji(" \t　")), 4);
  EXPECT_EQ(Bytes(k), "abcd");
  // Codes of double-byte characters do not collide with single bytes: ァ is
  // 83 40 and the set holds 0x40.
  CKanji kana("ァ@ァ");
  EXPECT_EQ(kana.Clean(CKanji("@")), 1);
  EXPECT_EQ(Bytes(kana), "ァァ");
  // The set in another code than the text.
  CKanji euc("漢 字", E, S);
  EXPECT_EQ(euc.Clean(CKanji("漢", J, S)), 1);
  EXPECT_EQ(Bytes(euc), " \xBB\xFA");
  CKanji jis("漢 字", J, S);
  EXPECT_EQ(jis.Clean(CKanji(" ")), 1);
  EXPECT_EQ(Bytes(jis), "\x1B$B\x34\x41\x3B\x7A\x1B(B");
}

TEST(KanjiCompare, CleanJisRewritesTheShiftSequences) {
  CKanji jis(J, J);
  jis = "\x1B$@\x34\x41\x1B(Ja\x1B$B\x1B$B\x34\x41\x1B(Kb\x1B(I\x31\x0F";
  jis.CleanJIS();
  EXPECT_EQ(Bytes(jis), "\x1B$B\x34\x41\x1B(Ba\x1B$B\x34\x41\x1B(Bb\x1B$B\x25\x22\x1B(B");
  CKanji shift(J, J, true, false, false, true);
  shift = "\x1B(I\x31\x1B(B";
  shift.CleanJIS();
  EXPECT_EQ(Bytes(shift), "\x0E\x31\x0F");
  CKanji sjis("\x1B$B");
  sjis.CleanJIS();
  EXPECT_EQ(Bytes(sjis), "\x1B$B");
}
