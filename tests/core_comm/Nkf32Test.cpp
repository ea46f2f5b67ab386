#include "Nkf32.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "CommTestUtil.h"

using commtest::ReadBytes;
using commtest::TempDir;
using commtest::WriteBytes;

TEST(Nkf32, ConvertsUtf8ToCp932WithTheUsualJapaneseChoices) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string sjis;
  } cases[] = {
      {"plain text and line ends", u8"晴れ\r\n曇り\n雨\r", "\x90\xB0\x82\xEA\r\n\x93\xDC\x82\xE8\n\x89\x4A\r"},
      {"trail byte 0x5C", u8"表ソ", "\x95\x5C\x83\x5C"},
      {"wave dash and full-width tilde", u8"\u301C\uFF5E", "\x81\x60\x81\x60"},
      {"minus and full-width hyphen-minus", u8"\u2212\uFF0D", "\x81\x7C\x81\x7C"},
      {"yen sign and overline", u8"\u00A5\u203E", "\x81\x8F\x81\x50"},
      {"macron, cedilla, broken bar", u8"\u00AF\u00B8\u00A6", "\x81\x50\x81\x43\xFA\x55"},
      {"dashes and double bar", u8"\u2014\u2015\u2016\u2225", "\x81\x5C\x81\x5C\x81\x61\x81\x61"},
      {"half-width katakana stay", u8"\uFF71\uFF9E", "\xB1\xDE"},
      {"byte order mark dropped", u8"\uFEFFab", "ab"},
      {"unmappable characters dropped", u8"a\U0001F600b\u00E9c", "abc"},
      {"malformed bytes dropped", "a\xFF" "b\xC3" "c\xE6\x99", "abc"},
      {"full-width percent", u8"30％", "30\x81\x93"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.sjis, kv::NkfUtf8ToSjis(c.utf8)) << c.what;
}

TEST(Nkf32, OptionAndFileConversion) {
  EXPECT_EQ(0, SetNkfOption("-sW"));
  EXPECT_EQ(0, SetNkfOption("-Ws"));
  EXPECT_EQ(-1, SetNkfOption("-j"));
  EXPECT_EQ(-1, SetNkfOption("sW"));
  EXPECT_EQ(-1, SetNkfOption(nullptr));

  TempDir dir;
  // Paths are CP932: "週間.utf8" is the UTF-8 name on disk.
  WriteBytes(dir / u8"週間.utf8", u8"\uFEFF天気\r\n");
  std::string in = dir.Path() + "\x8F\x54\x8A\xD4.utf8";
  std::string out = dir.Path() + "week.res";
  ASSERT_EQ(0, SetNkfOption("-sW"));
  EXPECT_TRUE(NkfFileConvert2(in.c_str(), out.c_str()));
  EXPECT_EQ("\x93\x56\x8B\x43\r\n", ReadBytes(out));

  // A missing input creates no output; an unwritable output fails.
  std::string missingOut = dir / "none.res";
  EXPECT_FALSE(NkfFileConvert2((dir / "missing.utf8").c_str(), missingOut.c_str()));
  EXPECT_FALSE(commtest::Exists(missingOut));
  EXPECT_FALSE(NkfFileConvert2(in.c_str(), (dir / "no/folder.res").c_str()));
}

// Every character of the Basic Multilingual Plane, one a line, gives what the
// nkf program gives (half-width katakana aside, which nkf widens).
TEST(Nkf32, AgreesWithTheNkfProgram) {
  if (std::system("command -v nkf >/dev/null 2>&1") != 0) GTEST_SKIP() << "nkf is not installed";
  std::string text;
  auto put = [&](unsigned c) {
    if (c < 0x80) text += (char)c;
    else if (c < 0x800) { text += (char)(0xC0 | (c >> 6)); text += (char)(0x80 | (c & 0x3F)); }
    else { text += (char)(0xE0 | (c >> 12)); text += (char)(0x80 | ((c >> 6) & 0x3F)); text += (char)(0x80 | (c & 0x3F)); }
  };
  for (unsigned c = 0x20; c < 0x10000; ++c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xFF61 && c <= 0xFF9F)) continue;
    put('['); put(c); put(']'); put('\n');
  }
  TempDir dir;
  WriteBytes(dir / "all.utf8", text);
  std::string cmd = "nkf -sW < '" + (dir / "all.utf8") + "' > '" + (dir / "all.nkf") + "'";
  ASSERT_EQ(0, std::system(cmd.c_str()));
  std::string ours = kv::NkfUtf8ToSjis(text), theirs = ReadBytes(dir / "all.nkf");
  ASSERT_EQ(theirs.size(), ours.size());
  EXPECT_TRUE(theirs == ours);
}
