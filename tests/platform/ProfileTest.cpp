#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "Files.h"
#include "Profile.h"
#include "WinError.h"

using kvtest::ReadBytes;
using kvtest::TempDir;
using kvtest::WriteBytes;

namespace {

// The reading tests run on their files as written (CR LF, and LF here and
// there) and on a copy whose every line ends in CR alone: both must give the
// same values, lists and cuts.
enum class LineEnds { kAsWritten, kCrOnly };

std::string WithLineEnds(const std::string& text, LineEnds ends) {
  if (ends == LineEnds::kAsWritten) return text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' ? '\r' : text[i];
  }
  return out;
}

class ProfileRead : public ::testing::TestWithParam<LineEnds> {
 protected:
  void Write(const std::string& path, const std::string& text) { WriteBytes(path, WithLineEnds(text, GetParam())); }
};

std::string Get(const std::string& file, const char* section, const char* key, const char* def = "DEF",
                DWORD size = 1000) {
  std::string buf(size + 1, '\0');
  DWORD n = GetPrivateProfileString(section, key, def, &buf[0], size, file.c_str());
  EXPECT_EQ(n, std::strlen(buf.c_str()));
  return buf.c_str();
}
}  // namespace

TEST_P(ProfileRead, ReadsWithWindowsRules) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  Write(ini,
             "top=ignored\r\n"
             "[System]\r\n"
             "  Name = 値 one  \r\n"
             "quoted=\"  in quotes  \"\r\n"
             "empty=\r\n"
             "novalue\r\n"
             "name=second\r\n"
             "\r\n"
             " [ 表 ] \r\n"
             "ソ=trail\r\n"
             "[SYSTEM]\r\n"
             "late=never read\r\n"
             "[lf]\n"
             "k=unix line\n");
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"SYSTEM", "NAME", "d", "値 one"},        // case, blanks around names and values
      {"system", "quoted", "d", "  in quotes  "},
      {"SYSTEM", "empty", "d", ""},
      {"SYSTEM", "novalue", "d", "d"},
      {"SYSTEM", "late", "d", "d"},             // only the first section of a name counts
      {"SYSTEM", "missing", "def  ", "def"},    // trailing blanks of the default go
      {"表", "ソ", "d", "trail"},
      {"lf", "k", "d", "unix line"},
      {"none", "k", "d", "d"},
      {"SYSTEM", "top", "d", "d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(ini, c.section, c.key, c.def), c.expected) << c.section << "/" << c.key;

  // A trail byte that is an ASCII letter is not folded: "\x83\x41" (ア) and
  // "\x83\x61" (ヂ... or another character) are different names.
  Write(ini, "[S]\r\n\x83\x41=a\r\n");
  EXPECT_EQ(Get(ini, "S", "\x83\x61"), "DEF");
  EXPECT_EQ(Get(ini, "S", "\x83\x41"), "a");
  EXPECT_EQ(Get(dir / "nofile.ini", "S", "k"), "DEF");
}

TEST_P(ProfileRead, ValuesAreCutByTheBuffer) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  Write(ini, "[S]\r\nlong=" + std::string(1500, 'v') + "\r\n");
  char buf[1000];
  EXPECT_EQ(GetPrivateProfileString("S", "long", "", buf, sizeof buf, ini.c_str()), 999u);
  EXPECT_EQ(std::string(buf), std::string(999, 'v'));
  EXPECT_EQ(GetPrivateProfileString("S", "none", "abcdef", buf, 4, ini.c_str()), 3u);
  EXPECT_STREQ(buf, "abc");
}

TEST_P(ProfileRead, ReadsNumbers) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  Write(ini, "[S]\r\na=12\r\nb=-134\r\nc= 7 \r\nd=abc\r\ne=12abc\r\nf=\r\ng=0x1F\r\n");
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"a", 12}, {"b", -134}, {"c", 7}, {"d", 0}, {"e", 12}, {"f", 55}, {"g", 31}, {"missing", 55}};
  for (const Case& c : cases) EXPECT_EQ((int)GetPrivateProfileInt("S", c.key, 55, ini.c_str()), c.expected) << c.key;
}

TEST_P(ProfileRead, ListsSectionsAndKeys) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  Write(ini, "[A]\r\nx=1\r\ny=2\r\n[B]\r\n");
  char buf[64];
  DWORD n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, ini.c_str());
  EXPECT_EQ(std::string(buf, n + 1), std::string("A\0B\0\0", 5));
  n = GetPrivateProfileString("a", nullptr, "", buf, sizeof buf, ini.c_str());
  EXPECT_EQ(std::string(buf, n + 1), std::string("x\0y\0\0", 5));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, ProfileRead, ::testing::Values(LineEnds::kAsWritten, LineEnds::kCrOnly),
                         [](const ::testing::TestParamInfo<LineEnds>& info) {
                           return info.param == LineEnds::kCrOnly ? std::string("CrOnly") : std::string("AsWritten");
                         });

// A write into a file of CR-only lines finds its section and key there, keeps
// every other byte, and writes its own lines with CR LF.
TEST(Profile, WritesIntoAFileOfCrOnlyLines) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  WriteBytes(ini, "[SYSTEM]\rwinHandle=1\rname=x\r[PROXY]\rUseProxyFlag=0\r");
  ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "winHandle", "2", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("PROXY", "ProxyServerName", "host", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("NEW", "a", "b", ini.c_str()));
  EXPECT_EQ(ReadBytes(ini),
            "[SYSTEM]\rwinHandle=2\rname=x\r[PROXY]\rUseProxyFlag=0\rProxyServerName=host\r\n[NEW]\r\na=b\r\n");
  EXPECT_EQ(Get(ini, "SYSTEM", "name"), "x");
  EXPECT_EQ(Get(ini, "PROXY", "ProxyServerName"), "host");
}

