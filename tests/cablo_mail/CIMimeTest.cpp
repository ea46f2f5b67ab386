// The MIME writer and reader: message layout, base64 line structure,
// the boundary collision rule, limits, work files, and reading back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CIMime.h"
#include "Clock.h"
#include "MailTestUtil.h"

using mailtest::Pattern;
using mailtest::ReadFile;
using mailtest::TempDir;
using mailtest::WriteFile;

namespace {

std::string ErrorOf(CIMime& m, long* code = nullptr) {
  long c = 0;
  char buf[256];
  m.GetErrorMsg(c, buf, sizeof buf);
  if (code) *code = c;
  return buf;
}

// The lines of a text split at CR LF (a last piece without CR LF included).
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t eol = s.find("\r\n", start);
    if (eol == std::string::npos) {
      if (start < s.size()) out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, eol - start));
    start = eol + 2;
  }
}

bool NoWorkFilesIn(const TempDir& dir) {
  for (const std::string& n : mailtest::ListDir(dir.path()))
    if (n.rfind("MultiP", 0) == 0) return false;
  return true;
}

}  // namespace

TEST(CIMimeWriter, SinglePartMessageHasTextTypeAndNoBoundary) {
  TempDir dir;
  CIMime m;
  ASSERT_EQ(1, m.AddMimeHeader("From", "a@example.com"));
  ASSERT_EQ(1, m.AddMimeHeader("Subject", "天気"));
  ASSERT_EQ(1, m.EncodeMimeData("本文\r\n", (dir / "out.txt").c_str(), 1));
  EXPECT_EQ(std::string("From: a@example.com\r\nSubject: 天気\r\nMIME-Version: 1.0\r\n"
                        "Content-Type: text/plain; charset=\"Shift_JIS\"\r\n\r\n本文\r\n"),
            ReadFile(dir / "out.txt"));
  EXPECT_STREQ("", m.GetUsedBoundary());

  // Without headers only the body is written; the charset is the caller's.
  m.SetMimeCharset("ISO-2022-JP");
  ASSERT_EQ(1, m.EncodeMimeData("x", (dir / "bare.txt").c_str(), 0));
  EXPECT_EQ("x", ReadFile(dir / "bare.txt"));
}

TEST(CIMimeWriter, MultipartLayoutLineByLine) {
  TempDir dir;
  WriteFile(dir / "pic.bmp", Pattern(58));
  WriteFile(dir / "body.txt", "line one\r\nline two");
  CIMime m;
  m.AddMimeHeader("To", "b@example.com");
  ASSERT_EQ(1, m.AddMimePart((dir / "pic.bmp").c_str(), "image/bmp", 1, 0));
  ASSERT_EQ(1, m.EncodeMimeFile((dir / "body.txt").c_str(), (dir / "out.txt").c_str(), 1));
  std::string b = m.GetUsedBoundary();
  ASSERT_EQ(0u, b.rfind("----=_MimePart_0122_H120304_01723.", 0));
  std::vector<std::string> expect = {"To: b@example.com",
                                     "MIME-Version: 1.0",
                                     "Content-Type: multipart/mixed;",
                                     "\tboundary=\"" + b + "\"",
                                     "",
                                     "This is a multi-part message in MIME format.",
                                     "",
                                     "--" + b,
                                     "Content-Type: text/plain;",
                                     "\tcharset=\"Shift_JIS\"",
                                     "Content-Transfer-Encoding: 8bit",
                                     "",
                                     "line one",
                                     "line two",
                                     "",
                                     "--" + b,
                                     "Content-Type: image/bmp;",
                                     "\tname=\"pic.bmp\"",
                                     "Content-Transfer-Encoding: base64",
                                     "Content-Disposition: attachment;",
                                     "\tfilename=\"pic.bmp\"",
                                     "",
                                     "<76>",
                                     "<4>",
                                     "",
                                     "--" + b + "--",
                                     ""};
  std::vector<std::string> got = Lines(ReadFile(dir / "out.txt"));
  ASSERT_EQ(expect.size(), got.size());
  for (size_t i = 0; i < expect.size(); ++i) {
    if (expect[i] == "<76>" || expect[i] == "<4>")
      EXPECT_EQ(expect[i] == "<76>" ? 76u : 4u, got[i].size()) << "line " << i;
    else
      EXPECT_EQ(expect[i], got[i]) << "line " << i;
  }
  EXPECT_TRUE(NoWorkFilesIn(dir));
}

