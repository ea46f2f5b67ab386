// The index forecast operations against the fixture data server, which the
// program's proxy settings point at. The pages are served in EUC-JP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "CCommProc.h"
#include "CommMessages.h"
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

const char* const kHost = "shisu.test";
const char* const kArea = "/13/4410/";

std::string Expected(const std::string& name) { return ReadBytes(FixtureDir("shisu") + "expected/" + name); }
std::string FixturePage(const std::string& name) { return ReadBytes(FixtureDir("shisu") + name); }

// The page without `count` lines from the line that contains `what`.
std::string WithoutLines(const std::string& page, const std::string& what, int count) {
  size_t at = page.find(what);
  if (at == std::string::npos) return page;
  size_t start = page.rfind('\n', at);
  start = start == std::string::npos ? 0 : start + 1;
  size_t end = start;
  for (int i = 0; i < count && end < page.size(); ++i) end = page.find('\n', end) + 1;
  return page.substr(0, start) + page.substr(end);
}

class ShisuTest : public commtest::CategoryTest {
 protected:
  ShisuTest() : CategoryTest("shisu") {}
  void ConfigureFolder(ProgramFolder& f) override {
    f.Ini("WWWSERVER", "ShisuTabAddress", kHost);
    f.Ini("SHISU_TAB", "Combo1Index00", "1");
    f.Ini("SHISU_TAB", "Combo2Index00", "0");
  }
  void PutAreaLists() {
    WriteBytes(*folder / "ShisuDlg1.cache", Expected("ShisuDlg1.cache"));
    WriteBytes(*folder / "ShisuDlg2.cache", Expected("ShisuDlg2.cache"));
  }
  static std::string Get(const std::string& path) { return "GET http://" + std::string(kHost) + path + " HTTP/1.0"; }
};

// Only links after the heading and before "/Local_Link" are listed, the first
// of a line; a prefecture link gets its trailing "/", an area link is kept
// as found. The step messages name the phase and the prefecture.
TEST_F(ShisuTest, AreaListsGiveTheExpectedCaches) {
  commtest::RecordingWindow window;
  CCommProc proc;
  ASSERT_TRUE(proc.GetShisuAreaList(window.Handle())) << proc.GetErrorMsg();
  EXPECT_EQ(CString(""), proc.GetErrorMsg());
  EXPECT_EQ(Expected("ShisuDlg1.cache"), ReadBytes(*folder / "ShisuDlg1.cache"));
  EXPECT_EQ(Expected("ShisuDlg2.cache"), ReadBytes(*folder / "ShisuDlg2.cache"));
  EXPECT_EQ((std::vector<std::string>{Get("/weather/jp/expo/clothdried/"), Get("/weather/jp/expo/clothdried/1/"),
                                      Get("/weather/jp/expo/clothdried/13/")}),
            RequestLines());
  std::vector<std::pair<WPARAM, LPARAM>> steps;
  bool progress = false;
  for (const auto& m : window.messages) {
    if (std::get<0>(m) == UM_SHISU_STEP) steps.emplace_back(std::get<1>(m), std::get<2>(m));
    if (std::get<0>(m) == UM_SHISU_PROGRESS) progress = true;
  }
  EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{1, 1}, {2, 1}, {2, 2}}), steps);
  EXPECT_TRUE(progress);
  EXPECT_TRUE(Exists(*folder / "Cablo.log"));
  EXPECT_FALSE(Exists(*folder / "http.res.euc"));
}