TEST(Profile, FirstWriteCreatesFileWithOneKey) {
  TempDir dir;
  std::string ini = dir / "Kumovar.ini";
  ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "winHandle", "0", ini.c_str()));
  EXPECT_EQ(ReadBytes(ini), "[SYSTEM]\r\nwinHandle=0\r\n");
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (dir / "nofolder/x.ini").c_str()));
}

TEST(Profile, WritesChangeOneKeyAndKeepEveryOtherByte) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  const std::string before =
      "; 設定ファイル\r\n"
      "[SYSTEM]\r\n"
      "  winHandle = 123  \r\n"
      "名前=表示\r\n"
      "odd line\r\n"
      "\r\n"
      "[PROXY]\r\n"
      "UseProxyFlag=0\n"
      "[LAST]\r\n"
      "k=v";
  WriteBytes(ini, before);
  ASSERT_TRUE(WritePrivateProfileString("system", "WINHANDLE", "456", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("SYSTEM", "NowVersion", "1.53", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("PROXY", "ProxyServerName", "ソフト", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("LAST", "k2", "v2", ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("NEW", "a", "b", ini.c_str()));
  EXPECT_EQ(ReadBytes(ini),
            "; 設定ファイル\r\n"
            "[SYSTEM]\r\n"
            "WINHANDLE=456\r\n"
            "名前=表示\r\n"
            "odd line\r\n"
            "NowVersion=1.53\r\n"
            "\r\n"
            "[PROXY]\r\n"
            "UseProxyFlag=0\n"
            "ProxyServerName=ソフト\r\n"
            "[LAST]\r\n"
            "k=v\r\n"
            "k2=v2\r\n"
            "[NEW]\r\n"
            "a=b\r\n");
  EXPECT_EQ(Get(ini, "SYSTEM", "winHandle"), "456");

  // Deleting a key and a section.
  ASSERT_TRUE(WritePrivateProfileString("LAST", "k", nullptr, ini.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("PROXY", nullptr, nullptr, ini.c_str()));
  std::string after = ReadBytes(ini);
  EXPECT_EQ(after.find("[PROXY]"), std::string::npos);
  EXPECT_EQ(after.find("k=v\r\n"), std::string::npos);
  EXPECT_NE(after.find("[LAST]\r\nk2=v2\r\n"), std::string::npos);
}

TEST(Profile, RefusesLineBreaksThatWouldAddLines) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "v", ini.c_str()));
  const char* bad[][3] = {{"S", "k", "a\r\n[X]"}, {"S", "k", "a\nb"}, {"S", "k\r", "v"}, {"S\n", "k", "v"},
                          {"S", "a=b", "v"},       {"S]", "k", "v"}};
  for (auto& b : bad) {
    EXPECT_FALSE(WritePrivateProfileString(b[0], b[1], b[2], ini.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(ReadBytes(ini), "[S]\r\nk=v\r\n");
}

// A read scope reads each file once: a change behind its back (another
// program's write) shows only after the scope, while the scope's own writes
// show at once, new sections and deleted keys included.
TEST(ProfileReadScope, ReadsOneCopyAndSeesItsOwnWrites) {
  TempDir dir;
  std::string ini = dir / "t.ini", other = dir / "other.ini";
  WriteBytes(ini, "[S]\r\na=1\r\nb=2\r\n");
  {
    kv::ProfileReadScope scope;
    EXPECT_EQ(Get(ini, "S", "a"), "1");
    WriteBytes(ini, "[S]\r\na=changed\r\n");
    EXPECT_EQ(Get(ini, "S", "a"), "1") << "the copy of the first read";
    EXPECT_EQ(Get(ini, "S", "b"), "2");

    ASSERT_TRUE(WritePrivateProfileString("S", "b", "3", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("NEW", "k", "v", ini.c_str()));
    EXPECT_EQ(Get(ini, "S", "a"), "changed") << "a write reads the file afresh and its result is the copy";
    EXPECT_EQ(Get(ini, "S", "b"), "3");
    EXPECT_EQ(Get(ini, "NEW", "k"), "v");
    ASSERT_TRUE(WritePrivateProfileString("S", "b", nullptr, ini.c_str()));
    EXPECT_EQ(Get(ini, "S", "b"), "DEF");

    // A missing file reads as missing until the scope's own write makes it.
    EXPECT_EQ(Get(other, "S", "a"), "DEF");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(WritePrivateProfileString("S", "a", nullptr, other.c_str()));
    EXPECT_EQ(Get(other, "S", "a"), "DEF");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "deleting a key of no file makes none";
    ASSERT_TRUE(WritePrivateProfileString("S", "a", "x", other.c_str()));
    EXPECT_EQ(Get(other, "S", "a"), "x");
  }
  WriteBytes(ini, "[S]\r\na=after\r\n");
  EXPECT_EQ(Get(ini, "S", "a"), "after") << "without a scope every read reads the file";
}

TEST(ProfileReadScope, NestsAndBelongsToItsThread) {
  TempDir dir;
  std::string ini = dir / "t.ini";
  WriteBytes(ini, "[S]\r\na=1\r\n");
  kv::ProfileReadScope outer;
  {
    kv::ProfileReadScope inner;
    EXPECT_EQ(Get(ini, "S", "a"), "1");
  }
  WriteBytes(ini, "[S]\r\na=2\r\n");
  EXPECT_EQ(Get(ini, "S", "a"), "1") << "the copy lives as long as the outer scope";
  std::string elsewhere;
  std::thread([&] { elsewhere = Get(ini, "S", "a"); }).join();
  EXPECT_EQ(elsewhere, "2") << "another thread reads the file itself";
}