// Base64 attachments are written 57 source bytes per line; a size that is a
// multiple of 57 (zero included) ends with an empty line.
TEST(CIMimeWriter, Base64LinesAtTheLineEdge) {
  struct Case {
    size_t size;
    std::vector<size_t> lineLengths;
    const char* lastLineEnd;
  } cases[] = {
      {0, {0}, ""},
      {1, {4}, "=="},
      {56, {76}, "="},
      {57, {76, 0}, ""},
      {58, {76, 4}, "=="},
      {114, {76, 76, 0}, ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "a.bin", Pattern(c.size));
    CIMime m;
    ASSERT_EQ(1, m.AddMimePart((dir / "a.bin").c_str(), "application/octet-stream", 1, 0));
    ASSERT_EQ(1, m.EncodeMimeData("", (dir / "out.txt").c_str(), 0));
    std::string out = ReadFile(dir / "out.txt");
    std::string b = m.GetUsedBoundary();
    size_t start = out.find("filename=\"a.bin\"\r\n\r\n");
    ASSERT_NE(std::string::npos, start);
    start += strlen("filename=\"a.bin\"\r\n\r\n");
    size_t end = out.find("\r\n--" + b + "--\r\n\r\n", start);
    ASSERT_NE(std::string::npos, end);
    ASSERT_EQ(end + b.size() + 10, out.size()) << "closing delimiter ends the file";
    // The work file text is followed by the delimiter's own CR LF.
    std::vector<std::string> lines = Lines(out.substr(start, end - start));
    std::vector<size_t> lengths;
    for (const std::string& l : lines) lengths.push_back(l.size());
    EXPECT_EQ(c.lineLengths, lengths) << "size " << c.size;
    const std::string& last = lines.back();
    EXPECT_TRUE(last.size() >= strlen(c.lastLineEnd) &&
                last.compare(last.size() - strlen(c.lastLineEnd), std::string::npos, c.lastLineEnd) == 0)
        << "size " << c.size;
    EXPECT_TRUE(NoWorkFilesIn(dir));
  }
}

TEST(CIMimeWriter, WithoutHeadersStartsWithThePreamble) {
  TempDir dir;
  WriteFile(dir / "a.txt", "abc");
  CIMime m;
  m.AddMimeHeader("Subject", "s");
  m.AddMimePart((dir / "a.txt").c_str(), "text/plain", 0, 0);
  ASSERT_EQ(1, m.EncodeMimeData("hi", (dir / "out.txt").c_str(), 0));
  std::string out = ReadFile(dir / "out.txt");
  EXPECT_EQ(0u, out.rfind("This is a multi-part message in MIME format.\r\n\r\n--" + std::string(m.GetUsedBoundary()) +
                              "\r\n",
                          0));
  // 8-bit attachment: unchanged bytes; raw mode: the caller's own part header.
  EXPECT_NE(std::string::npos, out.find("Content-Transfer-Encoding: 8bit\r\nContent-Disposition: attachment;\r\n"
                                        "\tfilename=\"a.txt\"\r\n\r\nabc\r\n--"));
  CIMime raw;
  raw.AddMimePart((dir / "a.txt").c_str(), "Content-Type: text/x-own", 0, 1);
  ASSERT_EQ(1, raw.EncodeMimeData("", (dir / "raw.txt").c_str(), 0));
  EXPECT_NE(std::string::npos, ReadFile(dir / "raw.txt").find("\r\nContent-Type: text/x-own\r\n\r\nabc\r\n--"));
}

