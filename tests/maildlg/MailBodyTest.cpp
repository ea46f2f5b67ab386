// The mail body of each category: the line forms of the cache rows, the
// rows that run out of commas, the tide datum and the files read.
#include <gtest/gtest.h>

#include "CFile.h"
#include "CMailSendDlgBody.h"
#include "MailDlgTestUtil.h"

using maildlgtest::ProgramFolder;
using maildlgtest::ReadBytes;
using maildlgtest::WriteBytes;

namespace {

std::string Compose(const ProgramFolder& folder, int category, int tab, const char* title = "", int datum = 0) {
  CString body, error;
  EXPECT_TRUE(CMailSendDlgBody::Compose(category, tab, title, folder.Path().c_str(), datum, body, error))
      << error.GetString();
  return body.GetString();
}

std::string Fixture(const std::string& rel) { return ReadBytes(std::string(KV_SOURCE_DIR) + "/tests/fixtures/" + rel); }

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(MailBody, CaptionsHeadingsAndPictures) {
  struct Case {
    int category;
    const char* caption;
    const char* heading;
    const char* picture;
    const char* type;
  } cases[] = {
      {1, "メール送信（週間天気予報）", "週間天気予報\n", nullptr, nullptr},
      {2, "メール送信（ピンポイント天気予報）", "ピンポイント天気予報\n", nullptr, nullptr},
      {3, "メール送信（アメダス写真）", "アメダス写真\n", "/p/Amedas.gif", "image/gif"},
      {4, "メール送信（衛星写真）", "衛星写真\n", "/p/00Latest.jpg", "image/jpeg"},
      {5, "メール送信（潮汐予報）", "潮汐予報\n", nullptr, nullptr},
      {6, "メール送信（天気図）", "天気図\n", "/p/spas/spas1.bmp", "image/bmp"},
      {7, "メール送信（台風予報）", "台風情報\n", "/p/typhoon.png", "image/png"},
      {8, "メール送信（指数予報）", "指数予報\n", nullptr, nullptr},
      {0, "メール送信", "", nullptr, nullptr},
      {9, "メール送信", "", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_STREQ(c.caption, CMailSendDlgBody::Caption(c.category));
    EXPECT_STREQ(c.heading, CMailSendDlgBody::Heading(c.category));
    CString path, type;
    EXPECT_EQ(c.picture != nullptr, (bool)CMailSendDlgBody::Attachment(c.category, "/p/", path, type));
    if (c.picture) {
      EXPECT_STREQ(c.picture, path.GetString());
      EXPECT_STREQ(c.type, type.GetString());
    }
  }
}

// Each step of a row goes in whole; the row stops at the first field that
// lacks its comma, without a line end, and the next line follows directly.
TEST(MailBody, WeeklyRowsAndTheirShortForms) {
  ProgramFolder folder;
  WriteBytes(folder / "Weather1.03.cache", "東京地方,\r\n\r\n晴れ\r\n");
  WriteBytes(folder / "Weather2.03.cache",
             "08(金),晴,30 ％,--,18,A\r\n"
             "09(土),曇,70 ％,12,16\r\n"
             "\r\n"
             "10(日),雨\r\n"
             "11(月),雨,80 ％,11,15,\r\n");
  WriteBytes(folder / "Weather3.03.cache", "概況の一行目\r\n\r\n二行目\r\n");
  // Another tab's files are not read.
  WriteBytes(folder / "Weather1.00.cache", "別のタブ\r\n");
  EXPECT_EQ(std::string("週間天気予報\n東京 の予報\n"
                        "東京地方,\n晴れ\n"
                        " 08(金)　晴　降水確率 30 ％ 最低気温 --℃　最高気温 18℃\n"
                        " 09(土)　曇　降水確率 70 ％ 最低気温 12℃　"
                        " 10(日)　"
                        " 11(月)　雨　降水確率 80 ％ 最低気温 11℃　最高気温 15℃\n"
                        "概況の一行目\n二行目\n"),
            Compose(folder, 1, 3, "東京 の予報\n"));
}

// The weekly operation's own cache files mail every row in full.
TEST(MailBody, WeeklyFromTheFetchedCaches) {
  ProgramFolder folder;
  for (const char* f : {"Weather1", "Weather2", "Weather3"})
    WriteBytes(folder / (std::string(f) + ".00.cache"), Fixture(std::string("weekly/expected/") + f + ".00.cache"));
  std::string rows = Fixture("weekly/expected/Weather2.00.cache");
  std::string body = Compose(folder, 1, 0);
  EXPECT_EQ(Count(rows, "\n"), Count(body, "℃\n")) << body;
  EXPECT_EQ(Count(rows, "\n"), Count(body, "最高気温 "));
}

TEST(MailBody, PinpointAndIndexRows) {
  ProgramFolder folder;
  WriteBytes(folder / "Pinpoint1.02.cache",
             "8日,03時,晴れ,12,60,0,北,3\r\n"
             "8日,06時,曇り,11\r\n");
  WriteBytes(folder / "Pinpoint2.02.cache", "9日,雨,15,9,80\r\n");
  EXPECT_EQ(std::string("ピンポイント天気予報\n"
                        "8日　03時　晴れ　気温 12℃　湿度 60％　降水量 0mm/h　北の風 3m/s\n"
                        "8日　06時　曇り　"
                        " 9日　雨　最高気温 15℃　最低気温 9℃　降水確率 80％\n"),
            Compose(folder, 2, 2));

  WriteBytes(folder / "Shisu1.01.cache", Fixture("shisu/expected/Shisu1.00.cache"));
  std::string body = Compose(folder, 8, 1);
  EXPECT_EQ(0u, body.find("指数予報\n8日(金)　洗濯日和:80％　傘必要:30％　紫外線:強い5　星空見れる:60％\n"
                          "9日(土)　洗濯日和:50％　傘必要:70％　紫外線:中程度3　星空見れる:-％\n"))
      << body;
}

TEST(MailBody, MissingCachesLeaveOnlyHeadingAndTitle) {
  ProgramFolder folder;
  for (int category : {1, 2, 3, 5, 8}) EXPECT_EQ(std::string(CMailSendDlgBody::Heading(category)) + "T\n",
                                                 Compose(folder, category, 0, "T\n"));
}

const char kTideHead[] = "日付\t日出\t日入\t月出\t月入\t月齢\t潮名\t時刻\t潮高\t時刻\t潮高\t時刻\t潮高\t時刻\t潮高\n";

// Heights relative to the datum (mode 0) or as in the data; every day row
// becomes fifteen values.
TEST(MailBody, TideRowsAndTheDatum) {
  ProgramFolder folder;
  WriteBytes(folder / "Kumovar.cache4",
             "KIJYUN=120\r\n"
             "1日,5:00,18:00,6:00,19:00,3.1,大潮,1:10,150,7:20,20,13:30,160,19:40,10\r\n"
             "2日,5:01,18:01,7:00,20:00,4.1,大潮,,,,\r\n"
             "3日,5:02,18:02,8:00,21:00,5.1,中潮,2:00,140,8:00,30,14:00,150,,\r\n"
             "no comma here\r\n"
             "4日,5:03,18:03,9:00,22:00,6.1,中潮,,,3:00,130,,,,\r\n");
  std::string days =
      "1日,5:00,18:00,6:00,19:00,3.1,大潮,1:10,%150%,7:20,%20%,13:30,%160%,19:40,%10%\n"
      "2日,5:01,18:01,7:00,20:00,4.1,大潮,,,,,,,,\n"
      "3日,5:02,18:02,8:00,21:00,5.1,中潮,2:00,%140%,8:00,%30%,14:00,%150%,,\n"
      "4日,5:03,18:03,9:00,22:00,6.1,中潮,,,3:00,%130%,,,,\n";
  auto heights = [&days](int datum) {
    std::string out;
    for (size_t i = 0; i < days.size(); ++i) {
      if (days[i] != '%') {
        out += days[i];
        continue;
      }
      size_t end = days.find('%', i + 1);
      out += std::to_string(atoi(days.substr(i + 1, end - i - 1).c_str()) - datum);
      i = end;
    }
    return out;
  };
  EXPECT_EQ(std::string("潮汐予報\n潮高の基準面：平均水面下 120 cm 基準面との相対値で潮高を表示する\n") + kTideHead +
                heights(120),
            Compose(folder, 5, 0, "", 0));
  EXPECT_EQ(std::string("潮汐予報\n潮高の基準面：平均水面下 120 cm データをそのまま表示する\n") + kTideHead + heights(0),
            Compose(folder, 5, 0, "", 1));
  // Every day row has fifteen values.
  std::string body = Compose(folder, 5, 0, "", 0);
  size_t start = body.find("1日");
  for (size_t at = start; at < body.size();) {
    size_t eol = body.find('\n', at);
    EXPECT_EQ(14u, Count(body.substr(at, eol - at), ",")) << body.substr(at, eol - at);
    at = eol + 1;
  }
}

// Without a datum line the first line is a day row whose missing pairs are
// not filled in; a row whose height lacks its comma stops without line end.
TEST(MailBody, TideWithoutDatumLine) {
  ProgramFolder folder;
  WriteBytes(folder / "Kumovar.cache4",
             "1日,a,b,c,d,e,大潮,1:00\r\n"
             "2日,a,b,c,d,e,小潮,1:00,100,2:00,50,3:00,90,4:00,20\r\n"
             "3日,a,b,c,d,e,小潮\r\n");
  EXPECT_EQ(std::string("潮汐予報\n") + kTideHead +
                "1日,a,b,c,d,e,大潮,"
                "2日,a,b,c,d,e,小潮,1:00,100,2:00,50,3:00,90,4:00,20\n"
                "3日,a,b,c,d,e,",
            Compose(folder, 5, 0, "", 0));
}

// A tide cache that cannot be read abandons the mail with the file error's
// text; the other caches end their part quietly.
TEST(MailBody, UnreadableCaches) {
  ProgramFolder folder;
  WriteBytes(folder / "Kumovar.cache4", "KIJYUN=100\r\n");
  WriteBytes(folder / "Weather1.00.cache", "x\r\n");
  CFile lockTide((folder / "Kumovar.cache4").c_str(), CFile::modeRead | CFile::shareExclusive);
  CFile lockWeekly((folder / "Weather1.00.cache").c_str(), CFile::modeRead | CFile::shareExclusive);
  CString body, error;
  EXPECT_FALSE(CMailSendDlgBody::Compose(5, 0, "", folder.Path().c_str(), 0, body, error));
  EXPECT_FALSE(error.IsEmpty());
  EXPECT_EQ(std::string("週間天気予報\n"), Compose(folder, 1, 0));
}

}  // namespace

namespace {

TEST(MailBody, LineEndsOfTheMail) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb"}, {"a\r\n\nb\r", "a\r\n\r\nb\r\n"}, {"", ""}};
  for (const Case& c : cases) EXPECT_STREQ(c.out, CMailSendDlgBody::ToCrLf(c.in).GetString()) << c.in;
}

}  // namespace

