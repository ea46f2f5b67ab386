// The MIME reader: header block and header values, quoted and unquoted
// boundaries, part table and decoded content, block edges while reading.
#include <gtest/gtest.h>

#include <string>

#include "CIMime.h"
#include "CString.h"
#include "Clock.h"
#include "MailTestUtil.h"

using mailtest::Pattern;
using mailtest::ReadFile;
using mailtest::TempDir;
using mailtest::WriteFile;

namespace {

std::string Header(CIMime& m, const char* name, long occurrence = 0) {
  char buf[512];
  const char* v = m.GetMimeHeader(name, buf, sizeof buf, occurrence);
  return v ? v : "<none>";
}

std::string Body(CIMime& m) {
  long n = 0;
  unsigned char* b = m.GetMimeBody(n);
  return b ? std::string((const char*)b, (size_t)n) : "<none>";
}

std::string PartName(CIMime& m, long index, long* length = nullptr) {
  char buf[256];
  long n = -1;
  const char* p = m.GetMimePart(index, buf, sizeof buf, n);
  if (length) *length = n;
  return p ? p : "<none>";
}

std::string Decoded(CIMime& m, const TempDir& dir, long index) {
  std::string out = dir / "part.out";
  if (m.DecodeMimePart(index, out.c_str()) != 1) return "<failed>";
  return ReadFile(out);
}

}  // namespace

TEST(CIMimeReader, RoundTripOfTheWritersMessage) {
  TempDir dir;
  struct Att {
    const char* name;
    std::string data;
    int base64;
  } atts[] = {{"empty.bin", "", 1}, {"a57.bin", Pattern(57, 1), 1}, {"a58.bin", Pattern(58, 2), 1},
              {"big.bin", Pattern(10000, 3), 1}, {"note.txt", "8-bit text\r\nwith lines\r\n", 0}};
  CIMime w;
  w.AddMimeHeader("From", "a@example.com");
  w.AddMimeHeader("Subject", "週間予報");
  for (const Att& a : atts) {
    WriteFile(dir / a.name, a.data);
    ASSERT_EQ(1, w.AddMimePart((dir / a.name).c_str(), "application/octet-stream", a.base64, 0));
  }
  const std::string body = "東京 晴れ\r\n.\r\nend";
  ASSERT_EQ(1, w.EncodeMimeData(body.c_str(), (dir / "mail.txt").c_str(), 1));

  CIMime r;
  ASSERT_EQ(1, r.DecodeMimeFile((dir / "mail.txt").c_str()));
  EXPECT_EQ("週間予報", Header(r, "Subject"));
  EXPECT_EQ("<none>", Header(r, "subject")) << "names match with their case";
  // The text part comes first; the body is its content, with the line break
  // that stands before the first attachment's delimiter.
  ASSERT_EQ(6, r.GetMimePartCount());
  EXPECT_EQ(body + "\r\n", Body(r));
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(atts[i].name, PartName(r, (long)i + 1));
    EXPECT_EQ(atts[i].data, Decoded(r, dir, (long)i + 1)) << atts[i].name;
  }
  EXPECT_EQ("<none>", PartName(r, 6));
  EXPECT_EQ(0, r.DecodeMimePart(6, (dir / "x").c_str()));
  EXPECT_EQ(0, r.DecodeMimePart(-1, (dir / "x").c_str()));
}

