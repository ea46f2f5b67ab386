#include "CMarkerText.h"

#include <gtest/gtest.h>

#include "CLineCursor.h"
#include "CommTestUtil.h"

TEST(MarkerText, BetweenTakesTheFirstOccurrencesOnTheLine) {
  struct Case {
    const char* line;
    const char* a;
    const char* b;
    const char* want;
  } cases[] = {
      {"<td class=\"info\">北の風<br>波</td>", "info\">", "<br>", "北の風"},
      {"<td class=\"info\">北の風<br>波</td>", "<br>", "</td>", "波"},
      {"<a>x</a><a>y</a>", "<a>", "</a>", "x"},
      {"no end <b>here", "<b>", "</b>", ""},
      {"no start </b>", "<b>", "</b>", ""},
      // b is the first occurrence in the whole line, even before a.
      {"</b> before <b>x</b>", "<b>", "</b>", ""},
      {"<b></b>", "<b>", "</b>", ""},
      // "表" and "ソ" end in 0x5C, "ポ" in 0x7C: a marker of those bytes never
      // matches from inside them, only a real one does.
      {"表ソ<\\>", "\\", ">", ""},
      {"表ソ\\x>", "\\", ">", "x"},
      {"ポ[|a]", "|", "]", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(CString(c.want), CMarkerText::Between(c.line, c.a, c.b)) << c.line;
}

TEST(MarkerText, PositionsCountBytesAndSkipTrailBytes) {
  CString line = "ソ\\<td>12</td>";
  EXPECT_EQ(2, CMarkerText::Start(line, "\\"));
  EXPECT_EQ(3, CMarkerText::End(line, "\\"));
  EXPECT_FALSE(CMarkerText::Has("表示", "\\"));
  EXPECT_TRUE(CMarkerText::Has("表示", "示"));
  EXPECT_EQ(-1, CMarkerText::End(line, "<br>"));
  EXPECT_EQ(CString("12"), CMarkerText::UpTo(line, 7, "</td>"));
  EXPECT_EQ(CString(""), CMarkerText::UpTo(line, 20, "</td>"));
  EXPECT_EQ(CString(""), CMarkerText::UpTo(line, 7, "<br>"));
  EXPECT_EQ(CString("20"), CMarkerText::DropLast("20%"));
  EXPECT_EQ(CString(""), CMarkerText::DropLast(""));
}

TEST(LineCursor, ReadsTextLinesAndKeepsTheLastOne) {
  commtest::TempDir dir;
  commtest::WriteBytes(dir / "page.res", "one\r\ntwo <br>\nthree\rx\n");
  CLineCursor cur;
  EXPECT_FALSE(cur.Open((dir / "missing.res").c_str()));
  EXPECT_FALSE(cur.Next());
  ASSERT_TRUE(cur.Open((dir / "page.res").c_str()));
  ASSERT_TRUE(cur.Next());
  EXPECT_EQ(CString("one"), cur.Line());
  ASSERT_TRUE(cur.NextWith("<br>"));
  EXPECT_EQ(CString("two <br>"), cur.Line());
  EXPECT_FALSE(cur.NextWith("<br>"));
  EXPECT_TRUE(cur.AtEnd());
  EXPECT_EQ(CString(""), cur.Line());
  EXPECT_FALSE(cur.Next());
}
