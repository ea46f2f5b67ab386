// The tide-level graphs and their observation points against the fixture
// data server. The graph pictures are made once with ImageMagick's convert:
// four PNG pictures of different widths, so that each BMP shows which
// picture it came from.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "CCommProc.h"
#include "CategoryTest.h"
#include "CommMessages.h"
#include "CommTestUtil.h"
#include "Encoding.h"
#include "FixtureServer.h"

extern char** environ;

using commtest::Exists;
using commtest::FixtureDir;
using commtest::ProgramFolder;
using commtest::ReadBytes;
using commtest::WriteBytes;
using kvtest::Fault;
using kvtest::PageEncoding;

namespace {

const char* const kHost = "graph.test";
const char* const kOldBmp = "old picture";
const int kWidths[4] = {240, 200, 210, 220};  // three days, yesterday, today, tomorrow

// Width of a BMP file, 0 when it is none.
int BmpWidth(const std::string& path) {
  std::string b = ReadBytes(path);
  if (b.size() < 26 || b.compare(0, 2, "BM") != 0) return 0;
  return (unsigned char)b[18] | (unsigned char)b[19] << 8 | (unsigned char)b[20] << 16 | (unsigned char)b[21] << 24;
}

std::string GraphPath(const char* code, int graph, const char* date) {
  return std::string("/jp/choi/data/graph/") + code + (graph == 0 ? "/lvl_3_" : "/lvl_1_") + date + ".png";
}

// The dates of the graphs at the tests' clock (07:30 on 8 April 2011).
const char* const kDates[4] = {"20110408", "20110407", "20110408", "20110409"};

class TideGraphTest : public commtest::CategoryTest {
 protected:
  TideGraphTest() : CategoryTest("tidegraph") {}
  static void SetUpTestSuite() {
    s_pictures = new commtest::TempDir;
    for (int i = 0; i < 4; ++i)
      s_ok = s_ok && kvtest::RunProgram({"convert", "-size", std::to_string(kWidths[i]) + "x60", "-seed", std::to_string(i + 1),
                          "xc:gray", "+noise", "Random", *s_pictures / (std::to_string(i) + ".png")}) == 0;
  }
  static void TearDownTestSuite() {
    delete s_pictures;
    s_pictures = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s_ok) << "ImageMagick's convert made no pictures";
    CategoryTest::SetUp();
  }
  // The routes and the graphs of point TK.
  void LoadRoutes() override {
    CategoryTest::LoadRoutes();
    for (int i = 0; i < 4; ++i)
      ASSERT_TRUE(server.ServeFile("*", GraphPath("TK", i, kDates[i]), *s_pictures / (std::to_string(i) + ".png"),
                                   PageEncoding::Bytes));
  }
  // The point list and three tabs, the third (the selected one) on point 21,
  // TK.
  void ConfigureFolder(ProgramFolder& f) override {
    f.Ini("WWWSERVER", "CyouipicTabAddress", kHost);
    f.Ini("CYOUIPIC_TAB", "TabCount", "3");
    f.Ini("CYOUIPIC_TAB", "SelectedTabIndex", "2");
    f.Ini("CYOUIPIC_TAB", "Combo1Index02", "21");
    WriteBytes(f / "CyouipicCmb1.cache", ReadBytes(FixtureDir("tidegraph") + "expected/CyouipicCmb1.cache"));
  }
  std::string Bmp(int tab, int graph) const {
    char name[32];
    snprintf(name, sizeof name, "cyouipic/%02d_%d.bmp", tab, graph);
    return *folder / name;
  }
  void PutOldGraphs(int tab) {
    std::filesystem::create_directory(*folder / "cyouipic");
    for (int g = 0; g < 4; ++g) WriteBytes(Bmp(tab, g), kOldBmp);
    folder->Ini("CYOUIPIC_TAB", "LastUpdate02", "20100101000000");
  }
  std::vector<std::string> RequestPaths() const {
    std::vector<std::string> paths;
    for (const auto& r : server.Requests()) paths.push_back(r.path);
    return paths;
  }

