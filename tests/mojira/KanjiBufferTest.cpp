#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "CKanji.h"
#include "MojiraTestUtil.h"

TEST(KanjiBuffer, NewObjectHasNoBufferAndFirstAppendTakesOneStep) {
  std::uint32_t before = CKanji::dwAllSize;
  KanjiProbe k;
  EXPECT_FALSE(k.HasBuffer());
  EXPECT_STREQ(k.GetBuff(), "");
  EXPECT_EQ(k.GetSize(), 0u);
  EXPECT_EQ(CKanji::dwAllSize, before);
  k += 'x';
  EXPECT_EQ(k.Capacity(), 1024u);
  EXPECT_EQ(CKanji::dwAllSize, before + 1024);
  EXPECT_EQ(Bytes(k), "x");
  k.Free();
  EXPECT_FALSE(k.HasBuffer());
  EXPECT_EQ(CKanji::dwAllSize, before);
}

TEST(KanjiBuffer, CharAppendGrowsWhenOnlyTheZeroFits) {
  KanjiProbe k(CKanji::MODE_SJIS, CKanji::MODE_SJIS, true, false, false, false, 4);
  for (char c : std::string("abcdefg")) k += c;
  EXPECT_EQ(Bytes(k), "abcdefg");
  EXPECT_EQ(k.Capacity(), 8u);  // 3 characters per step of 4, the zero included
  EXPECT_EQ(k.FreeCount(), 1u);
  k.Clear();
  EXPECT_EQ(k.Capacity(), 8u);
  EXPECT_EQ(k.GetSize(), 0u);

  // With a step of one byte the first append needs two steps.
  KanjiProbe one(CKanji::MODE_SJIS, CKanji::MODE_SJIS, true, false, false, false, 1);
  one += 'a';
  one += 'b';
  EXPECT_EQ(Bytes(one), "ab");
  EXPECT_EQ(one.Capacity(), 3u);
  one = "漢字ｶﾞ";
  EXPECT_EQ(Bytes(one), "漢字ｶﾞ");
}

// The limit is shared by every object of the process and may be reached
// exactly; releasing one object's buffer lets another grow again.
TEST(KanjiBuffer, MemoryLimitIsSharedByAllObjects) {
  MemLimitGuard guard;
  ASSERT_EQ(CKanji::dwAllSize, 0u) << "a buffer leaked from an earlier test";
  CKanji::SetMemLimit(2048);
  KanjiProbe a;
  a += 'a';
  {
    KanjiProbe b;
    b += 'b';
    EXPECT_EQ(CKanji::dwAllSize, 2048u);
    try {
      a += std::string(1100, 'x').c_str();
      FAIL() << "growth past the limit did not throw";
    } catch (const CThrowErr& e) {
      EXPECT_STREQ(e.pcMessage, "バッファ拡張制限");
      EXPECT_STREQ(e.pcPlace, "CKanji::GrowBuffer");
      EXPECT_EQ(e.dwNumber, 0u);
    }
    // The object keeps what was converted before the failure, consistently.
    EXPECT_EQ(a.GetSize(), 1023u);
    EXPECT_EQ(std::strlen(a.GetBuff()), 1023u);
    EXPECT_THROW(b += std::string(1100, 'y').c_str(), CThrowErr);
    EXPECT_EQ(CKanji::dwAllSize, 2048u);
  }
  EXPECT_EQ(CKanji::dwAllSize, 1024u);
  a += 'q';
  EXPECT_EQ(a.Capacity(), 2048u);
  EXPECT_EQ(a.GetSize(), 1024u);
}

// A step near the 32-bit range must not wrap around the limit check.
TEST(KanjiBuffer, HugeStepIsRefusedByTheLimit) {
  MemLimitGuard guard;
  CKanji::SetMemLimit(1u << 20);
  CKanji k(CKanji::MODE_SJIS, CKanji::MODE_SJIS, true, false, false, false, 0xFFFFFFFFul);
  CKanji other("x");
  try {
    k += 'a';
    FAIL();
  } catch (const CThrowErr& e) {
    EXPECT_STREQ(e.pcMessage, "バッファ拡張制限");
  }
  EXPECT_EQ(k.GetSize(), 0u);
}