// Every link of both lists keeps its entry, so stored prefecture and area
// indexes keep naming what they were chosen for: a link followed by another
// attribute is listed by its path alone, and a prefecture whose link names
// nothing requestable is listed with no area (its page is not asked for).
TEST_F(ShisuTest, EveryLinkKeepsItsEntry) {
  server.ServeText("*", "/weather/jp/expo/clothdried/",
                   u8"<h3>各地の洗濯指数</h3>\n"
                   u8"<dd><a href=\"/p/0/\" target=\"_top\">甲県</a></dd>\n"
                   u8"<dd><a href=\"http://elsewhere.test/p/1/\">乙県</a></dd>\n"
                   u8"<dd><a href=\"/p/2\" class=\"x\">丙県</a></dd>\n"
                   u8"<!--/Local_Link-->\n",
                   PageEncoding::EucJp);
  server.ServeText("*", "/p/0/",
                   u8"<h3>各地の洗濯指数</h3>\n<li><a href=\"/a/0/\" title=\"a > b\">北部</a></li>\n"
                   u8"<li><a href=\"a/1/\">中部</a></li>\n<li><a href=\"/a/2/\">南部</a></li>\n",
                   PageEncoding::EucJp);
  server.ServeText("*", "/p/2/", u8"<h3>各地の洗濯指数</h3>\n<li><a href=\"/a/3/\">全域</a></li>\n",
                   PageEncoding::EucJp);
  CCommProc proc;
  ASSERT_TRUE(proc.GetShisuAreaList(nullptr)) << proc.GetErrorMsg();
  EXPECT_EQ(kv::Utf8ToCp932(u8"0,甲県,/p/0/\r\n1,乙県,http://elsewhere.test/p/1/\r\n2,丙県,/p/2/\r\n"),
            ReadBytes(*folder / "ShisuDlg1.cache"));
  EXPECT_EQ(kv::Utf8ToCp932(u8"0,0,北部,/a/0/\r\n0,1,中部,a/1/\r\n0,2,南部,/a/2/\r\n2,0,全域,/a/3/\r\n"),
            ReadBytes(*folder / "ShisuDlg2.cache"));
  EXPECT_EQ((std::vector<std::string>{Get("/weather/jp/expo/clothdried/"), Get("/p/0/"), Get("/p/2/")}),
            RequestLines());
}

// Both modes write the same cache and keys; mode 1 names its work files
// ".auto.".
TEST_F(ShisuTest, ForecastGivesTheExpectedCacheInBothModes) {
  struct Case {
    int mode;
    int tab;
    const char* log;
    const char* res;
    const char* otherLog;
  } cases[] = {
      {0, 0, "shisu.log", "shisu.res", "shisu.auto.log"},
      {1, 3, "shisu.auto.log", "shisu.auto.res", "shisu.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewFolder();
    PutAreaLists();
    char nn[8];
    snprintf(nn, sizeof nn, "%02d", c.tab);
    folder->Ini("SHISU_TAB", ("Combo1Index" + std::string(nn)).c_str(), "1");
    folder->Ini("SHISU_TAB", ("Combo2Index" + std::string(nn)).c_str(), "0");
    commtest::RecordingWindow window;

    CCommProc proc;
    proc.m_nTabIndex = c.tab;
    HWND hwnd = c.mode == 0 ? window.Handle() : nullptr;
    BOOL ok = c.mode == 0 ? proc.GetShisu(hwnd) : proc.GetShisuEx(hwnd, c.mode);
    ASSERT_TRUE(ok) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected("Shisu1.00.cache"), ReadBytes(*folder / ("Shisu1." + std::string(nn) + ".cache")));
    EXPECT_EQ("4月8日 11時00分", folder->ReadIni("SHISU_TAB", ("AnnounceDatetime" + std::string(nn)).c_str()));
    std::string stamp = folder->ReadIni("SHISU_TAB", ("LastUpdate" + std::string(nn)).c_str());
    EXPECT_EQ(14u, stamp.size());
    EXPECT_EQ("20110408", stamp.substr(0, 8));
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_ShisuTab.LastUpdate[c.tab]);
    EXPECT_TRUE(Exists(*folder / c.log));
    EXPECT_TRUE(Exists(*folder / c.res));
    EXPECT_FALSE(Exists(*folder / (std::string(c.res) + ".euc")));
    EXPECT_FALSE(Exists(*folder / c.otherLog));
    std::vector<std::string> expected;
    for (const char* index : {"clothdried", "umbrella", "uv", "starry"})
      expected.push_back(Get("/weather/jp/expo/" + std::string(index) + kArea));
    EXPECT_EQ(expected, RequestLines());

    std::vector<std::pair<WPARAM, LPARAM>> steps;
    for (const auto& m : window.messages)
      if (std::get<0>(m) == UM_SHISU_STEP) steps.emplace_back(std::get<1>(m), std::get<2>(m));
    if (c.mode == 0) EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}), steps);
    else EXPECT_TRUE(window.messages.empty());
  }
}