  static commtest::TempDir* s_pictures;
  static bool s_ok;
};

commtest::TempDir* TideGraphTest::s_pictures = nullptr;
bool TideGraphTest::s_ok = true;

// Both modes write the four graphs of the selected tab and its stamp; mode 1
// names its log, response and picture ".auto.". The page gets the step
// notices 1 to 4 of 1, each before its request's progress messages.
TEST_F(TideGraphTest, GraphsOfTheSelectedTabInBothModes) {
  struct Case {
    int mode;
    bool window;
    const char* log;
    const char* otherLog;
  } cases[] = {
      {0, true, "cyouipic.log", "cyouipic.auto.log"},
      {1, false, "cyouipic.auto.log", "cyouipic.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewFolder();
    server.ClearRequests();
    commtest::RecordingWindow window;
    CCommProc proc;
    HWND hWnd = c.window ? window.Handle() : nullptr;
    BOOL ok = c.mode == 0 ? proc.GetCyouipic(hWnd) : proc.GetCyouipicEx(hWnd, c.mode);
    ASSERT_TRUE(ok) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());

    for (int g = 0; g < 4; ++g) EXPECT_EQ(kWidths[g], BmpWidth(Bmp(2, g))) << "graph " << g;
    EXPECT_FALSE(Exists(Bmp(0, 0)));
    std::vector<std::string> lines;
    for (const auto& r : server.Requests()) lines.push_back(r.requestLine);
    EXPECT_EQ((std::vector<std::string>{"GET http://graph.test/jp/choi/data/graph/TK/lvl_3_20110408.png HTTP/1.0",
                                        "GET http://graph.test/jp/choi/data/graph/TK/lvl_1_20110407.png HTTP/1.0",
                                        "GET http://graph.test/jp/choi/data/graph/TK/lvl_1_20110408.png HTTP/1.0",
                                        "GET http://graph.test/jp/choi/data/graph/TK/lvl_1_20110409.png HTTP/1.0"}),
              lines);

    std::string stamp = folder->ReadIni("CYOUIPIC_TAB", "LastUpdate02");
    EXPECT_EQ("20110408", stamp.substr(0, 8));
    EXPECT_EQ(14u, stamp.size());
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_CyouipicTab.LastUpdate[2]);
    EXPECT_EQ("<none>", folder->ReadIni("CYOUIPIC_TAB", "LastUpdate00"));

    EXPECT_TRUE(Exists(*folder / c.log));
    EXPECT_FALSE(Exists(*folder / c.otherLog));
    EXPECT_FALSE(Exists(*folder / "cyouipic/02.png"));
    EXPECT_FALSE(Exists(*folder / "cyouipic/02.auto.png"));

    if (c.window) {
      std::vector<WPARAM> steps;
      bool progressAfterEachStep = true;
      for (size_t i = 0; i < window.messages.size(); ++i) {
        UINT msg = std::get<0>(window.messages[i]);
        if (msg == UM_CYOUIPIC_STEP) {
          steps.push_back(std::get<1>(window.messages[i]));
          EXPECT_EQ(1, std::get<2>(window.messages[i]));
          progressAfterEachStep = progressAfterEachStep && i + 1 < window.messages.size() &&
                                  std::get<0>(window.messages[i + 1]) == UM_CYOUIPIC_PROGRESS;
        } else {
          EXPECT_EQ((UINT)UM_CYOUIPIC_PROGRESS, msg);
        }
      }
      EXPECT_EQ((std::vector<WPARAM>{1, 2, 3, 4}), steps);
      EXPECT_TRUE(progressAfterEachStep);
    }
  }
}

