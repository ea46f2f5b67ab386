// EUC-JP pages converted to Shift_JIS files. Inputs are made from UTF-8 text by
// glibc's iconv; the expected bytes are the same text in CP932.
#include <gtest/gtest.h>

#include <filesystem>
#include <iconv.h>

#include "CCodeConv.h"
#include "Encoding.h"
#include "TestFiles.h"

using pictest::ReadFile;
using pictest::TempDir;
using pictest::WriteFile;

namespace {

std::string Iconv(const char* to, const std::string& utf8) {
  iconv_t cd = iconv_open(to, "UTF-8");
  std::string in = utf8, out(utf8.size() * 2 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t srcLeft = in.size(), dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  EXPECT_NE(r, (size_t)-1) << "the test text must be representable";
  out.resize(out.size() - dstLeft);
  return out;
}

const char kFileError[] = "ファイルエラー";  // CP932 at run time

}  // namespace

// Kanji, kana of both widths, ASCII, CR LF and LF lines, a last line without
// an end: every line arrives converted and with its own line end. A
// half-width katakana (EUC-JP's single shift and the kana byte) becomes its
// one Shift_JIS byte.
TEST(CCodeConv, ConvertsLineByLineKeepingLineEnds) {
  TempDir dir;
  const std::string head = u8"<title>東京都の天気予報</title>\r\n"
                           u8"晴れ時々くもり　降水確率３０％、表示・ソフト\n";
  const std::string kana = u8"ｶﾀｶﾅ ﾃﾞﾝｷ and ASCII 123\r\n";
  const std::string tail = u8"\n"
                           u8"最後の行は改行なし";
  WriteFile(dir / "page.res.euc", Iconv("EUC-JP", head + kana + tail));
  CCodeConv conv;
  ASSERT_TRUE(conv.ConvertFile((dir / "page.res.euc").c_str(), (dir / "page.res").c_str()));
  EXPECT_TRUE(conv.m_strErrMsg.IsEmpty());
  EXPECT_EQ(ReadFile(dir / "page.res"), kv::Utf8ToCp932(head + kana + tail));
}

TEST(CCodeConv, EmptyFileGivesEmptyFile) {
  TempDir dir;
  WriteFile(dir / "empty.euc", "");
  WriteFile(dir / "out", "stale content");
  CCodeConv conv;
  EXPECT_TRUE(conv.ConvertFile((dir / "empty.euc").c_str(), (dir / "out").c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir / "out"));
  EXPECT_EQ(ReadFile(dir / "out"), "");
}

// Failures give FALSE with the file error and never leave a file under the
// target's name, nor a temporary beside it.
TEST(CCodeConv, FailuresLeaveNoOutput) {
  TempDir dir;
  // Over the library's 1 MiB limit: the text is held twice, so 600 KB fail.
  std::string big;
  while (big.size() < 600 * 1024) big += Iconv("EUC-JP", u8"雨のち晴れ、所により雷を伴う。\n");
  WriteFile(dir / "big.euc", big);
  std::string fits;
  while (fits.size() < 300 * 1024) fits += Iconv("EUC-JP", u8"雨のち晴れ。\r\n");
  WriteFile(dir / "fits.euc", fits);

  struct Case {
    const char* name;
    std::string from, to;
  } cases[] = {
      {"missing input", dir / "missing.euc", dir / "out1"},
      {"text over the memory limit", dir / "big.euc", dir / "out2"},
      {"target folder missing", dir / "fits.euc", dir / "no-folder/out3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCodeConv conv;
    EXPECT_FALSE(conv.ConvertFile(c.from.c_str(), c.to.c_str()));
    EXPECT_EQ(conv.m_strErrMsg, CString(kFileError));
    EXPECT_FALSE(std::filesystem::exists(c.to));
  }
  CCodeConv conv;
  EXPECT_TRUE(conv.ConvertFile((dir / "fits.euc").c_str(), (dir / "fits").c_str())) << "300 KB still fit";
  EXPECT_EQ(ReadFile(dir / "fits").size(), fits.size());

  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 3) << "big.euc, fits.euc and fits; no temporary left";
}

// The text is kept across calls: an object that failed once keeps failing.
TEST(CCodeConv, ErrorTextIsNotResetByALaterCall) {
  TempDir dir;
  WriteFile(dir / "ok.euc", "abc\n");
  CCodeConv conv;
  EXPECT_FALSE(conv.ConvertFile((dir / "missing").c_str(), (dir / "a").c_str()));
  EXPECT_FALSE(conv.ConvertFile((dir / "ok.euc").c_str(), (dir / "b").c_str()));
  EXPECT_EQ(ReadFile(dir / "b"), "abc\n") << "the conversion itself still ran";
}