// The first boundary comes from the millisecond counter; when the body or an
// 8-bit attachment holds it, the other boundary is used, and the check is
// repeated until a boundary occurs nowhere.
TEST(CIMimeWriter, BoundaryCollisionSwitchesToTheOtherBoundary) {
  const std::string first = "----=_MimePart_0122_H120304_01723.1234";
  const std::string other = "----=_MimePart_A122_H120304_01723.1234";
  const std::string other2 = "----=_MimePart_A122_H120304_01723.1235";
  struct Case {
    const char* name;
    std::string body;
    std::string attachment;  // 8-bit
    std::string expected;
  } cases[] = {
      {"nothing collides", "plain body", "plain attachment", first},
      {"body holds it", "see --" + first + " here", "x", other},
      {"8-bit attachment holds it", "x", "\r\n--" + first + "--\r\n", other},
      // The counter has not moved: the next boundary waits for it.
      {"body holds both", first + " " + other, "x", other2},
  };
  for (const Case& c : cases) {
    for (int fromFile = 0; fromFile < 2; ++fromFile) {
      TempDir dir;
      kv::FakeClock clock(1302215406, 0x1234);
      kv::ScopedClock scoped(&clock);
      WriteFile(dir / "att.txt", c.attachment);
      WriteFile(dir / "body.txt", c.body);
      CIMime m;
      m.AddMimePart((dir / "att.txt").c_str(), "text/plain", 0, 0);
      int ok = fromFile ? m.EncodeMimeFile((dir / "body.txt").c_str(), (dir / "out.txt").c_str(), 1)
                        : m.EncodeMimeData(c.body.c_str(), (dir / "out.txt").c_str(), 1);
      ASSERT_EQ(1, ok) << c.name;
      EXPECT_EQ(c.expected, m.GetUsedBoundary()) << c.name << (fromFile ? " (file)" : " (memory)");
      EXPECT_NE(std::string::npos, ReadFile(dir / "out.txt").find("\tboundary=\"" + c.expected + "\"\r\n"));
    }
  }
}

TEST(CIMimeWriter, LimitsAndMissingFiles) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  CIMime m;
  long code = 0;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(1, m.AddMimeHeader("X-N", "v"));
  EXPECT_EQ(0, m.AddMimeHeader("X-N", "v"));
  EXPECT_EQ("これ以上の領域は確保できません。", ErrorOf(m, &code));
  EXPECT_EQ(100, code);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(1, m.AddMimePart((dir / "a.txt").c_str(), "text/plain", 1, 0));
  EXPECT_EQ(0, m.AddMimePart((dir / "a.txt").c_str(), "text/plain", 1, 0));
  EXPECT_EQ(100, (ErrorOf(m, &code), code));

  CIMime n;
  EXPECT_EQ(0, n.AddMimePart((dir / "none.txt").c_str(), "text/plain", 1, 0));
  EXPECT_EQ("指定の送信ファイルが存在しません。", ErrorOf(n, &code));
  EXPECT_EQ(101, code);
  EXPECT_EQ(0, n.EncodeMimeFile((dir / "none.txt").c_str(), (dir / "out.txt").c_str(), 1));
  EXPECT_EQ(101, (ErrorOf(n, &code), code));

  // Cleared tables start again from zero.
  m.ClearMimeHeader();
  m.ClearMimePart();
  EXPECT_EQ(1, m.AddMimeHeader("X-N", "v"));
  EXPECT_EQ(1, m.EncodeMimeData("b", (dir / "out.txt").c_str(), 1));
  EXPECT_STREQ("", m.GetUsedBoundary());
}

TEST(CIMimeWriter, FailuresRemoveWorkFilesAndKeepTheLastBoundary) {
  TempDir dir;
  // Opens that fail are retried for ten seconds of this clock.
  kv::FakeClock clock;
  kv::ScopedClock scoped(&clock);
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "b.txt", "b");
  CIMime m;
  m.AddMimePart((dir / "a.txt").c_str(), "text/plain", 0, 0);
  ASSERT_EQ(1, m.EncodeMimeData("x", (dir / "ok.txt").c_str(), 1));
  std::string used = m.GetUsedBoundary();
  m.AddMimePart((dir / "b.txt").c_str(), "text/plain", 1, 0);

  // An attachment that vanished after it was added.
  unlink((dir / "b.txt").c_str());
  long code = 0;
  EXPECT_EQ(0, m.EncodeMimeData("x", (dir / "out.txt").c_str(), 1));
  EXPECT_EQ("添付ファイルの変換処理に失敗しました。", ErrorOf(m, &code));
  EXPECT_EQ(104, code);
  EXPECT_TRUE(NoWorkFilesIn(dir));

  // An output file that cannot be created.
  WriteFile(dir / "b.txt", "b");
  EXPECT_EQ(0, m.EncodeMimeData("x", (dir / "no/such/dir/out.txt").c_str(), 1));
  EXPECT_EQ("指定のファイルが開けませんでした。", ErrorOf(m, &code));
  EXPECT_TRUE(NoWorkFilesIn(dir));
  EXPECT_EQ(used, m.GetUsedBoundary());
}