TEST(KanjiBuffer, SetMemLimitReportsWhetherTheHeldBuffersFit) {
  MemLimitGuard guard;
  ASSERT_EQ(CKanji::dwAllSize, 0u);
  EXPECT_TRUE(CKanji::SetMemLimit(0));  // no buffer anywhere
  {
    CKanji k("abc");
    EXPECT_FALSE(CKanji::SetMemLimit(0));  // 0 removes the bound but is below what is held
    EXPECT_EQ(CKanji::dwMemLimit, 0u);
    k += std::string(5000, 'z').c_str();  // no bound now
    EXPECT_EQ(k.GetSize(), 5003u);
    EXPECT_FALSE(CKanji::SetMemLimit(1024));
    EXPECT_EQ(k.GetSize(), 5003u);  // held buffers are not touched
    EXPECT_TRUE(CKanji::SetMemLimit(1u << 20));
  }
}

// Library operations that build work objects count them too: the file reader
// holds the whole text plus its line object.
TEST(KanjiBuffer, TemporaryObjectsCountAgainstTheLimit) {
  MemLimitGuard guard;
  ASSERT_EQ(CKanji::dwAllSize, 0u);
  std::string line = std::string(1500, 'a') + "\n";
  TempFile file(line);
  CKanji::SetMemLimit(4096);
  CKanji k;
  FILE* f = std::fopen(file.Path(), "rb");
  k = f;  // text 2 steps + line object 2 steps = 4096: fits exactly
  std::fclose(f);
  EXPECT_EQ(k.GetSize(), 1501u);
  CKanji::SetMemLimit(3072);
  CKanji k2;
  f = std::fopen(file.Path(), "rb");
  EXPECT_THROW(k2 = f, CThrowErr);
  std::fclose(f);
}

TEST(KanjiBuffer, IndexBeyondTheTextGivesZero) {
  CKanji k("ab");
  EXPECT_EQ(k[0], 'a');
  EXPECT_EQ(k[1], 'b');
  EXPECT_EQ(k[2], 0);
  EXPECT_EQ(k[100], 0);
  EXPECT_EQ(k[-1], 0);
  EXPECT_EQ(CKanji()[0], 0);
}

TEST(KanjiBuffer, IntAssignmentWritesTheDecimalForm) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{-120, "-120"}, {0, "0"}, {7, "7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    CKanji k("previous text");
    EXPECT_EQ(k = c.n, c.n);
    EXPECT_EQ(Bytes(k), c.text);
  }
  // No escape sequences in a JIS object: digits are ASCII in every code.
  CKanji jis(CKanji::MODE_JIS);
  jis = 42;
  EXPECT_EQ(Bytes(jis), "42");
}

// An output code must be one of the three codes, an input code one of them
// or automatic detection; any other number would select no converter.
TEST(KanjiBuffer, CodesOutsideTheirRangeAreRefusedBeforeAnyAllocation) {
  std::uint32_t before = CKanji::dwAllSize;
  try {
    CKanji k("text", CKanji::MODE_AUTO);
    FAIL();
  } catch (const CThrowErr& e) {
    EXPECT_STREQ(e.pcMessage, "出力漢字種別自動判別の設定");
    EXPECT_STREQ(e.pcPlace, "CKanji::Initialize");
    EXPECT_STREQ(e.pcFile, "CKanji.cpp");
    EXPECT_GT(e.dwLine, 0u);
    EXPECT_EQ(std::strlen(e.pcDate), 11u);  // "Mmm dd yyyy"
    EXPECT_EQ(std::strlen(e.pcTime), 8u);   // "hh:mm:ss"
  }
  const struct {
    int out, in;
  } bad[] = {{3, 1}, {4, 1}, {-1, 1}, {1, 4}, {0, -1}, {2, 99}};
  for (const auto& b : bad) {
    try {
      CKanji k("text", static_cast<CKanji::EMODE>(b.out), static_cast<CKanji::EMODE>(b.in));
      ADD_FAILURE() << b.out << " " << b.in;
    } catch (const CThrowErr& e) {
      EXPECT_STREQ(e.pcMessage, "出力漢字種別自動判別の設定") << b.out << " " << b.in;
    }
  }
  EXPECT_EQ(CKanji::dwAllSize, before);

  CKanji k(CKanji::MODE_EUC, CKanji::MODE_JIS);
  try {
    k.SetInputMode(static_cast<CKanji::EMODE>(7));
    FAIL();
  } catch (const CThrowErr& e) {
    EXPECT_STREQ(e.pcPlace, "CKanji::SetInputMode");
  }
  EXPECT_EQ(k.GetModeInput(), CKanji::MODE_JIS);
  EXPECT_EQ(k.SetInputMode(CKanji::MODE_AUTO), CKanji::MODE_JIS);
}

