#include <gtest/gtest.h>

#include <string>

#include "CKanji.h"
#include "MojiraTestUtil.h"

namespace {
const CKanji::EMODE E = CKanji::MODE_EUC;
const CKanji::EMODE S = CKanji::MODE_SJIS;
const CKanji::EMODE J = CKanji::MODE_JIS;

std::string ToEuc(const std::string& sjis) {
  CKanji k(E, S);
  k = sjis.c_str();
  return Bytes(k);
}
std::string ToJis(const std::string& sjis) {
  CKanji k(J, S);
  k = sjis.c_str();
  return Bytes(k);
}
}  // namespace

TEST(KanjiWidth, Zen2hanConvertsTheChosenClasses) {
  const struct {
    bool digit, alpha, kana, mark, hira;
    const char* text;
    const char* expected;
  } cases[] = {
      {true, true, false, false, false, "ＡＢｃ１２", "ABc12"},
      {true, false, false, false, false, "ＡＢｃ１２", "ＡＢｃ12"},
      {false, false, true, false, false, "ガッコウ", "ｶﾞｯｺｳ"},
      {false, false, false, false, true, "がっこう", "ｶﾞｯｺｳ"},
      {false, false, true, false, false, "がっこう", "がっこう"},
      {false, false, true, false, false, "パヴヮヰヱヵヶ", "ﾊﾟｳﾞヮヰヱヵヶ"},
      {false, false, false, false, true, "をゎゐゑぽ", "ｦゎゐゑﾎﾟ"},
      {false, false, false, true, false, "（！）。ー　＠￥￣", "(!)。ー @\\~"},
      {false, false, false, true, false, "「」、・゛゜", "「」、・゛゜"},  // marks without ASCII form stay
      {true, true, true, true, true, "漢字Ａ", "漢字A"},
  };
  for (const auto& c : cases) {
    CKanji k(c.text);
    EXPECT_EQ(std::string(k.zen2han(c.digit, c.alpha, c.kana, c.mark, c.hira)), c.expected) << c.text;
  }
}

TEST(KanjiWidth, Han2zenConvertsTheChosenClasses) {
  const struct {
    bool digit, alpha, kana, mark, hira;
    const char* text;
    const char* expected;
  } cases[] = {
      {true, true, true, true, false, "Ab 1", "Ａｂ　１"},
      {false, false, true, false, false, "ｶﾞ", "ガ"},
      {false, false, true, false, true, "ｶﾞ", "が"},
      {false, false, true, false, true, "ｳﾞｦﾎﾟｰ｡", "う゛をぽー。"},  // no voiced u among hiragana
      {false, false, true, false, false, "ｳﾞﾊﾞﾊﾟﾞﾝﾞ", "ヴバパ゛ン゛"},
      {false, true, false, false, false, "@[_a", "@[_ａ"},  // marks need bMark
      {false, false, false, true, false, "@[_\\~", "＠［＿￥￣"},
      {false, false, false, false, false, "Aｱ1", "Aｱ1"},
      {true, false, false, false, false, "\x7F" "9", "\x7F" "９"},
  };
  for (const auto& c : cases) {
    CKanji k(c.text);
    EXPECT_EQ(std::string(k.han2zen(c.digit, c.alpha, c.kana, c.mark, c.hira)), c.expected) << c.text;
  }
  // The marks give the row-1 cells of JIS.
  CKanji jis("@[_", J, S);
  jis.han2zen(false, false, false, true, false);
  EXPECT_EQ(Bytes(jis), "\x1B$B\x21\x77\x21\x4E\x21\x32\x1B(B");
}

// Every character that has another width converts there and back, in each
// of the three codes. Half-width punctuation, the prolonged sound mark and
// the sound marks become full-width marks, which stay full-width; EUC-JP and
// JIS without the katakana set hold no half-width katakana at all.
TEST(KanjiWidth, RoundTripsOverEveryConvertibleCharacter) {
  std::string ascii;
  for (int c = 0x20; c < 0x7F; ++c) ascii += static_cast<char>(c);
  std::string kana;
  for (int c = 0xA6; c <= 0xDD; ++c)
    if (c != 0xB0) kana += static_cast<char>(c);
  std::string voiced = "ｳﾞｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞｼﾞｽﾞｾﾞｿﾞﾀﾞﾁﾞﾂﾞﾃﾞﾄﾞﾊﾞﾋﾞﾌﾞﾍﾞﾎﾞﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ";
  const struct {
    CKanji::EMODE code;
    bool kanaShift;
    bool halfKana;
  } codes[] = {{S, false, true}, {E, false, false}, {J, false, false}, {J, true, true}};
  for (const auto& c : codes) {
    for (const std::string& text : {ascii, kana, voiced}) {
      if (text != ascii && !c.halfKana) continue;
      CKanji k(text.c_str(), c.code, S, true, false, false, c.kanaShift);
      std::string start = Bytes(k);
      k.han2zen(true, true, true, true, false);
      EXPECT_NE(Bytes(k), start);
      k.zen2han(true, true, true, true, false);
      EXPECT_EQ(Bytes(k), start) << "code " << c.code << " " << text;
    }
  }
  // Half-width katakana to hiragana and back.
  CKanji h(kana.c_str());
  h.han2zen(false, false, true, false, true);
  EXPECT_EQ(std::string(h.GetBuff()).substr(0, 6), "をぁぃ");
  h.zen2han(false, false, false, false, true);
  EXPECT_EQ(Bytes(h), kana);
  // The marks become full-width and stay so.
  CKanji m("｡｢｣､･ｰﾞﾟ");
  m.han2zen(false, false, true, false, false);
  EXPECT_EQ(Bytes(m), "。「」、・ー゛゜");
  m.zen2han(true, true, true, true, true);
  EXPECT_EQ(Bytes(m), "。「」、・ー゛゜");
}

