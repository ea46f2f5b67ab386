// The weekly forecast operations against the fixture data server, which the
// program's proxy settings point at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "CCommProc.h"
#include "CategoryTest.h"
#include "CommTestUtil.h"
#include "Encoding.h"
#include "FixtureServer.h"

using commtest::Exists;
using commtest::FixtureDir;
using commtest::ProgramFolder;
using commtest::ReadBytes;
using commtest::WriteBytes;
using kvtest::Fault;
using kvtest::PageEncoding;

namespace {

const char* const kHost = "www.weather.test";

std::string Expected(const std::string& name) { return ReadBytes(FixtureDir("weekly") + "expected/" + name); }

std::string FixturePage(const std::string& name) { return ReadBytes(FixtureDir("weekly") + name); }

// The page text without the lines that contain `what`.
std::string WithoutLines(const std::string& page, const std::string& what) {
  std::string out;
  size_t start = 0;
  while (start < page.size()) {
    size_t end = page.find('\n', start);
    end = end == std::string::npos ? page.size() : end + 1;
    std::string line = page.substr(start, end - start);
    if (line.find(what) == std::string::npos) out += line;
    start = end;
  }
  return out;
}

class WeeklyTest : public commtest::CategoryTest {
 protected:
  WeeklyTest() : CategoryTest("weekly") {}
  void ConfigureFolder(ProgramFolder& f) override {
    f.Ini("WWWSERVER", "WeatherTabAddress", kHost);
    f.Ini("WEATHER_TAB", "ComboIndex00", "10");
  }
  void PutAreaList() { WriteBytes(*folder / "WeatherDlg.cache", Expected("WeatherDlg.cache")); }
};

TEST_F(WeeklyTest, AreaListGivesTheExpectedCache) {
  CCommProc proc;
  ASSERT_TRUE(proc.GetWeatherAreaList(nullptr)) << proc.GetErrorMsg();
  EXPECT_EQ(CString(""), proc.GetErrorMsg());
  // Code 206 is skipped, the index counts listed options only, and the option
  // after "</select>" is not read.
  EXPECT_EQ(Expected("WeatherDlg.cache"), ReadBytes(*folder / "WeatherDlg.cache"));
  EXPECT_EQ(std::vector<std::string>{"GET http://www.weather.test/jp/yoho/index.html HTTP/1.0"}, RequestLines());
  EXPECT_TRUE(Exists(*folder / "Cablo.log"));
  EXPECT_TRUE(Exists(*folder / "http.utf8"));
  EXPECT_TRUE(Exists(*folder / "http.res"));
}

// Both modes write the same caches and keys; mode 1 names its work files
// ".auto.", the raw download included, so it never meets mode 0's files.
TEST_F(WeeklyTest, ForecastGivesTheExpectedCachesInBothModes) {
  struct Case {
    int mode;
    int tab;
    const char* log;
    const char* raw;
    const char* res;
    const char* otherLog;
    const char* otherRaw;
  } cases[] = {
      {0, 0, "week.log", "week.utf8", "week.res", "week.auto.log", "week.auto.utf8"},
      {1, 3, "week.auto.log", "week.auto.utf8", "week.auto.res", "week.log", "week.utf8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewFolder();
    server.ClearRequests();
    char key[32];
    snprintf(key, sizeof key, "ComboIndex%02d", c.tab);
    folder->Ini("WEATHER_TAB", key, "10");
    PutAreaList();

    CCommProc proc;
    proc.m_nTabIndex = c.tab;
    BOOL ok = c.mode == 0 ? proc.GetWeather(nullptr) : proc.GetWeatherEx(nullptr, c.mode);
    ASSERT_TRUE(ok) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());

    char nn[8];
    snprintf(nn, sizeof nn, "%02d", c.tab);
    for (const char* name : {"Weather1", "Weather2", "Weather3"})
      EXPECT_EQ(Expected(std::string(name) + ".00.cache"), ReadBytes(*folder / (std::string(name) + "." + nn + ".cache")))
          << name;

    const std::string announce = "東京都の天気予報　８日１１時　気象庁発表";
    EXPECT_EQ(announce, folder->ReadIni("WEATHER_TAB", ("AnnounceDatetime" + std::string(nn)).c_str()));
    EXPECT_EQ(CString(announce.c_str()), proc.m_SystemConf.m_WeatherTab.AnnounceDatetime[c.tab]);
    std::string stamp = folder->ReadIni("WEATHER_TAB", ("LastUpdate" + std::string(nn)).c_str());
    EXPECT_EQ(14u, stamp.size());
    EXPECT_EQ("20110408", stamp.substr(0, 8));
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_WeatherTab.LastUpdate[c.tab]);

    EXPECT_TRUE(Exists(*folder / c.log));
    EXPECT_TRUE(Exists(*folder / c.raw));
    EXPECT_FALSE(Exists(*folder / c.res)) << "the weekly page's converted file is deleted";
    EXPECT_FALSE(Exists(*folder / c.otherLog));
    EXPECT_FALSE(Exists(*folder / c.otherRaw));
    EXPECT_EQ((std::vector<std::string>{"GET http://www.weather.test/jp/yoho/319.html HTTP/1.0",
                                        "GET http://www.weather.test/jp/week/319.html HTTP/1.0"}),
              RequestLines());
  }
}