// A constructor that throws runs no destructor: the buffer its assignment
// took must not stay in the shared count.
TEST(KanjiBuffer, FailedConstructionReleasesItsBuffer) {
  MemLimitGuard guard;
  ASSERT_EQ(CKanji::dwAllSize, 0u);
  CKanji big(std::string(3000, 'x').c_str());
  std::uint32_t before = CKanji::dwAllSize;
  CKanji::SetMemLimit(before + 1024);
  EXPECT_THROW(CKanji text(std::string(3000, 'y').c_str()), CThrowErr);
  EXPECT_EQ(CKanji::dwAllSize, before);
  EXPECT_THROW(CKanji copy(big), CThrowErr);
  EXPECT_EQ(CKanji::dwAllSize, before);
  // The count is right, so what is left under the limit can still be used.
  CKanji small("fits in one step");
  EXPECT_EQ(CKanji::dwAllSize, before + 1024);
}

TEST(KanjiBuffer, CopiesOwnTheirBytesAndConfiguration) {
  CKanji a("漢字", CKanji::MODE_EUC, CKanji::MODE_SJIS, false, true, true, true, 16);
  CKanji b(a);
  EXPECT_EQ(Bytes(b), Bytes(a));
  EXPECT_EQ(b.GetModeOutput(), CKanji::MODE_EUC);
  EXPECT_EQ(b.GetModeInput(), CKanji::MODE_SJIS);
  a += "x";
  EXPECT_NE(Bytes(b), Bytes(a));
  CKanji c(a, false);
  EXPECT_EQ(c.GetSize(), 0u);
  EXPECT_EQ(c.GetModeOutput(), CKanji::MODE_EUC);

  CKanji d;
  d = a;
  EXPECT_EQ(Bytes(d), Bytes(a));
  EXPECT_EQ(d.GetModeOutput(), CKanji::MODE_EUC);
  d = d;
  EXPECT_EQ(Bytes(d), Bytes(a));

  CKanji e;
  e.CopyConf(a);
  EXPECT_EQ(e.GetModeOutput(), CKanji::MODE_EUC);
  EXPECT_EQ(e.SetInputMode(CKanji::MODE_JIS), CKanji::MODE_SJIS);
  EXPECT_EQ(e.GetModeInput(), CKanji::MODE_JIS);
}

// The file path the programs use: read EUC-JP into one object, copy into a
// second, write. Under the default limit both copies of a text of about half
// a mebibyte no longer fit.
TEST(KanjiBuffer, DefaultLimitStopsAHalfMebibyteFileCopy) {
  MemLimitGuard guard;
  ASSERT_EQ(CKanji::dwAllSize, 0u);
  CKanji::SetMemLimit(1048576);
  const struct {
    std::size_t lines;
    bool fits;
  } cases[] = {{4000, true}, {7000, false}};  // 80-byte lines: 320 KB and 560 KB
  for (const auto& c : cases) {
    std::string line;
    for (int i = 0; i < 39; ++i) line += "\xB4\xC1";
    line += "\n";
    std::string text;
    for (std::size_t i = 0; i < c.lines; ++i) text += line;
    TempFile file(text);
    bool thrown = false;
    try {
      CKanji reader(CKanji::MODE_SJIS, CKanji::MODE_EUC, true, false, false, false, 1024);
      FILE* f = std::fopen(file.Path(), "rb");
      reader = f;
      std::fclose(f);
      CKanji writer(CKanji::MODE_SJIS, CKanji::MODE_SJIS, true, false, false, false, 1024);
      writer << reader;
      EXPECT_EQ(writer.GetSize(), text.size());
    } catch (const CThrowErr& e) {
      EXPECT_STREQ(e.pcMessage, "バッファ拡張制限");
      thrown = true;
    }
    EXPECT_EQ(thrown, !c.fits) << c.lines;
    EXPECT_EQ(CKanji::dwAllSize, 0u);
  }
}
