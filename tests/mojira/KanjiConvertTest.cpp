#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CKanji.h"
#include "MojiraTestUtil.h"

namespace {

const CKanji::EMODE E = CKanji::MODE_EUC;
const CKanji::EMODE S = CKanji::MODE_SJIS;
const CKanji::EMODE J = CKanji::MODE_JIS;

enum Flag { kNone = 0, kKanaZen = 1, kAddCR = 2, kKanaShift = 4 };

std::string Convert(CKanji::EMODE out, CKanji::EMODE in, int flags, const std::string& text) {
  CKanji k(out, in, true, flags & kKanaZen, flags & kAddCR, flags & kKanaShift);
  k = text.c_str();
  return Bytes(k);
}

}  // namespace

TEST(KanjiConvert, ConvertsBetweenTheCodes) {
  const struct {
    CKanji::EMODE out, in;
    int flags;
    const char* input;
    const char* expected;
  } cases[] = {
      // EUC-JP to Shift_JIS, with and without CR before LF.
      {S, E, kNone, "\xA4\xA2", "あ"},
      {S, E, kAddCR, "a\n", "a\r\n"},
      {S, E, kNone, "a\n", "a\n"},
      // EUC-JP half-width katakana: the single shift and the kana byte give
      // one Shift_JIS byte; a single shift before any other byte is copied.
      {S, E, kNone, "\x8E\xB6\x8E\xC0\x8E\xB6\x8E\xC5", "ｶﾀｶﾅ"},
      {S, E, kNone, "\x8E\xB6\x8E\xDE" "a", "ｶﾞa"},
      {S, E, kNone, "\x8E" "a\x8E", "\x8E" "a\x8E"},
      // Shift_JIS to JIS: escapes around kanji runs, the text ends in ASCII.
      {J, S, kNone, "A漢B", "A\x1B$B\x34\x41\x1B(BB"},
      {J, S, kNone, "漢", "\x1B$B\x34\x41\x1B(B"},
      {J, S, kNone, "漢\r\nx", "\x1B$B\x34\x41\x1B(B\r\nx"},
      // Half-width katakana: full-width in the kanji set, or the seven-bit
      // katakana set between SO and SI; voiced marks merge.
      {E, S, kNone, "ｶﾞ", "\xA5\xAC"},
      {J, S, kNone, "ｶﾞ", "\x1B$B\x25\x2C\x1B(B"},
      {J, S, kKanaShift, "ｶﾞ", "\x0E\x36\x5E\x0F"},
      {J, S, kKanaShift, "ﾊﾟﾋﾞ", "\x0E\x4A\x5F\x4B\x5E\x0F"},
      {J, S, kKanaShift, "ｱ漢", "\x0E\x31\x0F\x1B$B\x34\x41\x1B(B"},
      // SI returns to the set in force before SO: a kanji run is left with
      // ESC ( B before SO, so the text after SI is ASCII again.
      {J, S, kKanaShift, "漢ｱAB", "\x1B$B\x34\x41\x1B(B\x0E\x31\x0F" "AB"},
      {J, S, kKanaShift, "漢ｱ\r\n", "\x1B$B\x34\x41\x1B(B\x0E\x31\x0F\r\n"},
      {J, S, kKanaShift, "ｱ\r\n", "\x0E\x31\x0F\r\n"},
      // Stray high bytes stay as they are: they must not become SO, SI or ESC.
      {J, S, kKanaShift, "a\x8E", "a\x8E"},
      {J, S, kKanaShift, "\x9B\n\x8F", "\x9B\n\x8F"},
      {E, S, kNone, "ﾎﾟｳﾞﾝﾞ", "\xA5\xDD\xA5\xF4\xA5\xF3\xA1\xAB"},
      // Shift_JIS to EUC-JP drops CR.
      {E, S, kNone, "a\r\nb", "a\nb"},
      // JIS to Shift_JIS: the katakana set, seven- and eight-bit.
      {S, J, kNone, "\x1B(I\x31\x1B(B", "\xB1"},
      {S, J, kKanaZen, "\x1B(I\x31\x1B(B", "ア"},
      {S, J, kKanaZen, "\x0E\x36\x5E\x0F", "ガ"},
      {S, J, kNone, "\x0E\x36\x5E\x0F", "ｶﾞ"},
      {S, J, kNone, "\x1B(B\x1B$B\x34\x41", "漢"},  // redundant escapes reach nothing
      {S, J, kNone, "\x1B$B\x34\x41\r\n\x34\x41\x1B(B", "漢\r\n漢"},  // line ends keep the set
      // JIS to EUC-JP: CR dropped; katakana always full-width.
      {E, J, kNone, "\x1B$B\x34\x41\x1B(B\r\n", "\xB4\xC1\n"},
      {E, J, kNone, "\x1B(I\x36\x5E\x1B(B", "\xA5\xAC"},
      {E, J, kNone, "\xB1", "\xA5\xA2"},
      // EUC-JP to JIS.
      {J, E, kNone, "\xB4\xC1\n", "\x1B$B\x34\x41\x1B(B\n"},
      {J, E, kAddCR, "\xB4\xC1\nA", "\x1B$B\x34\x41\x1B(B\r\nA"},
      // Seven-bit JIS holds no 8-bit byte: a half-width katakana becomes
      // its full-width form (marks merged), a JIS X 0212 character or a
      // stray high byte becomes 〓.
      {J, E, kNone, "\x8E\xB1", "\x1B$B\x25\x22\x1B(B"},
      {J, E, kNone, "a\x8E\xB6\x8E\xDE\x8E\xCA\x8E\xDF" "b", "a\x1B$B\x25\x2C\x25\x51\x1B(Bb"},
      {J, E, kNone, "\x8F\xB0\xA1\xB4\xC1", "\x1B$B\x22\x2E\x34\x41\x1B(B"},
      {J, E, kNone, "a\x8E" "b\xFF\n", "a\x1B$B\x22\x2E\x1B(Bb\x1B$B\x22\x2E\x1B(B\n"},
      // Same code in and out: bytes copied.
      {S, S, kAddCR, "a\r\n\xB1", "a\r\n\xB1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Convert(c.out, c.in, c.flags, c.input), c.expected)
        << "out " << c.out << " in " << c.in << " input " << c.input;
  }
}

// Every escape sequence that selects a set is accepted on input; unknown
// ones are dropped and the bytes after them are read as they come.
TEST(KanjiConvert, JisInputAcceptsEverySelectingEscape) {
  const char* kanji[] = {"\x1B$@", "\x1B$B", "\x1B$(D", "\x1B&@", "\x1B&@\x1B$B"};
  const char* ascii[] = {"\x1B(B", "\x1B(H", "\x1B(J", "\x0F"};
  for (const char* k : kanji) {
    for (const char* a : ascii) {
      std::string jis = std::string("x") + k + "\x34\x41\x30\x21" + a + "y";
      EXPECT_EQ(Convert(S, J, kNone, jis), "x漢亜y") << k + 1 << " " << a + 1;
    }
  }
  EXPECT_EQ(Convert(S, J, kKanaZen, "\x1B(I\x31\x1B$B\x34\x41\x0F!"), "ア漢!");
  EXPECT_EQ(Convert(S, J, kNone, "a\x1B(Kb"), "ab");
}

// JIS output: an append always leaves the ASCII set; JIS input: the set of
// the source carries over to the next append.
TEST(KanjiConvert, ShiftStateAcrossAppends) {
  CKanji out(J, S);
  out = "漢";
  out += "漢";
  EXPECT_EQ(Bytes(out), "\x1B$B\x34\x41\x1B(B\x1B$B\x34\x41\x1B(B");

  KanjiProbe in(S, J);
  in = "\x1B$B\x34\x41";
  EXPECT_EQ(in.Shift(), CKanji::SHIFT_KANJI);
  in += "\x30\x21\x1B(B!";
  EXPECT_EQ(Bytes(in), "漢亜!");
  in = "";
  EXPECT_EQ(in.Shift(), CKanji::SHIFT_ASCII);
}

TEST(KanjiConvert, LongTextConvertsCompletelyInSteps) {
  std::string sjis, euc;
  for (int i = 0; i < 3000; ++i) {
    sjis += "漢";
    euc += "\xB4\xC1";
  }
  KanjiProbe k(E, S);
  k = sjis.c_str();
  EXPECT_EQ(Bytes(k), euc);
  EXPECT_EQ(k.Capacity(), 6144u);  // six steps: 6000 bytes and the zero

  KanjiProbe copy;
  copy = std::string(5000, 'a').c_str();
  EXPECT_EQ(copy.GetSize(), 5000u);
  EXPECT_EQ(copy.Capacity(), 5120u);

  // Small steps: the converters stop and resume around every growth.
  KanjiProbe small(J, S, true, false, false, false, 7);
  std::string mixed = "a漢ｱb\r\nｶﾞ漢漢 ";
  std::string expected = Convert(J, S, kNone, mixed);
  small = mixed.c_str();
  EXPECT_EQ(Bytes(small), expected);
  EXPECT_EQ(expected, "a\x1B$B\x34\x41\x25\x22\x1B(Bb\r\n\x1B$B\x25\x2C\x34\x41\x34\x41\x1B(B ");
}

TEST(KanjiConvert, AutomaticInputLearnsAndReconvertsEarlierText) {
  // E4 B8 is valid in both 8-bit codes: the first append is undecided and
  // kept as it came; the second decides EUC-JP and converts both.
  CKanji learn(S, CKanji::MODE_AUTO, true);
  learn = "\xE4\xB8";
  EXPECT_EQ(learn.GetModeInput(), CKanji::MODE_AUTO);
  learn += "\xA4\xA2";
  EXPECT_EQ(learn.GetModeInput(), E);
  EXPECT_EQ(Bytes(learn), "\xE2\xB6\x82\xA0");

  CKanji once(S, CKanji::MODE_AUTO, false);
  once = "\xE4\xB8";
  once += "\xA4\xA2";
  EXPECT_EQ(once.GetModeInput(), CKanji::MODE_AUTO);
  EXPECT_EQ(Bytes(once), "\xE4\xB8\x82\xA0");
  once += "\x1B$B\x34\x41\x1B(B";
  EXPECT_EQ(Bytes(once), "\xE4\xB8\x82\xA0漢");
}

TEST(KanjiConvert, AppendingFromItself) {
  // Small steps, so that every append must grow while its source is the
  // object's own buffer.
  CKanji k(S, S, true, false, false, false, 16);
  k = "漢字かなカナ";
  std::string once = Bytes(k);
  k += k;
  EXPECT_EQ(Bytes(k), once + once);
  k << k;
  EXPECT_EQ(Bytes(k), once + once);
  k += k.GetBuff();
  EXPECT_EQ(Bytes(k), once + once + once + once);
  k.Set(k.GetBuff() + 2, 4);
  EXPECT_EQ(Bytes(k), "字か");
  k = k.GetBuff() + 2;
  EXPECT_EQ(Bytes(k), "か");
  // Converting from its own text: the Shift_JIS bytes become EUC-JP.
  CKanji e(E, S, true, false, false, false, 4);
  e = "漢字";
  e.SetInputMode(E);
  e += e;
  EXPECT_EQ(Bytes(e), "\xB4\xC1\xBB\xFA\xB4\xC1\xBB\xFA");
}

TEST(KanjiConvert, AddTakesAPieceAndStopsAtAZero) {
  CKanji k(E, S);
  k.Set("漢字かな", 4);
  EXPECT_EQ(Bytes(k), "\xB4\xC1\xBB\xFA");
  k.Add("ab\0cd", 5);
  EXPECT_EQ(Bytes(k), "\xB4\xC1\xBB\xFA" "ab");
  k.Add("xyz", 0);
  EXPECT_EQ(Bytes(k), "\xB4\xC1\xBB\xFA" "ab");
}

TEST(KanjiConvert, ObjectAppendTakesTheOthersOutputCode) {
  CKanji euc("漢", E, S);
  CKanji jis(J, CKanji::MODE_EUC);
  jis += euc;
  jis << euc;
  EXPECT_EQ(Bytes(jis), "\x1B$B\x34\x41\x1B(B");
  EXPECT_EQ(jis.GetModeInput(), CKanji::MODE_EUC);  // restored

  // The input code is restored also when the append throws.
  MemLimitGuard guard;
  CKanji big(S, CKanji::MODE_SJIS);
  big = std::string(3000, 'x').c_str();
  CKanji target(S, CKanji::MODE_AUTO);
  CKanji::SetMemLimit(CKanji::dwAllSize + 1024);
  EXPECT_THROW(target << big, CThrowErr);
  EXPECT_EQ(target.GetModeInput(), CKanji::MODE_AUTO);
}

TEST(KanjiConvert, StaticConvertersKeepTheirBudget) {
  char buf[32];
  const char* text = "漢漢";
  const char* src = text;
  char* dst = buf;
  std::uint32_t budget = 7;
  CKanji::ESHIFT shift = CKanji::SHIFT_ASCII;
  EXPECT_FALSE(CKanji::CopyS2J(src, dst, false, false, &budget, &shift));
  EXPECT_EQ(std::string(buf), "\x1B$B\x34\x41");
  EXPECT_EQ(budget, 2u);
  EXPECT_EQ(src, text + 2);  // stopped before the second kanji
  EXPECT_EQ(shift, CKanji::SHIFT_KANJI);
  // The closing escape does not fit into 2 bytes: nothing is written.
  EXPECT_FALSE(CKanji::FlushXXX2jis(shift, dst, &budget));
  EXPECT_EQ(budget, 2u);
  EXPECT_EQ(shift, CKanji::SHIFT_KANJI);
  EXPECT_EQ(std::string(buf), "\x1B$B\x34\x41");
  budget = 4;
  EXPECT_TRUE(CKanji::FlushXXX2jis(shift, dst, &budget));
  EXPECT_EQ(std::string(buf), "\x1B$B\x34\x41\x1B(B");
  EXPECT_EQ(budget, 1u);
  EXPECT_EQ(shift, CKanji::SHIFT_ASCII);

  // Unlimited, without a shift holder.
  src = "ｱ";
  dst = buf;
  EXPECT_TRUE(CKanji::CopyS2J(src, dst, false, true));
  EXPECT_EQ(std::string(buf), "\x0E\x31");

  // StrcpyUpdate: budget 0 writes nothing, 1 only the zero.
  buf[0] = 'Q';
  dst = buf;
  budget = 0;
  EXPECT_STREQ(CKanji::StrcpyUpdate(dst, "abc", &budget), "abc");
  EXPECT_EQ(buf[0], 'Q');
  budget = 1;
  EXPECT_STREQ(CKanji::StrcpyUpdate(dst, "abc", &budget), "abc");
  EXPECT_EQ(buf[0], 0);
  budget = 3;
  EXPECT_STREQ(CKanji::StrcpyUpdate(dst, "abc", &budget), "c");
  EXPECT_EQ(budget, 1u);
  EXPECT_STREQ(buf, "ab");
}

TEST(KanjiConvert, CutShortInputIsNeverReadPastItsEnd) {
  // A kanji run that ends after the first byte of a pair, a katakana set
  // with bytes outside the table, and an escape at the very end.
  EXPECT_EQ(Convert(S, J, kNone, "\x1B$B\x34"), "\x34");
  EXPECT_EQ(Convert(E, J, kNone, "\x1B$B\x34"), "\x34");
  EXPECT_EQ(Convert(S, J, kKanaZen, "\x1B(I \x7E\x31"), " \x7E" "ア");
  EXPECT_EQ(Convert(S, J, kNone, "ab\x1B"), "ab");
  EXPECT_EQ(Convert(E, S, kNone, "a\x82"), "a\x82");
}

TEST(KanjiConvert, FilesAreReadCompletelyAndWrittenUnchanged) {
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"\xA4\xA2\n\xB4\xC1", "あ\n漢"},  // no final LF
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"\n\n", "\n\n"},
  };
  for (const auto& c : cases) {
    TempFile in(c.bytes);
    CKanji reader(S, E);
    FILE* f = std::fopen(in.Path(), "rb");
    reader = f;
    std::fclose(f);
    EXPECT_EQ(Bytes(reader), c.expected);

    CKanji writer;
    writer << reader;
    TempFile out("");
    f = std::fopen(out.Path(), "wb");
    writer >> f;
    std::fclose(f);
    f = std::fopen(out.Path(), "rb");
    std::string written;
    int ch;
    while ((ch = std::getc(f)) != EOF) written += static_cast<char>(ch);
    std::fclose(f);
    EXPECT_EQ(written, c.expected);
  }
}

// With automatic input each line is detected on its own; the first decided
// line fixes the input code and converts the lines before it again.
TEST(KanjiConvert, FileWithAutomaticInputLearnsPerLine) {
  TempFile in("\xE4\xB8\n\xA4\xA2\n\xE4\xB8");
  CKanji reader(S, CKanji::MODE_AUTO);
  FILE* f = std::fopen(in.Path(), "rb");
  reader = f;
  std::fclose(f);
  EXPECT_EQ(reader.GetModeInput(), E);
  EXPECT_EQ(Bytes(reader), "\xE2\xB6\n\x82\xA0\n\xE2\xB6");
}
