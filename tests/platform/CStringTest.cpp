#include <gtest/gtest.h>

#include <thread>

#include "CString.h"
#include "Encoding.h"

// "表" and "ソ" end in 0x5C in CP932; a search for a backslash must pass them.
TEST(CString, FindSkipsTrailBytes) {
  CString s("表\\ソ\\x");
  ASSERT_EQ((unsigned char)s[1], 0x5C);
  EXPECT_EQ(s.Find('\\'), 2);
  EXPECT_EQ(s.Find('\\', 3), 5);
  EXPECT_EQ(s.ReverseFind('\\'), 5);
  EXPECT_EQ(CString("表ソ").ReverseFind('\\'), -1);
  EXPECT_EQ(CString("表ソ").Find("\\"), -1);
  // A start position inside a character moves on to the next character.
  EXPECT_EQ(CString("表\\").Find('\\', 1), 2);
  EXPECT_EQ(s.FindOneOf("x\\"), 2);
}

TEST(CString, FindTextMatchesWholeCharactersOnly) {
  // "\x82\xA0" is "あ"; in "\x81\x82\xA0" the pair 82 A0 starts mid-character
  // only if 81 were a trail byte, which it is not here: 81 82 is a character.
  CString s("\x81\x82\xA0");
  EXPECT_EQ(s.Find("\x82\xA0"), -1);
  EXPECT_EQ(CString("a\x82\xA0").Find("\x82\xA0"), 1);
  EXPECT_EQ(CString("abcabc").Find("bc", 2), 4);
  EXPECT_EQ(CString("abc").Find("", 0), 0);
  EXPECT_EQ(CString("abc").Find("c", 10), -1);
}

TEST(CString, ReplaceKeepsDoubleByteCharacters) {
  CString s("表\\表");
  EXPECT_EQ(s.Replace("\\", "/"), 1);
  EXPECT_EQ(s, CString("表/表"));
  CString t("aXbXc");
  EXPECT_EQ(t.Replace("X", "--"), 2);
  EXPECT_EQ(t, "a--b--c");
  CString u("ソ\\");
  EXPECT_EQ(u.Replace('\\', '/'), 1);
  EXPECT_EQ(u, CString("ソ/"));
  CString v("aaa");
  EXPECT_EQ(v.Replace("aa", "b"), 1);
  EXPECT_EQ(v, "ba");
}

TEST(CString, MidLeftRightClamp) {
  struct Case {
    const char* fn;
    int a, b;
    const char* want;
  } cases[] = {
      {"mid", 0, 3, "abc"}, {"mid", 1, 100, "bcdef"}, {"mid", -5, 2, "ab"}, {"mid", 10, 2, ""},
      {"mid", 2, -1, ""},   {"mid1", 4, 0, "ef"},     {"mid1", 9, 0, ""},   {"left", 2, 0, "ab"},
      {"left", -1, 0, ""},  {"left", 99, 0, "abcdef"}, {"right", 2, 0, "ef"}, {"right", -3, 0, ""},
      {"right", 99, 0, "abcdef"},
  };
  CString s("abcdef");
  for (const auto& c : cases) {
    CString got;
    std::string fn = c.fn;
    if (fn == "mid") got = s.Mid(c.a, c.b);
    else if (fn == "mid1") got = s.Mid(c.a);
    else if (fn == "left") got = s.Left(c.a);
    else got = s.Right(c.a);
    EXPECT_EQ(got, CString(c.want)) << fn << "(" << c.a << "," << c.b << ")";
  }
}

TEST(CString, TrimAndCaseLeaveDoubleByteCharactersAlone) {
  // 0x82 0x61 is a double-byte character whose trail byte is 'a'.
  CString s("a\x82\x61z");
  s.MakeUpper();
  EXPECT_EQ(s, "A\x82\x61Z");
  CString t("  x \r\n");
  t.Trim();
  EXPECT_EQ(t, "x");
  // A trail byte equal to a trimmed byte stays with its character.
  CString u("\x81\x20");
  u.TrimRight();
  EXPECT_EQ(u.GetLength(), 2);
  EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
  EXPECT_LT(CString("abc").Compare("abd"), 0);
}

TEST(CString, FormatAndBuffers) {
  CString s;
  s.Format("%s-%04d", "x", 12);
  EXPECT_EQ(s, "x-0012");
  s.AppendFormat("/%d", 7);
  EXPECT_EQ(s, "x-0012/7");
  std::string big(5000, 'q');
  s.Format("%s!", big.c_str());
  EXPECT_EQ(s.GetLength(), 5001);
  CString b;
  char* p = b.GetBuffer(1000);
  strcpy(p, "hello");
  b.ReleaseBuffer();
  EXPECT_EQ(b, "hello");
  b.GetBuffer(10)[2] = 0;
  b.ReleaseBuffer();
  EXPECT_EQ(b, "he");
}

TEST(CString, InsertDeleteRemoveReverse) {
  CString s("abc");
  s.Insert(1, "XY");
  EXPECT_EQ(s, "aXYbc");
  s.Delete(1, 10);
  EXPECT_EQ(s, "a");
  CString r("a表b");
  r.MakeReverse();
  EXPECT_EQ(r, CString("b表a"));
  CString m("a-b-表");
  EXPECT_EQ(m.Remove('-'), 2);
  EXPECT_EQ(m, CString("ab表"));
}

TEST(Encoding, Cp932Utf8Borders) {
  // Literals are CP932 at run time; u8 literals stay UTF-8.
  EXPECT_EQ(kv::Cp932ToUtf8("表ソ山田"), std::string(u8"表ソ山田"));
  EXPECT_EQ(kv::Utf8ToCp932(u8"最新状況 取得"), std::string("最新状況 取得"));
  EXPECT_EQ(kv::Cp932ToUtf8("a\\b"), "a\\b");
  // Damaged and unmappable input never stops the conversion.
  EXPECT_EQ(kv::Cp932ToUtf8("a\x85\x40z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(kv::Utf8ToCp932(u8"a\U0001F600b"), "a?b");
  // Each conversion starts afresh whatever the one before left (a lead byte
  // at the very end, a character cut short), on every thread.
  EXPECT_EQ(kv::Cp932ToUtf8("a\x95"), "a\xEF\xBF\xBD");
  EXPECT_EQ(kv::Cp932ToUtf8("\x95\x5C"), std::string(u8"表"));
  EXPECT_EQ(kv::Utf8ToCp932("b\xE8\xA1"), "b?");
  EXPECT_EQ(kv::Utf8ToCp932(u8"表"), "\x95\x5C");
  std::string there, back;
  std::thread other([&] {
    there = kv::Cp932ToUtf8("潮汐");
    back = kv::Utf8ToCp932(there);
  });
  other.join();
  EXPECT_EQ(there, std::string(u8"潮汐"));
  EXPECT_EQ(back, "潮汐");
}