// The dates of the local calendar: just after midnight the new day, and the
// day before and after across the ends of a month and a year.
TEST_F(TideGraphTest, DatesFollowTheLocalCalendar) {
  struct Case {
    time_t now;
    const char* dates[4];
  } cases[] = {
      {1302188430 /* 00:00:30 on 8 April 2011 */, {"20110408", "20110407", "20110408", "20110409"}},
      {1298905210 /* 00:00:10 on 1 March 2011 */, {"20110301", "20110228", "20110301", "20110302"}},
      {1325343540 /* 23:59:00 on 31 December 2011 */, {"20111231", "20111230", "20111231", "20120101"}},
  };
  for (const auto& c : cases) {
    kvtest::PacedClock clock(c.now);
    kv::SetClock(&clock);
    server.ClearRequests();
    CCommProc proc;
    proc.GetCyouipic(nullptr);
    std::vector<std::string> want;
    for (int g = 0; g < 4; ++g) want.push_back(GraphPath("TK", g, c.dates[g]));
    EXPECT_EQ(want, RequestPaths()) << c.dates[0];
    kv::SetClock(nullptr);
  }
}

// A response below 2000 bytes (the server has no such graph yet) keeps that
// graph's picture; the others are new. A run that brings no picture at all
// changes nothing and is no success.
TEST_F(TideGraphTest, SmallResponsesKeepTheirGraph) {
  PutOldGraphs(2);
  server.SetFault("*", GraphPath("TK", 3, kDates[3]), Fault::NotFound);
  CCommProc proc;
  ASSERT_TRUE(proc.GetCyouipic(nullptr)) << proc.GetErrorMsg();
  for (int g = 0; g < 3; ++g) EXPECT_EQ(kWidths[g], BmpWidth(Bmp(2, g))) << g;
  EXPECT_EQ(kOldBmp, ReadBytes(Bmp(2, 3)));
  EXPECT_NE("20100101000000", folder->ReadIni("CYOUIPIC_TAB", "LastUpdate02"));

  // The rule's edge: 1999 bytes are kept out, 2000 bytes are taken as the
  // picture (and this one is none).
  for (size_t size : {1999u, 2000u}) {
    SCOPED_TRACE(size);
    PutOldGraphs(2);
    LoadRoutes();
    server.ServeText("*", GraphPath("TK", 1, kDates[1]), std::string(size, 'x'), PageEncoding::Bytes);
    BOOL ok = proc.GetCyouipic(nullptr);
    EXPECT_EQ(size < 2000, ok != FALSE) << proc.GetErrorMsg();
    EXPECT_EQ(size < 2000 ? CString("") : CString("画像受信エラー2"), proc.GetErrorMsg());
    EXPECT_EQ(kOldBmp, ReadBytes(Bmp(2, 1)));
  }

  PutOldGraphs(2);
  server.ClearRequests();
  for (int g = 0; g < 4; ++g) server.SetFault("*", GraphPath("TK", g, kDates[g]), Fault::NotFound);
  EXPECT_FALSE(proc.GetCyouipic(nullptr));
  EXPECT_EQ(CString("データがありません"), proc.GetErrorMsg());
  EXPECT_EQ(4u, server.RequestCount());
  for (int g = 0; g < 4; ++g) EXPECT_EQ(kOldBmp, ReadBytes(Bmp(2, g))) << g;
  EXPECT_EQ("20100101000000", folder->ReadIni("CYOUIPIC_TAB", "LastUpdate02"));
}