namespace {

// The pinpoint and tide operations' own cache files: every row mailed in
// full, every tide day as fifteen values.
TEST(MailBody, PinpointAndTideFromTheFetchedCaches) {
  ProgramFolder folder;
  std::string hours = Fixture("pinpoint/expected/Pinpoint1.cache"), days = Fixture("pinpoint/expected/Pinpoint2.cache");
  WriteBytes(folder / "Pinpoint1.01.cache", hours);
  WriteBytes(folder / "Pinpoint2.01.cache", days);
  std::string body = Compose(folder, 2, 1);
  EXPECT_EQ(Count(hours, "\n"), Count(body, "m/s\n")) << body;
  EXPECT_EQ(Count(days, "\n"), Count(body, "％\n")) << body;

  std::string tide = Fixture("tide/expected/Kumovar.cache4");
  WriteBytes(folder / "Kumovar.cache4", tide);
  body = Compose(folder, 5, 0, "", 0);
  size_t start = body.find(kTideHead);
  ASSERT_NE(std::string::npos, start) << body;
  std::string rows = body.substr(start + std::string(kTideHead).size());
  EXPECT_EQ(Count(tide, "\n") - 1, Count(rows, "\n")) << rows;
  for (size_t at = 0; at < rows.size();) {
    size_t eol = rows.find('\n', at);
    EXPECT_EQ(14u, Count(rows.substr(at, eol - at), ",")) << rows.substr(at, eol - at);
    at = eol + 1;
  }
}

}  // namespace