// A failure at any point leaves every cache and key of the last good run, and
// the next call on the same object starts with an empty error text.
TEST_F(WeeklyTest, FailuresLeaveTheLastGoodRun) {
  const std::string week = FixturePage("week-319.html");
  struct Case {
    const char* what;
    const char* path;
    Fault fault;
    std::string page;  // served in place of the fixture when not empty
    const char* error;
  } cases[] = {
      {"regional page: connection closed before the reply", "/jp/yoho/319.html", Fault::CloseEarly, "", "通信エラー1"},
      {"regional page: an error page", "/jp/yoho/319.html", Fault::NotFound, "", "データがありません"},
      {"weekly page: connection closed before the reply", "/jp/week/319.html", Fault::CloseEarly, "", "通信エラー2"},
      {"weekly page: no reply at all", "/jp/week/319.html", Fault::Stall, "", "通信エラー2"},
      {"weekly page: an error page", "/jp/week/319.html", Fault::NotFound, "", "データがありません2"},
      {"weekly page: no date", "/jp/week/319.html", Fault::None, WithoutLines(week, u8"日付"), "データがありません2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutAreaList();
    const char* caches[] = {"Weather1.00.cache", "Weather2.00.cache", "Weather3.00.cache"};
    for (const char* name : caches) WriteBytes(*folder / name, std::string("old ") + name + "\r\n");
    folder->Ini("WEATHER_TAB", "LastUpdate00", "20100101000000");
    folder->Ini("WEATHER_TAB", "AnnounceDatetime00", "old");
    if (!c.page.empty()) server.ServeText("*", c.path, c.page, PageEncoding::Utf8);
    if (c.fault != Fault::None) server.SetFault("*", c.path, c.fault);

    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_FALSE(proc.GetWeather(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    for (const char* name : caches) EXPECT_EQ(std::string("old ") + name + "\r\n", ReadBytes(*folder / name)) << name;
    EXPECT_EQ("20100101000000", folder->ReadIni("WEATHER_TAB", "LastUpdate00"));
    EXPECT_EQ("old", folder->ReadIni("WEATHER_TAB", "AnnounceDatetime00"));

    std::string error;
    ASSERT_TRUE(server.LoadRoutes(FixtureDir("weekly") + "routes.txt", &error)) << error;
    EXPECT_TRUE(proc.GetWeather(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected("Weather2.00.cache"), ReadBytes(*folder / "Weather2.00.cache"));
  }
}

// The area list is replaced only by a complete new one.
// A weekly row with fewer than seven cells (any column) still gives the
// seven lines of Weather2, the missing days filled with "--" from the end;
// the fetch succeeds.
TEST_F(WeeklyTest, ShortWeeklyRowsAreFilled) {
  const std::string week = FixturePage("week-319.html");
  const std::string head = u8"08(金),晴時々曇,30 ％,--,18,\r\n09(土),曇後雨,70 ％,12,16,/\r\n"
                           u8"10(日),雨時々曇,80 ％,11,15,A\r\n11(月),曇時々晴,40 ％,10,17,B\r\n"
                           u8"12(火),晴,10 ％,9,19,A\r\n";
  struct Case {
    const char* what;
    std::string page;
    std::string weather2;  // UTF-8
  } cases[] = {
      {"six reliabilities", WithoutLines(week, "topbottom-bgC"),
       head + u8"13(水),晴時々曇,20 ％,10,18,B\r\n14(木),曇一時雨,30 ％,12,16,--\r\n"},
      {"six weathers", WithoutLines(week, u8"曇一時雨"),
       head + u8"13(水),晴時々曇,20 ％,10,18,B\r\n14(木),--,30 ％,12,16,C\r\n"},
      {"five reliabilities", WithoutLines(WithoutLines(week, "topbottom-bgC"), "topbottom\">/<"),
       u8"08(金),晴時々曇,30 ％,--,18,\r\n09(土),曇後雨,70 ％,12,16,A\r\n10(日),雨時々曇,80 ％,11,15,B\r\n"
       u8"11(月),曇時々晴,40 ％,10,17,A\r\n12(火),晴,10 ％,9,19,B\r\n13(水),晴時々曇,20 ％,10,18,--\r\n"
       u8"14(木),曇一時雨,30 ％,12,16,--\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutAreaList();
    server.ServeText("*", "/jp/week/319.html", c.page, PageEncoding::Utf8);
    CCommProc proc;
    proc.m_nTabIndex = 0;
    ASSERT_TRUE(proc.GetWeather(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(kv::Utf8ToCp932(c.weather2), ReadBytes(*folder / "Weather2.00.cache"));
    EXPECT_EQ(14u, folder->ReadIni("WEATHER_TAB", "LastUpdate00").size());
  }
  std::string error;
  ASSERT_TRUE(server.LoadRoutes(FixtureDir("weekly") + "routes.txt", &error)) << error;
}

TEST_F(WeeklyTest, AreaListFailuresKeepTheOldList) {
  struct Case {
    const char* what;
    Fault fault;
    std::string page;
    const char* error;
  } cases[] = {
      {"connection closed before the reply", Fault::CloseEarly, "", "通信エラー"},
      {"an error page", Fault::NotFound, "", "データがありません"},
      {"only codes below 300", Fault::None,
       u8"<p>府県</p>\n<select>\n<option value=\"206\">全国</option>\n<option value=\"299\">x</option>\n</select>\n",
       "データがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutAreaList();
    if (!c.page.empty()) server.ServeText("*", "/jp/yoho/index.html", c.page, PageEncoding::Utf8);
    if (c.fault != Fault::None) server.SetFault("*", "/jp/yoho/index.html", c.fault);
    CCommProc proc;
    EXPECT_FALSE(proc.GetWeatherAreaList(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(Expected("WeatherDlg.cache"), ReadBytes(*folder / "WeatherDlg.cache"));
    std::string error;
    ASSERT_TRUE(server.LoadRoutes(FixtureDir("weekly") + "routes.txt", &error)) << error;
  }
}

// Without a line for the tab's area (or without an area list) both requests
// name only the folder; the server's error page then gives no forecast.
TEST_F(WeeklyTest, TabWithoutAreaRequestsTheFolderOnly) {
  for (bool withList : {false, true}) {
    SCOPED_TRACE(withList ? "no line for index 12" : "no area list");
    NewFolder();
    server.ClearRequests();
    if (withList) PutAreaList();
    folder->Ini("WEATHER_TAB", "ComboIndex00", "12");
    server.ServeText("*", "/jp/yoho/", FixturePage("yoho-319.html"), PageEncoding::Utf8);
    server.ServeText("*", "/jp/week/", FixturePage("week-319.html"), PageEncoding::Utf8);
    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_TRUE(proc.GetWeather(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ((std::vector<std::string>{"GET http://www.weather.test/jp/yoho/ HTTP/1.0",
                                        "GET http://www.weather.test/jp/week/ HTTP/1.0"}),
              RequestLines());
  }
  // Index 1 must not take the line of index 10 or 11; the page name is the
  // last field, and one that could break the request line is not used.
  struct Case {
    const char* list;
    const char* target;
  } cases[] = {
      {"10,x,301.html\r\n1,y,302.html\r\n", "/jp/yoho/302.html"},
      {"1,a,b,303.html\r\n", "/jp/yoho/303.html"},
      {"1,a,3 HTTP/1.0\r\n", "/jp/yoho/"},
      {"1,a,30\r4.html\r\n", "/jp/yoho/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    NewFolder();
    server.ClearRequests();
    WriteBytes(*folder / "WeatherDlg.cache", c.list);
    folder->Ini("WEATHER_TAB", "ComboIndex00", "1");
    CCommProc proc;
    proc.m_nTabIndex = 0;
    proc.GetWeather(nullptr);
    ASSERT_FALSE(RequestLines().empty());
    EXPECT_EQ("GET http://www.weather.test" + std::string(c.target) + " HTTP/1.0", RequestLines()[0]);
  }
}

// Regional pages of other shapes: no overview keeps the previous Weather3, a
// rain table that ends before its first band completes the line with "--".
TEST_F(WeeklyTest, RegionalPageShapes) {
  const std::string page =
      u8"<th class=\"th-area\">\n"
      u8"<div style=\"float: left\">小笠原諸島</div>\n"
      u8"<td class=\"weather\">\n"
      u8"晴れ<br>\n"
      u8"<td class=\"info\">東の風<br>波　２メートル</td>\n"
      u8"<td class=\"rain\">\n"
      u8"<table>\n"
      u8"</table>\n"
      u8"<td class=\"weather\">\n"
      u8"曇り<br>\n"
      u8"<td class=\"info\">南の風<br>波　３メートル</td>\n"
      u8"<td class=\"rain\">\n"
      u8"<td>06-12</td>\n"
      u8"</table>\n";
  server.ServeText("*", "/jp/yoho/319.html", page, PageEncoding::Utf8);
  PutAreaList();
  WriteBytes(*folder / "Weather3.00.cache", "previous\r\r\n");
  CCommProc proc;
  proc.m_nTabIndex = 0;
  ASSERT_TRUE(proc.GetWeather(nullptr)) << proc.GetErrorMsg();
  EXPECT_EQ("previous\r\r\n", ReadBytes(*folder / "Weather3.00.cache"));
  EXPECT_EQ(std::string(" 小笠原諸島,\r\n"
                        "晴れ：東の風,--\r\n"
                        "曇り：南の風,06時～12時 --\r\n"),
            ReadBytes(*folder / "Weather1.00.cache"));
  EXPECT_EQ("", folder->ReadIni("WEATHER_TAB", "AnnounceDatetime00"));
}

// The tab indexes the per-tab settings: one outside them is refused before
// anything is sent.
TEST_F(WeeklyTest, TabOutsideTheRecordsIsRefused) {
  PutAreaList();
  for (int tab : {-1, 10, 1000000}) {
    CCommProc proc;
    proc.m_nTabIndex = tab;
    EXPECT_FALSE(proc.GetWeather(nullptr)) << tab;
    EXPECT_EQ(CString("データがありません"), proc.GetErrorMsg());
  }
  EXPECT_EQ(0u, server.RequestCount());
}

// A cache that cannot be written (here a folder stands in its place) gives
// the file error of its step, and the stamps stay.
TEST_F(WeeklyTest, CacheWriteFailures) {
  PutAreaList();
  std::filesystem::create_directory(*folder / "Weather2.00.cache");
  folder->Ini("WEATHER_TAB", "LastUpdate00", "20100101000000");
  CCommProc proc;
  proc.m_nTabIndex = 0;
  EXPECT_FALSE(proc.GetWeather(nullptr));
  EXPECT_EQ(CString("データファイルエラー2"), proc.GetErrorMsg());
  EXPECT_EQ("20100101000000", folder->ReadIni("WEATHER_TAB", "LastUpdate00"));

  std::filesystem::remove(*folder / "Weather1.00.cache");
  std::filesystem::create_directory(*folder / "Weather1.00.cache");
  EXPECT_FALSE(proc.GetWeather(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());

  NewFolder();
  std::filesystem::create_directory(*folder / "WeatherDlg.cache");
  CCommProc list;
  EXPECT_FALSE(list.GetWeatherAreaList(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), list.GetErrorMsg());
}

}  // namespace