// A failed request or a large answer that is no picture, at each of the four
// requests: FALSE with the text of that request, every graph keeps its old
// picture and the stamp stays; the next call on the same object succeeds.
TEST_F(TideGraphTest, FailuresAtEachRequestLeaveTheLastGoodGraphs) {
  const std::string errorPage = "<html><body>" + std::string(3000, ' ') + "</body></html>\n";
  for (int k = 0; k < 4; ++k) {
    for (bool closed : {true, false}) {
      SCOPED_TRACE("request " + std::to_string(k + 1) + (closed ? ": closed" : ": no picture"));
      NewFolder();
      LoadRoutes();
      PutOldGraphs(2);
      const std::string path = GraphPath("TK", k, kDates[k]);
      if (closed) server.SetFault("*", path, Fault::CloseEarly);
      else server.ServeText("*", path, errorPage, PageEncoding::Utf8);

      CCommProc proc;
      EXPECT_FALSE(proc.GetCyouipic(nullptr));
      EXPECT_EQ(closed ? CString("通信エラー") : CString(("画像受信エラー" + std::to_string(k + 1)).c_str()),
                proc.GetErrorMsg());
      for (int g = 0; g < 4; ++g) EXPECT_EQ(kOldBmp, ReadBytes(Bmp(2, g))) << g;
      EXPECT_EQ("20100101000000", folder->ReadIni("CYOUIPIC_TAB", "LastUpdate02"));
      EXPECT_FALSE(Exists(*folder / "cyouipic/02.png"));
      if (k == 3 && !closed) {
        LoadRoutes();
        EXPECT_TRUE(proc.GetCyouipic(nullptr)) << proc.GetErrorMsg();
        EXPECT_EQ(CString(""), proc.GetErrorMsg());
        EXPECT_EQ(kWidths[3], BmpWidth(Bmp(2, 3)));
      }
    }
  }
}

