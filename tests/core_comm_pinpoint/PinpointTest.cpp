// The pinpoint forecast operations against the fixture data server, which the
// program's proxy settings point at. Pages are served in EUC-JP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

#include "CCommProc.h"
#include "CategoryTest.h"
#include "CPinpointPage.h"
#include "CommMessages.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"

using commtest::Exists;
using commtest::FixtureDir;
using commtest::ProgramFolder;
using commtest::ReadBytes;
using commtest::WriteBytes;
using kvtest::Fault;
using kvtest::PageEncoding;

namespace {

const char* const kHost = "www.pinpoint.test";
const char* const kCityPath = "/weather/jp/13/4420/13205.html";
const char* const kAnnounce = "4月8日 11時00分";

std::string Expected(const std::string& name) { return ReadBytes(FixtureDir("pinpoint") + "expected/" + name); }
std::string FixturePage(const std::string& name) { return ReadBytes(FixtureDir("pinpoint") + name); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The page without the lines from the first that contains `from` up to, not
// including, the next one that contains `to`.
std::string CutBetween(const std::string& page, const std::string& from, const std::string& to) {
  std::string out;
  int state = 0;  // 0 before, 1 cutting, 2 after
  for (const std::string& line : Lines(page)) {
    if (state == 0 && line.find(from) != std::string::npos) state = 1;
    else if (state == 1 && line.find(to) != std::string::npos) state = 2;
    if (state != 1) out += line;
  }
  return out;
}

// The page up to the first line that contains `marker` and `more` lines after it.
std::string EndAfter(const std::string& page, const std::string& marker, int more) {
  std::string out;
  int left = -1;
  for (const std::string& line : Lines(page)) {
    if (left == 0) break;
    out += line;
    if (left > 0) --left;
    else if (line.find(marker) != std::string::npos) left = more;
  }
  return out;
}

// The page without the n-th (from 1) line that contains `marker`.
std::string WithoutNth(const std::string& page, const std::string& marker, int n) {
  std::string out;
  for (const std::string& line : Lines(page))
    if (line.find(marker) == std::string::npos || --n != 0) out += line;
  return out;
}

class PinpointTest : public commtest::CategoryTest {
 protected:
  PinpointTest() : CategoryTest("pinpoint") {}
  void ConfigureFolder(ProgramFolder& f) override { f.Ini("WWWSERVER", "PinpointTabAddress", kHost); }
  void Choose(int tab, const char* pref, const char* area, const char* city) {
    char key[32];
    const char* values[] = {pref, area, city};
    for (int i = 0; i < 3; ++i) {
      snprintf(key, sizeof key, "Combo%dIndex%02d", i + 1, tab);
      folder->Ini("PINPOINT_TAB", key, values[i]);
    }
  }
  void PutPlaceLists() {
    for (const char* name : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
      WriteBytes(*folder / name, Expected(name));
  }
  static std::string Get(const std::string& path) { return "GET http://www.pinpoint.test" + path + " HTTP/1.0"; }
};

// The walk: the national page, every prefecture, every area; a prefecture
// without areas (an empty list, or the server's error page) adds nothing once
// an earlier one has listed some. Links without slashes are completed, a
// link followed by another attribute gives its path alone, a city link
// whose query holds the path is read from its "/weather/" part, and a query
// after a city's path is cut off.
TEST_F(PinpointTest, AreaListsGiveTheExpectedLists) {
  commtest::RecordingWindow window;
  CCommProc proc;
  ASSERT_TRUE(proc.GetPinpointAreaList(window.Handle())) << proc.GetErrorMsg();
  EXPECT_EQ(CString(""), proc.GetErrorMsg());
  for (const char* name : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
    EXPECT_EQ(Expected(name), ReadBytes(*folder / name)) << name;

  std::vector<std::string> expected = {Get("/weather/")};
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 47}) expected.push_back(Get("/weather/jp/" + std::to_string(n) + "/"));
  for (const char* area : {"1/1100", "1/1400", "13/4410", "13/4420"})
    expected.push_back(Get(std::string("/weather/jp/") + area + ".html"));
  EXPECT_EQ(expected, RequestLines());

  // A step before each request; progress of every request.
  std::vector<std::pair<WPARAM, LPARAM>> steps, want = {{1, 1}};
  for (int n = 1; n <= 12; ++n) want.emplace_back(2, n);
  for (int n = 1; n <= 4; ++n) want.emplace_back(3, n);
  size_t progress = 0;
  for (const auto& [msg, w, l] : window.messages) {
    if (msg == UM_PINPOINT_STEP) steps.emplace_back(w, l);
    else if (msg == UM_PINPOINT_PROGRESS) ++progress;
    else ADD_FAILURE() << "message " << msg;
  }
  EXPECT_EQ(want, steps);
  EXPECT_GE(progress, expected.size());

  EXPECT_TRUE(Exists(*folder / "Cablo.log"));
  EXPECT_TRUE(Exists(*folder / "http.res"));
  EXPECT_FALSE(Exists(*folder / "http.res.euc"));
}

// The lists are replaced only by a complete new walk.
TEST_F(PinpointTest, AreaListFailuresKeepTheOldLists) {
  struct Case {
    const char* what;
    const char* path;
    Fault fault;
    std::string page;  // served in place of the fixture when not empty
    const char* error;
  } cases[] = {
      {"national page: connection closed", "/weather/", Fault::CloseEarly, "", "通信エラー"},
      {"national page: an error page", "/weather/", Fault::NotFound, "", "データがありません"},
      {"first prefecture without areas", "/weather/jp/1/", Fault::NotFound, "", "データがありません"},
      {"a later prefecture: connection closed", "/weather/jp/13/", Fault::CloseEarly, "", "通信エラー"},
      {"last area page: connection closed", "/weather/jp/13/4420.html", Fault::CloseEarly, "", "通信エラー"},
      {"an area page without cities", "/weather/jp/1/1400.html", Fault::NotFound, "", "データがありません"},
      {"an area linked on another host", "/weather/jp/13/", Fault::None,
       u8"<div id=\"Local_Link\">\n<a href=\"/weather/jp/13/4410.html\">23区</a><a href=\"http://elsewhere.test/"
       u8"x.html\">外</a>\n</div><!-- /Local_Link -->\n",
       "通信エラー"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutPlaceLists();
    if (!c.page.empty()) server.ServeText("*", c.path, c.page, PageEncoding::EucJp);
    if (c.fault != Fault::None) server.SetFault("*", c.path, c.fault);
    CCommProc proc;
    EXPECT_FALSE(proc.GetPinpointAreaList(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    for (const char* name : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
      EXPECT_EQ(Expected(name), ReadBytes(*folder / name)) << name;
    for (const std::string& line : RequestLines()) EXPECT_EQ(std::string::npos, line.find("elsewhere")) << line;
    LoadRoutes();
  }
}

// Every mode writes its own caches and keys and names its work files.
TEST_F(PinpointTest, ForecastGivesTheExpectedCachesInEveryMode) {
  struct Case {
    int mode;
    int tab;
    const char* key;
    const char* cache1;
    const char* cache2;
    std::vector<const char*> present;  // work files left after the run
    std::vector<const char*> absent;
    const char* section;  // where the stamp goes ("" none)
    const char* stampKey;
  } cases[] = {
      {0, 0, "", "Pinpoint1.00.cache", "Pinpoint2.00.cache", {"pinpoint.log", "pinpoint.res"},
       {"pinpoint.res.euc", "pinpoint.auto.log", "pinpoint.auto.res"}, "PINPOINT_TAB", "00"},
      {1, 0, "", "Pinpoint1.auto.cache", "Pinpoint2.auto.cache", {"pinpoint.auto.log", "pinpoint.auto.res"},
       {"pinpoint.auto.res.euc", "pinpoint.log", "Pinpoint1.00.cache"}, "AUTO_REC", ""},
      {2, 3, "", "Pinpoint1.03.cache", "Pinpoint2.03.cache", {"pinpoint.auto.log", "pinpoint.auto.res"},
       {"pinpoint.auto.res.euc", "pinpoint.log", "pinpoint.res"}, "PINPOINT_TAB", "03"},
      {3, 0, "13,2,5", "pinpoint_all/13_2_5_Pinpoint1.auto.csv", "pinpoint_all/13_2_5_Pinpoint2.auto.csv", {},
       {"pinpoint_all/13_2_5pinpoint.auto.log", "pinpoint_all/13_2_5pinpoint.auto.res",
        "pinpoint_all/13_2_5pinpoint.auto.res.euc", "pinpoint.auto.log", "pinpoint.log"},
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewFolder();
    // Only the city of the mode is Ome; the others would ask for Sapporo.
    for (int tab = 0; tab < 10; ++tab) Choose(tab, "0", "1", "0");
    folder->Ini("AUTO_REC", "IconUseCombo1Index", "0");
    folder->Ini("AUTO_REC", "IconUseCombo2Index", "1");
    folder->Ini("AUTO_REC", "IconUseCombo3Index", "0");
    if (c.mode == 1) {
      folder->Ini("AUTO_REC", "IconUseCombo1Index", "10");
      folder->Ini("AUTO_REC", "IconUseCombo2Index", "1");
      folder->Ini("AUTO_REC", "IconUseCombo3Index", "2");
    } else {
      Choose(c.tab, "10", "1", "2");
    }
    // The export does not read the place lists; the others find the path there.
    if (c.mode != 3) PutPlaceLists();
    else std::filesystem::create_directory(*folder / "pinpoint_all");  // an existing folder is fine

    commtest::RecordingWindow window;
    CCommProc proc;
    proc.m_nTabIndex = c.tab;
    BOOL ok = c.mode == 0   ? proc.GetPinpoint(window.Handle())
              : c.mode == 3 ? proc.GetPinpointEx(nullptr, 3, c.key, kCityPath)
                            : proc.GetPinpointByMode(nullptr, c.mode);
    ASSERT_TRUE(ok) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(std::vector<std::string>{Get(kCityPath)}, RequestLines());
    EXPECT_EQ(Expected("Pinpoint1.cache"), ReadBytes(*folder / c.cache1));
    EXPECT_EQ(Expected("Pinpoint2.cache"), ReadBytes(*folder / c.cache2));
    for (const char* name : c.present) EXPECT_TRUE(Exists(*folder / name)) << name;
    for (const char* name : c.absent) EXPECT_FALSE(Exists(*folder / name)) << name;

    const std::string tabStamp = folder->ReadIni("PINPOINT_TAB", (std::string("LastUpdate") + c.stampKey).c_str());
    const std::string iconStamp = folder->ReadIni("AUTO_REC", "IconUseLastUpdate");
    const std::string& stamp = std::string(c.section) == "AUTO_REC" ? iconStamp : tabStamp;
    if (*c.section) {
      EXPECT_EQ(14u, stamp.size());
      EXPECT_EQ("20110408", stamp.substr(0, 8));
    }
    if (std::string(c.section) == "PINPOINT_TAB") {
      EXPECT_EQ(kAnnounce, folder->ReadIni("PINPOINT_TAB", (std::string("AnnounceDatetime") + c.stampKey).c_str()));
      EXPECT_EQ(CString(kAnnounce), proc.m_SystemConf.m_PinpointTab.AnnounceDatetime[c.tab]);
      EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_PinpointTab.LastUpdate[c.tab]);
      EXPECT_EQ("<none>", iconStamp);
    } else if (*c.section) {
      EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_AutoRec.IconUseLastUpdate);
      EXPECT_EQ("<none>", folder->ReadIni("PINPOINT_TAB", "LastUpdate00"));
    } else {
      EXPECT_EQ("<none>", iconStamp);
      EXPECT_EQ("<none>", folder->ReadIni("PINPOINT_TAB", "LastUpdate00"));
      EXPECT_EQ("<none>", folder->ReadIni("PINPOINT_TAB", "AnnounceDatetime00"));
      std::set<std::string> names;
      for (const auto& e : std::filesystem::directory_iterator(*folder / "pinpoint_all"))
        names.insert(e.path().filename().string());
      EXPECT_EQ((std::set<std::string>{"13_2_5_Pinpoint1.auto.csv", "13_2_5_Pinpoint2.auto.csv"}), names);
    }

    // The forecast sends progress only, never a step.
    for (const auto& m : window.messages) EXPECT_EQ(UM_PINPOINT_PROGRESS, std::get<0>(m));
    if (c.mode == 0) {
      EXPECT_FALSE(window.messages.empty());
    }
  }
}

// The city's line is found by all three numbers: 0,1,0 is not 10,1,0, and a
// tab that names its city by the combos asks for that city's own path and
// gets its forecast. The path is the last field, so a city name with a comma
// (0,0,2) cannot shift it; the city linked with a query after its path
// (10,0,0) is fetched by the path alone. The lists are the walk's own.
TEST_F(PinpointTest, ForecastFindsTheCityByItsWholeKey) {
  struct Case {
    const char *pref, *area, *city, *path;
  } cases[] = {
      {"0", "1", "0", "/weather/jp/1/1400/1100.html"},
      {"0", "0", "2", "/weather/jp/1/1100/1212.html"},
      {"10", "0", "0", "/weather/jp/13/4410/13101.html"},
      {"10", "0", "1", "/weather/jp/13/4410/13102.html"},
      {"10", "1", "2", kCityPath},
  };
  CCommProc walk;
  ASSERT_TRUE(walk.GetPinpointAreaList(nullptr)) << walk.GetErrorMsg();
  std::string lists[3];
  for (int i = 0; i < 3; ++i) lists[i] = ReadBytes(*folder / ("PinpointDlg" + std::to_string(i + 1) + ".cache"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    NewFolder();
    for (int i = 0; i < 3; ++i) WriteBytes(*folder / ("PinpointDlg" + std::to_string(i + 1) + ".cache"), lists[i]);
    Choose(0, c.pref, c.area, c.city);
    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_TRUE(proc.GetPinpoint(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(std::vector<std::string>{Get(c.path)}, RequestLines());
    EXPECT_EQ(Expected("Pinpoint1.cache"), ReadBytes(*folder / "Pinpoint1.00.cache"));
  }
}

// The forms a city link takes: the path begins at the target's "/weather/"
// (inside its query when the target has one) and ends before a query or a
// further parameter, a quote or a blank; a link without a forecast path
// keeps its place in the list with an empty path.
TEST(PinpointCityLinks, PathsOfEveryForm) {
  struct Case {
    const char* link;
    const char* path;
  } cases[] = {
      {"<a href=\"/weather/jp/1/2/3.html\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"/weather/jp/1/2/3.html?m=1&amp;x=2\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"http://www.pinpoint.test/weather/jp/1/2/3.html?m=1\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"/weather/jump?to=/weather/jp/1/2/3.html\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"/weather/jump?to=/weather/jp/1/2/3.html&amp;from=x\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"/weather/jump?to=/weather/jp/1/2/3.html?m=1\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"/weather/jp/1/2/3.html\" target=\"_top\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"/weather/jp/1/2/3.html?m=1\" class=\"x\">c</a>", "/weather/jp/1/2/3.html"},
      {"<a href=\"/other/3.html?to=x\">c</a>", ""},
  };
  commtest::ProgramFolder folder;
  const std::string page = folder / "area.res";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    WriteBytes(page, std::string("<div id=\"Local_Link\">\r\n<li>") + c.link + "</li>\r\n");
    std::vector<CPinpointPage::Link> links;
    ASSERT_TRUE(CPinpointPage::ScanCities(page.c_str(), &links));
    ASSERT_EQ(1u, links.size());
    EXPECT_EQ(CString(c.path), links[0].path);
    EXPECT_EQ(CString("c"), links[0].name);
  }
}

// A failed request or a page without every list leaves the caches and keys
// of the last good run; the next call on the same object starts afresh.
TEST_F(PinpointTest, ForecastFailuresLeaveTheLastGoodRun) {
  const std::string page = FixturePage("forecast-13205.html");
  struct Case {
    const char* what;
    Fault fault;
    std::string page;
    const char* error;
  } cases[] = {
      {"connection closed before the reply", Fault::CloseEarly, "", "通信エラー"},
      {"an error page", Fault::NotFound, "", "データがありません[csDate]"},
      {"only today's block", Fault::None, CutBetween(page, u8"<h3>明日の天気", u8"週間天気"),
       "データがありません[csDate]"},
      {"tomorrow without its humidity row", Fault::None, WithoutNth(page, u8"<small>湿度", 2),
       "データがありません[csWet]"},
      {"no weekly part", Fault::None, CutBetween(page, "yjMt", "</body>"), "データがありません[csW_Date]"},
      {"five weekly rain probabilities", Fault::None, EndAfter(page, u8"<small>降水確率", 5),
       "データがありません[csW_Rate]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutPlaceLists();
    Choose(0, "10", "1", "2");
    const char* caches[] = {"Pinpoint1.00.cache", "Pinpoint2.00.cache"};
    for (const char* name : caches) WriteBytes(*folder / name, std::string("old ") + name + "\r\n");
    folder->Ini("PINPOINT_TAB", "LastUpdate00", "20100101000000");
    folder->Ini("PINPOINT_TAB", "AnnounceDatetime00", "old");
    if (!c.page.empty()) server.ServeText("*", kCityPath, c.page, PageEncoding::EucJp);
    if (c.fault != Fault::None) server.SetFault("*", kCityPath, c.fault);

    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_FALSE(proc.GetPinpoint(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    for (const char* name : caches) EXPECT_EQ(std::string("old ") + name + "\r\n", ReadBytes(*folder / name)) << name;
    EXPECT_EQ("20100101000000", folder->ReadIni("PINPOINT_TAB", "LastUpdate00"));
    EXPECT_EQ("old", folder->ReadIni("PINPOINT_TAB", "AnnounceDatetime00"));

    LoadRoutes();
    EXPECT_TRUE(proc.GetPinpoint(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected("Pinpoint2.cache"), ReadBytes(*folder / "Pinpoint2.00.cache"));
  }
}

// What would make no sense or name other files or hosts is refused before
// anything is sent: no city to ask for, a path that is not a plain path of
// the server, an export key that is not three numbers, a tab outside the
// records, an unknown mode.
TEST_F(PinpointTest, RefusedBeforeAnyRequest) {
  struct Case {
    const char* what;
    int mode;
    int tab;
    const char* key;
    const char* path;
    bool lists;
    const char* list3;  // PinpointDlg3.cache in place of the fixture's
    const char* error;
  } cases[] = {
      {"no place list", 0, 0, "", "", false, nullptr, "データがありません"},
      {"no line for the tab's city", 0, 0, "", "", true,
       "10,1,1,立川市,/weather/jp/13/4420/13202.html\r\n", "データがありません"},
      {"a path onto another host", 0, 0, "", "", true, "10,1,2,x,@elsewhere.test/weather/\r\n",
       "データがありません"},
      {"a path with a blank", 2, 0, "", "", true, "10,1,2,x,/weather/ HTTP/1.0\r\n", "データがありません"},
      {"a path with a lone CR", 0, 0, "", "", true, "10,1,2,x,/weather/\rHost: elsewhere\r\n",
       "データがありません"},
      {"export: path onto another host", 3, 0, "13,2,5", "@elsewhere.test/", false, nullptr, "データがありません"},
      {"export: empty path", 3, 0, "13,2,5", "", false, nullptr, "データがありません"},
      {"export: two numbers", 3, 0, "13,2", kCityPath, false, nullptr, "データファイルエラー"},
      {"export: a folder in the key", 3, 0, "../1,2,3", kCityPath, false, nullptr, "データファイルエラー"},
      {"export: an empty number", 3, 0, "1,,3", kCityPath, false, nullptr, "データファイルエラー"},
      {"export: a name in the key", 3, 0, "1,2,x", kCityPath, false, nullptr, "データファイルエラー"},
      {"tab -1", 0, -1, "", "", true, nullptr, "データがありません"},
      {"tab 10", 2, 10, "", "", true, nullptr, "データがありません"},
      {"mode 4", 4, 0, "", "", true, nullptr, "データファイルエラー"},
      {"mode -1", -1, 0, "", "", true, nullptr, "データファイルエラー"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    Choose(0, "10", "1", "2");
    if (c.lists) PutPlaceLists();
    if (c.list3) WriteBytes(*folder / "PinpointDlg3.cache", c.list3);
    CCommProc proc;
    proc.m_nTabIndex = c.tab;
    EXPECT_FALSE(proc.GetPinpointEx(nullptr, c.mode, c.key, c.path));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(0u, server.RequestCount());
    EXPECT_FALSE(Exists(*folder / "pinpoint_all/13_2_5_Pinpoint1.auto.csv"));
  }
  EXPECT_FALSE(Exists(folder->Path() + "../1_2_3_Pinpoint1.auto.csv"));
}

// A cache that cannot be written (here a folder stands in its place): the
// last good pair stays, whichever of the two it is.
TEST_F(PinpointTest, CacheWriteFailures) {
  struct Case {
    const char* blocked;
    const char* other;
    bool otherKept;
  } cases[] = {
      {"Pinpoint1.00.cache", "Pinpoint2.00.cache", true},
      {"Pinpoint2.00.cache", "Pinpoint1.00.cache", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    NewFolder();
    PutPlaceLists();
    Choose(0, "10", "1", "2");
    std::filesystem::create_directory(*folder / c.blocked);
    WriteBytes(*folder / c.other, "old\r\n");
    folder->Ini("PINPOINT_TAB", "LastUpdate00", "20100101000000");
    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_FALSE(proc.GetPinpoint(nullptr));
    EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
    EXPECT_EQ(c.otherKept, Exists(*folder / c.other));
    if (c.otherKept) {
      EXPECT_EQ("old\r\n", ReadBytes(*folder / c.other));
    }
    EXPECT_EQ("20100101000000", folder->ReadIni("PINPOINT_TAB", "LastUpdate00"));
  }

  // The export folder cannot be made: a file has its name.
  NewFolder();
  WriteBytes(*folder / "pinpoint_all", "a file\r\n");
  CCommProc proc;
  EXPECT_FALSE(proc.GetPinpointEx(nullptr, 3, "13,2,5", kCityPath));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
  EXPECT_EQ(0u, server.RequestCount());

  // A place list that cannot be written leaves the others as they were.
  NewFolder();
  PutPlaceLists();
  std::filesystem::remove(*folder / "PinpointDlg2.cache");
  std::filesystem::create_directory(*folder / "PinpointDlg2.cache");
  CCommProc list;
  EXPECT_FALSE(list.GetPinpointAreaList(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), list.GetErrorMsg());
  EXPECT_EQ(Expected("PinpointDlg3.cache"), ReadBytes(*folder / "PinpointDlg3.cache"));
}

}  // namespace