// Messages written by other programs: quoted or unquoted boundary, folded
// header lines, a delimiter right behind the blank line, a last base64 line
// without its own line break.
TEST(CIMimeReader, ForeignMessages) {
  struct Case {
    const char* name;
    std::string text;
    std::string body;
    std::vector<std::pair<std::string, std::string>> parts;  // file name, decoded content
  } cases[] = {
      {"quoted boundary, folded type",
       "Subject: s\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"b-1.x\"\r\n\r\npreamble\r\n--b-1.x\r\n"
       "Content-Type: text/plain\r\n\r\nhello\r\n--b-1.x\r\nContent-Type: image/png; name=\"p.png\"\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nQUJD\r\nREVG\r\n--b-1.x--\r\nepilogue\r\n",
       "hello",
       {{"", "hello"}, {"p.png", "ABCDEF"}}},
      {"unquoted boundary, delimiter right behind the header",
       "Content-Type: multipart/mixed; boundary=simple;\r\n\r\n--simple\r\n\r\nbody\r\n--simple\r\n"
       "Content-Disposition: attachment; filename=f.txt\r\nContent-Transfer-Encoding: base64\r\n\r\nQUI\r\n"
       "--simple--",
       "body",
       {{"", "body"}, {"f.txt", "AB"}}},
      {"base64 text part and unpadded last line",
       "Content-Type: multipart/alternative;\r\n boundary=\"zz\"\r\n\r\n--zz\r\nContent-Transfer-Encoding: base64"
       "\r\n\r\n5pel5pys\r\n--zz\r\nContent-Transfer-Encoding: base64\r\n\r\nQUJDRA\r\n--zz--\r\n",
       "\xE6\x97\xA5\xE6\x9C\xAC",
       {{"", "\xE6\x97\xA5\xE6\x9C\xAC"}, {"", "ABCD"}}},
      {"single part", "Subject: a\r\nContent-Type: text/plain\r\n\r\nline\r\n--not a boundary\r\n",
       "line\r\n--not a boundary\r\n", {}},
      {"no blank line: all body", "no header here", "no header here", {}},
      {"unclosed last part runs to the end", "Content-Type: multipart/mixed; boundary=q\r\n\r\n--q\r\n\r\nabc",
       "abc", {{"", "abc"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "m.eml", c.text);
    CIMime r;
    ASSERT_EQ(1, r.DecodeMimeFile((dir / "m.eml").c_str())) << c.name;
    EXPECT_EQ(c.body, Body(r)) << c.name;
    ASSERT_EQ((long)c.parts.size(), r.GetMimePartCount()) << c.name;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(c.parts[i].first, PartName(r, (long)i)) << c.name;
      EXPECT_EQ(c.parts[i].second, Decoded(r, dir, (long)i)) << c.name << " part " << i;
    }
  }
}

TEST(CIMimeReader, HeaderValuesAndOccurrences) {
  TempDir dir;
  WriteFile(dir / "m.eml",
            "Received: one\r\nSubject:   folded\r\n  second line\r\nReceived: two\r\nX-Empty:\r\nTo: last\r\n\r\nbody");
  CIMime r;
  ASSERT_EQ(1, r.DecodeMimeFile((dir / "m.eml").c_str()));
  EXPECT_EQ("one", Header(r, "Received", 0));
  EXPECT_EQ("two", Header(r, "Received", 1));
  EXPECT_EQ("<none>", Header(r, "Received", 2));
  EXPECT_EQ("folded\r\n  second line", Header(r, "Subject"));
  EXPECT_EQ("", Header(r, "X-Empty"));
  EXPECT_EQ("last\r\n\r\n", Header(r, "To")) << "the last header keeps the closing blank line";
  long n = 0;
  unsigned char* all = r.GetMimeHeaderAll(n);
  ASSERT_NE(nullptr, all);
  EXPECT_EQ(std::string("Received: one\r\nSubject:   folded\r\n  second line\r\nReceived: two\r\nX-Empty:\r\n"
                        "To: last\r\n\r\n"),
            std::string((char*)all, (size_t)n));
  char small[4];
  EXPECT_STREQ("one", r.GetMimeHeader("Received", small, sizeof small, 0));
  EXPECT_STREQ("la", r.GetMimeHeader("To", small, 3, 0)) << "at most size - 1 bytes";
}

// The reader works in blocks of 2048 bytes: a delimiter, a closing "--" or a
// part header split across two blocks must be found all the same.
TEST(CIMimeReader, MarkersAcrossBlockEdges) {
  const std::string head = "Content-Type: multipart/mixed; boundary=\"edge\"\r\n\r\n";
  for (size_t pad = 2030; pad <= 2060; ++pad) {
    std::string text = head + std::string(pad - head.size(), 'p') + "\r\n--edge\r\nContent-Type: a/b;\r\n"
                       " name=n1\r\n\r\nfirst\r\n--edge\r\n\r\nsecond\r\n--edge--\r\n";
    TempDir dir;
    WriteFile(dir / "m.eml", text);
    CIMime r;
    ASSERT_EQ(1, r.DecodeMimeFile((dir / "m.eml").c_str())) << pad;
    ASSERT_EQ(2, r.GetMimePartCount()) << pad;
    long length = 0;
    EXPECT_EQ("n1", PartName(r, 0, &length)) << pad;
    EXPECT_EQ(5, length);
    EXPECT_EQ("first", Body(r)) << pad;
    EXPECT_EQ("second", Decoded(r, dir, 1)) << pad;
  }
  // The same for the closing delimiter of a long part.
  for (size_t len = 2035; len <= 2050; ++len) {
    std::string content = Pattern(len, 5);
    for (char& ch : content)
      if (ch == '\r') ch = 'r';
    std::string text = head + "--edge\r\n\r\n" + content + "\r\n--edge--";
    TempDir dir;
    WriteFile(dir / "m.eml", text);
    CIMime r;
    ASSERT_EQ(1, r.DecodeMimeFile((dir / "m.eml").c_str()));
    ASSERT_EQ(1, r.GetMimePartCount());
    EXPECT_EQ(content, Decoded(r, dir, 0)) << len;
  }
}

TEST(CIMimeReader, ErrorsAndLimits) {
  TempDir dir;
  kv::FakeClock clock;  // failing opens are retried for ten seconds of it
  kv::ScopedClock scoped(&clock);
  CIMime r;
  long code = 0;
  char buf[128];
  EXPECT_EQ(0, r.DecodeMimeFile((dir / "missing.eml").c_str()));
  EXPECT_STREQ("指定の送信ファイルが存在しません。", r.GetErrorMsg(code, buf, sizeof buf));
  EXPECT_EQ(101, code);
  long n = 0;
  EXPECT_EQ(nullptr, r.GetMimeHeaderAll(n));
  EXPECT_EQ(nullptr, r.GetMimeBody(n));
  EXPECT_EQ(nullptr, r.GetMimeHeader("To", buf, sizeof buf, 0));

  // More parts than the table holds: the first 64 are kept and the read
  // reports the full table.
  std::string text = "Content-Type: multipart/mixed; boundary=\"m\"\r\n\r\n";
  for (int i = 0; i < 70; ++i) text += FormatString("--m\r\nContent-Type: a/b; name=\"p%d\"\r\n\r\n%d\r\n", i, i).str();
  text += "--m--\r\n";
  WriteFile(dir / "many.eml", text);
  EXPECT_EQ(0, r.DecodeMimeFile((dir / "many.eml").c_str()));
  EXPECT_STREQ("これ以上の領域は確保できません。", r.GetErrorMsg(code, buf, sizeof buf));
  EXPECT_EQ(100, code);
  ASSERT_EQ(64, r.GetMimePartCount());
  EXPECT_EQ("p63", PartName(r, 63));
  EXPECT_EQ("63", Decoded(r, dir, 63));
  EXPECT_EQ("0", Body(r));

  // A read replaces the previous one; the source must still be there for
  // DecodeMimePart.
  WriteFile(dir / "one.eml", "A: b\r\n\r\nc");
  ASSERT_EQ(1, r.DecodeMimeFile((dir / "one.eml").c_str()));
  EXPECT_EQ(0, r.GetMimePartCount());
  WriteFile(dir / "two.eml", "Content-Type: multipart/mixed; boundary=\"m\"\r\n\r\n--m\r\n\r\nx\r\n--m--");
  ASSERT_EQ(1, r.DecodeMimeFile((dir / "two.eml").c_str()));
  unlink((dir / "two.eml").c_str());
  EXPECT_EQ(0, r.DecodeMimePart(0, (dir / "o").c_str()));
  EXPECT_STREQ("指定のファイルが開けませんでした。", r.GetErrorMsg(code, buf, sizeof buf));
}