// A failed request or a page short of a day leaves the cache and keys of the
// last good run, and stops before the next request.
TEST_F(ShisuTest, FailuresLeaveTheLastGoodRun) {
  const std::string cloth = FixturePage("clothdried-4410.html");
  // A value line missing from the weekly table shifts the rows but keeps
  // their number; a day is short when its block is missing or the page ends.
  struct Case {
    const char* what;
    const char* index;
    Fault fault;
    std::string page;  // served in place of the fixture when not empty
    const char* error;
    size_t requests;
  } cases[] = {
      {"clothes drying: closed before the reply", "clothdried", Fault::CloseEarly, "", "通信エラー", 1},
      {"umbrella: connection reset", "umbrella", Fault::Reset, "", "通信エラー", 2},
      {"UV: closed before the reply", "uv", Fault::CloseEarly, "", "通信エラー", 3},
      {"starry sky: no reply at all", "starry", Fault::Stall, "", "通信エラー", 4},
      {"clothes drying: an error page", "clothdried", Fault::NotFound, "", "データがありません[csClothdried]", 1},
      {"clothes drying: no block for tomorrow", "clothdried", Fault::None, WithoutLines(cloth, "<!---Tomorrow--->", 1),
       "データがありません[csClothdried]", 1},
      {"umbrella: no block for tomorrow", "umbrella", Fault::None,
       WithoutLines(FixturePage("umbrella-4410.html"), "<!---Tomorrow--->", 1), "データがありません[csUmbrella]", 2},
      {"UV: no block for tomorrow", "uv", Fault::None, WithoutLines(FixturePage("uv-4410.html"), "<!---Tomorrow--->", 1),
       "データがありません[csUv]", 3},
      {"starry sky: the page ends in the weekly table", "starry", Fault::None,
       FixturePage("starry-4410.html").substr(0, FixturePage("starry-4410.html").find(u8"指数：70")),
       "データがありません[csStarry]", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutAreaLists();
    WriteBytes(*folder / "Shisu1.00.cache", "old\r\n");
    folder->Ini("SHISU_TAB", "LastUpdate00", "20100101000000");
    folder->Ini("SHISU_TAB", "AnnounceDatetime00", "old");
    const std::string path = "/weather/jp/expo/" + std::string(c.index) + kArea;
    if (!c.page.empty()) server.ServeText("*", path, c.page, PageEncoding::EucJp);
    if (c.fault != Fault::None) server.SetFault("*", path, c.fault);

    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_FALSE(proc.GetShisu(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(c.requests, server.RequestCount());
    EXPECT_EQ("old\r\n", ReadBytes(*folder / "Shisu1.00.cache"));
    EXPECT_EQ("20100101000000", folder->ReadIni("SHISU_TAB", "LastUpdate00"));
    EXPECT_EQ("old", folder->ReadIni("SHISU_TAB", "AnnounceDatetime00"));

    LoadRoutes();
    EXPECT_TRUE(proc.GetShisu(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected("Shisu1.00.cache"), ReadBytes(*folder / "Shisu1.00.cache"));
  }
}

// The lists are replaced together and only by complete new ones.
TEST_F(ShisuTest, AreaListFailuresKeepTheOldLists) {
  struct Case {
    const char* what;
    const char* path;
    Fault fault;
    std::string page;
    const char* error;
  } cases[] = {
      {"index page: closed before the reply", "/weather/jp/expo/clothdried/", Fault::CloseEarly, "", "通信エラー"},
      {"index page: an error page", "/weather/jp/expo/clothdried/", Fault::NotFound, "", "データがありません"},
      {"first prefecture: connection reset", "/weather/jp/expo/clothdried/1/", Fault::Reset, "", "通信エラー"},
      {"second prefecture: closed before the reply", "/weather/jp/expo/clothdried/13/", Fault::CloseEarly, "",
       "通信エラー"},
      {"second prefecture: no area link", "/weather/jp/expo/clothdried/13/", Fault::None,
       u8"<h2>各地の洗濯指数</h2>\n<li>none</li>\n<!--/Local_Link-->\n<li><a href=\"/x/\">x</a></li>\n",
       "データがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    WriteBytes(*folder / "ShisuDlg1.cache", "old1\r\n");
    WriteBytes(*folder / "ShisuDlg2.cache", "old2\r\n");
    if (!c.page.empty()) server.ServeText("*", c.path, c.page, PageEncoding::EucJp);
    if (c.fault != Fault::None) server.SetFault("*", c.path, c.fault);
    CCommProc proc;
    EXPECT_FALSE(proc.GetShisuAreaList(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ("old1\r\n", ReadBytes(*folder / "ShisuDlg1.cache"));
    EXPECT_EQ("old2\r\n", ReadBytes(*folder / "ShisuDlg2.cache"));
    LoadRoutes();
  }
}

// The tab's area path is the last field of the first line whose first two
// fields are the tab's numbers. A missing line, a missing list or a path that
// could change the request gives an empty path, for which the server's error
// page yields no data.
TEST_F(ShisuTest, AreaPathLookup) {
  struct Case {
    const char* list;  // nullptr: no ShisuDlg2.cache
    const char* first;
    const char* error;
  } cases[] = {
      {nullptr, "", "データがありません[csClothdried]"},
      {"1,1,x,/weather/jp/expo/clothdried/13/4430/\r\n", "", "データがありません[csClothdried]"},
      {"11,0,a,/p1/\r\n1,01,b,/p2/\r\nnone\r\n1,0,c,d,/weather/jp/expo/clothdried/13/4410/\r\n1,0,e,/p3/\r\n",
       "/weather/jp/expo/clothdried/13/4410/", ""},
      {"1,0,x,/a b/\r\n", "", "データがありません[csClothdried]"},
      {"1,0,x,/a\rHost: y/\r\n", "", "データがありません[csClothdried]"},
      {"1,0,x,http://elsewhere.test/p/\r\n", "", "データがありません[csClothdried]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "no list");
    NewFolder();
    if (c.list) WriteBytes(*folder / "ShisuDlg2.cache", c.list);
    CCommProc proc;
    proc.m_nTabIndex = 0;
    BOOL ok = proc.GetShisu(nullptr);
    EXPECT_EQ(*c.error == '\0', ok != FALSE);
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    ASSERT_FALSE(RequestLines().empty());
    EXPECT_EQ("GET http://" + std::string(kHost) + c.first + " HTTP/1.0", RequestLines()[0]);
  }
}

// A tab outside the records or an unknown mode is refused before anything is
// sent; a cache that cannot be written keeps the stamps.
TEST_F(ShisuTest, RefusedCallsAndWriteFailures) {
  PutAreaLists();
  struct Case {
    int tab, mode;
    const char* error;
  } cases[] = {{-1, 0, "データがありません"}, {10, 0, "データがありません"}, {0, 2, "データファイルエラー"}};
  for (const auto& c : cases) {
    CCommProc proc;
    proc.m_nTabIndex = c.tab;
    EXPECT_FALSE(proc.GetShisuEx(nullptr, c.mode));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
  }
  EXPECT_EQ(0u, server.RequestCount());

  std::filesystem::create_directory(*folder / "Shisu1.00.cache");
  folder->Ini("SHISU_TAB", "LastUpdate00", "20100101000000");
  CCommProc proc;
  proc.m_nTabIndex = 0;
  EXPECT_FALSE(proc.GetShisu(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
  EXPECT_EQ("20100101000000", folder->ReadIni("SHISU_TAB", "LastUpdate00"));

  std::filesystem::remove(*folder / "ShisuDlg2.cache");
  std::filesystem::create_directory(*folder / "ShisuDlg2.cache");
  CCommProc list;
  EXPECT_FALSE(list.GetShisuAreaList(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), list.GetErrorMsg());
}

}  // namespace