TEST(KanjiWidth, FullWidthTablesInvertTheHalfWidthOnes) {
  for (int i = 0; i < 63; ++i) {
    const CKanji::SHan2Zen& e = CKanji::stTableH2ZS[i];
    const unsigned char* forms[3] = {e.acPlain, e.acVoiced, e.acSemi};
    for (int f = 0; f < 3; ++f) {
      if (!forms[f][0] || forms[f][0] != 0x83) continue;  // katakana only
      char src[3] = {static_cast<char>(forms[f][0]), static_cast<char>(forms[f][1]), 0};
      const char* p = src;
      char out[4] = {};
      char* d = out;
      CKanji::Kata2hanSJIS(p, d);
      std::string expected(1, static_cast<char>(0xA1 + i));
      if (f == 1) expected += "\xDE";
      if (f == 2) expected += "\xDF";
      EXPECT_EQ(std::string(out, d), expected) << i << " " << f;
    }
  }
  // The three codes hold the same characters.
  for (int i = 0; i < 63; ++i) {
    std::string s(reinterpret_cast<const char*>(CKanji::stTableH2ZS[i].acPlain), 2);
    std::string e(reinterpret_cast<const char*>(CKanji::stTableH2ZE[i].acPlain), 2);
    std::string j(reinterpret_cast<const char*>(CKanji::stTableH2ZJ[i].acPlain), 2);
    EXPECT_EQ(ToEuc(s), e);
    EXPECT_EQ(ToJis(s), "\x1B$B" + j + "\x1B(B");
  }
}

TEST(KanjiWidth, CaseConversion) {
  const struct {
    bool upper, zen, ascii;
    const char* text;
    const char* expected;
  } cases[] = {
      {true, true, false, "ａa", "Ａa"},
      {false, false, true, "ＡA", "Ａa"},
      {true, true, true, "ａｚaz漢ｶ", "ＡＺAZ漢ｶ"},
      {false, true, true, "ＡＺAZ１", "ａｚaz１"},
  };
  for (const auto& c : cases) {
    CKanji k(c.text);
    std::string r = c.upper ? k.ToUpper(c.zen, c.ascii) : k.ToLower(c.zen, c.ascii);
    EXPECT_EQ(r, c.expected) << c.text;
  }
  CKanji jis("ａｂ", J, S);
  jis.ToUpper(true, true);
  EXPECT_EQ(Bytes(jis), ToJis("ＡＢ"));
}

TEST(KanjiWidth, EucObjectGivesTheSameCharacters) {
  CKanji sjis("ＡＢ１２かな");
  CKanji euc("ＡＢ１２かな", E, S);
  sjis.zen2han(true, true, false, false, false);
  euc.zen2han(true, true, false, false, false);
  EXPECT_EQ(Bytes(euc), ToEuc(Bytes(sjis)));
  EXPECT_EQ(Bytes(euc), "AB12\xA4\xAB\xA4\xCA");
}

TEST(KanjiWidth, WholeTextOperationsOnANewObject) {
  KanjiProbe k;
  EXPECT_STREQ(k.zen2han(true, true, true, true, true), "");
  EXPECT_EQ(k.Capacity(), 1024u);
}

TEST(KanjiWidth, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"１２３円", 123}, {"-42", -42}, {"abc", 0}, {"　１２３", 0},
               {" \t+7x", 7},    {"", 0},      {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(static_cast<int>(CKanji(c.text)), c.value) << c.text;
  CKanji jis("－１", J, S);
  EXPECT_EQ(static_cast<int>(jis), 0);  // a full-width minus is no sign
  CKanji jis2("１２", J, S);
  EXPECT_EQ(static_cast<int>(jis2), 12);
}