// A tab whose point is not in the list, or whose code would change the
// request path, asks for nothing.
TEST_F(TideGraphTest, TabWithoutAPointAsksForNothing) {
  struct Case {
    const char* what;
    const char* index;
    const char* list;  // nullptr: no list file; empty: the fetched fixture list
  } cases[] = {
      {"no point list", "21", nullptr},
      {"no line for the point", "99", "0,稚内,WN\r\n"},
      {"an empty list position", "-1", "0,稚内,WN\r\n"},
      {"a line without a code", "0", "0,稚内\r\n"},
      {"a code that leaves its folder", "0", "0,稚内,../../x\r\n"},
      {"a code with a query", "0", "0,稚内,WN?a=1\r\n"},
      {"a listed point whose code leaves its folder", "24", ""},
      {"a listed point without a code", "26", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    server.ClearRequests();
    folder->Ini("CYOUIPIC_TAB", "Combo1Index02", c.index);
    if (!c.list) std::filesystem::remove(*folder / "CyouipicCmb1.cache");
    else if (*c.list) WriteBytes(*folder / "CyouipicCmb1.cache", c.list);
    CCommProc proc;
    EXPECT_FALSE(proc.GetCyouipic(nullptr));
    EXPECT_EQ(CString("データがありません"), proc.GetErrorMsg());
    EXPECT_EQ(0u, server.RequestCount());
  }
}

// The code is the last field of the point's line: a name with a comma
// cannot shift it.
TEST_F(TideGraphTest, PointNameWithACommaKeepsItsCode) {
  WriteBytes(*folder / "CyouipicCmb1.cache", kv::Utf8ToCp932(u8"21,東京,晴海,TK\r\n"));
  CCommProc proc;
  ASSERT_TRUE(proc.GetCyouipic(nullptr)) << proc.GetErrorMsg();
  EXPECT_EQ(kWidths[0], BmpWidth(Bmp(2, 0)));
}

// The selected tab comes through the checked accessor: an index beyond the
// ten records takes the last, a negative one the first. One beyond TabCount
// stands: the page still shows that tab after TabCount was lowered.
TEST_F(TideGraphTest, SelectedTabIsChecked) {
  struct Case {
    const char* selected;
    int tab;
  } cases[] = {{"7", 7}, {"12", 9}, {"-1", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    NewFolder();
    folder->Ini("CYOUIPIC_TAB", "SelectedTabIndex", c.selected);
    char key[32];
    snprintf(key, sizeof key, "Combo1Index%02d", c.tab);
    folder->Ini("CYOUIPIC_TAB", key, "21");
    CCommProc proc;
    ASSERT_TRUE(proc.GetCyouipic(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(kWidths[0], BmpWidth(Bmp(c.tab, 0)));
    snprintf(key, sizeof key, "LastUpdate%02d", c.tab);
    EXPECT_EQ(14u, folder->ReadIni("CYOUIPIC_TAB", key).size());
  }
}

// Files that cannot be written: the folder of the graphs is a file, or a
// graph's place is taken by a folder.
TEST_F(TideGraphTest, WriteFailures) {
  WriteBytes(*folder / "cyouipic", "a file");
  CCommProc proc;
  EXPECT_FALSE(proc.GetCyouipic(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
  EXPECT_EQ(0u, server.RequestCount());

  NewFolder();
  PutOldGraphs(2);
  std::filesystem::remove(Bmp(2, 1));
  std::filesystem::create_directory(Bmp(2, 1));
  EXPECT_FALSE(proc.GetCyouipic(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
  EXPECT_EQ("20100101000000", folder->ReadIni("CYOUIPIC_TAB", "LastUpdate02"));

  EXPECT_FALSE(proc.GetCyouipicEx(nullptr, 2));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
}

// The observation points: one line per point line of the script in script
// order, the 22nd numbered 21; points whose code would change a request path
// and a line without a point keep their places (a tab choosing one asks for
// nothing). The response stays.
TEST_F(TideGraphTest, PointListGivesTheExpectedCache) {
  std::filesystem::remove(*folder / "CyouipicCmb1.cache");
  commtest::RecordingWindow window;
  CCommProc proc;
  ASSERT_TRUE(proc.GetCyouipicAreaList(window.Handle())) << proc.GetErrorMsg();
  EXPECT_EQ(CString(""), proc.GetErrorMsg());
  EXPECT_EQ(ReadBytes(FixtureDir("tidegraph") + "expected/CyouipicCmb1.cache"),
            ReadBytes(*folder / "CyouipicCmb1.cache"));
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_EQ("GET http://graph.test/jp/choi/js/pointList.js HTTP/1.0", server.Requests()[0].requestLine);
  EXPECT_TRUE(Exists(*folder / "Cablo.log"));
  EXPECT_TRUE(Exists(*folder / "http.res"));
  EXPECT_FALSE(window.messages.empty());
  for (const auto& m : window.messages) EXPECT_EQ((UINT)UM_HTTP_PROGRESS, std::get<0>(m));
}

// The point list is replaced only by a complete new one.
TEST_F(TideGraphTest, PointListFailuresKeepTheOldList) {
  const char* const path = "/jp/choi/js/pointList.js";
  struct Case {
    const char* what;
    Fault fault;
    std::string script;
    const char* error;
  } cases[] = {
      {"connection closed before the reply", Fault::CloseEarly, "", "通信エラー"},
      {"an error page", Fault::NotFound, "", "データがありません"},
      {"no usable point", Fault::None,
       "pointList[idx++] = new PointInfo(\"a b\", \"x\", \"1\");\npointList[idx++] = null;\n", "データがありません"},
  };
  const std::string old = "0,稚内,WN\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    LoadRoutes();
    WriteBytes(*folder / "CyouipicCmb1.cache", old);
    if (!c.script.empty()) server.ServeText("*", path, c.script, PageEncoding::ShiftJis);
    if (c.fault != Fault::None) server.SetFault("*", path, c.fault);
    CCommProc proc;
    EXPECT_FALSE(proc.GetCyouipicAreaList(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(old, ReadBytes(*folder / "CyouipicCmb1.cache"));
  }

  NewFolder();
  LoadRoutes();
  std::filesystem::remove(*folder / "CyouipicCmb1.cache");
  std::filesystem::create_directory(*folder / "CyouipicCmb1.cache");
  CCommProc proc;
  EXPECT_FALSE(proc.GetCyouipicAreaList(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
}

}  // namespace
