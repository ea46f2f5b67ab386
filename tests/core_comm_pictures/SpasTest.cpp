// The weather maps against the fixture data server: seven maps and dates from
// the chart index's script, index pages of other shapes, failures at every
// request.
#include "CCommProc.h"
#include "CommMessages.h"
#include "PicturesTestUtil.h"

using commtest::RecordingWindow;
using kvtest::Fault;
using kvtest::PageEncoding;
using pictest::BmpIs;
using pictest::WorkFilesLeft;

namespace {

const char* const kDates[7] = {"08日09時 実況", "08日03時 実況", "07日21時 実況", "07日15時 実況",
                               "07日09時 実況", "09日09時 予想", "10日09時 予想"};

// Map n (1 to 7) of the fixture: chart_n.png, (30 + n) x 20 pixels.
::testing::AssertionResult MapIs(const std::string& bmp, int chart) {
  return BmpIs(bmp, 30 + chart, 20, 30 * chart, 0x60, 0x40);
}

// An index page with these script lines.
std::string Index(const std::vector<std::string>& lines) {
  std::string page = "<html><head><script>\n";
  for (const auto& l : lines) page += l + "\n";
  return page + "</script></head></html>\n";
}

std::string Anima(int k, int chart) {
  return "ANIMA[" + std::to_string(k) + "].src = \"png/chart_" + std::to_string(chart) + ".png\";";
}

class SpasTest : public pictest::PicturesTest {
 protected:
  std::string Map(int n) const { return *folder / ("spas/spas" + std::to_string(n) + ".bmp"); }
  std::string Date(int n) const { return folder->ReadIni("SPAS_TAB", ("JWAdate" + std::to_string(n)).c_str()); }
  void PutOldRun() {
    std::filesystem::create_directory(*folder / "spas");
    for (int n = 1; n <= 7; ++n) {
      commtest::WriteBytes(Map(n), "old map " + std::to_string(n));
      folder->Ini("SPAS_TAB", ("JWAdate" + std::to_string(n)).c_str(), "old date");
    }
    folder->Ini("SPAS_TAB", "LastUpdate", "20100101000000");
  }
  void ExpectOldRun() {
    for (int n = 1; n <= 7; ++n) {
      EXPECT_EQ("old map " + std::to_string(n), commtest::ReadBytes(Map(n))) << n;
      EXPECT_EQ("old date", Date(n)) << n;
    }
    EXPECT_EQ("20100101000000", folder->ReadIni("SPAS_TAB", "LastUpdate"));
    EXPECT_TRUE(WorkFilesLeft(folder->Path()).empty());
  }
};

// Seven maps in the folder spas (made when missing), the seven dates and the
// stamp; steps 1 to 8 of 8; the response file and no map download are left.
TEST_F(SpasTest, MapsAndDatesInBothModes) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    NewFolder();
    RecordingWindow window;
    CCommProc proc;
    ASSERT_TRUE(mode == 0 ? proc.GetSpas(window.Handle()) : proc.GetSpasEx(nullptr, 1)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());

    std::vector<std::string> expected = {"GET http://chart.test/jp/g3/index.html HTTP/1.0"};
    for (int n = 1; n <= 7; ++n) {
      EXPECT_TRUE(MapIs(Map(n), n));
      EXPECT_EQ(kDates[n - 1], Date(n));
      EXPECT_EQ(CString(kDates[n - 1]), proc.m_SystemConf.m_SpasTab.JWAdate[n - 1]);
      expected.push_back("GET http://chart.test/jp/g3/png/chart_" + std::to_string(n) + ".png HTTP/1.0");
    }
    EXPECT_EQ(expected, RequestLines());
    const std::string stamp = folder->ReadIni("SPAS_TAB", "LastUpdate");
    EXPECT_TRUE(IsTodayStamp(stamp)) << stamp;
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_SpasTab.LastUpdate);
    EXPECT_TRUE(Has(mode == 0 ? "spas.log" : "spas.auto.log"));
    EXPECT_FALSE(Has(mode == 0 ? "spas.auto.log" : "spas.log"));
    EXPECT_FALSE(Has("spas.res"));
    EXPECT_FALSE(Has("spas.auto.res"));
    for (const auto& e : std::filesystem::directory_iterator(*folder / "spas"))
      EXPECT_EQ(".bmp", e.path().extension().string()) << e.path();
    EXPECT_TRUE(WorkFilesLeft(folder->Path()).empty());
    if (mode == 0) {
      std::vector<std::pair<int, int>> steps;
      for (int phase = 1; phase <= 8; ++phase) steps.emplace_back(phase, 8);
      EXPECT_EQ(steps, pictest::Steps(window, UM_SPAS_STEP));
      EXPECT_GT(pictest::CountOf(window, UM_SPAS_PROGRESS), 0u);
    }
  }
}

// Index pages of other shapes: the maps follow the order of the lines, a
// line gives only its first marker, a missing date stays one blank, names
// beyond the seventh are not fetched, and a name goes into the request
// escaped.
TEST_F(SpasTest, IndexShapes) {
  std::vector<std::string> all;
  for (int k = 0; k < 7; ++k) all.push_back(Anima(k, k + 1));
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<int> charts;          // the chart of map 1 to 7
    std::vector<std::string> dates;   // JWAdate1 to 7
    const char* lastRequest;
  } cases[] = {
      {"out of index order",
       {Anima(1, 2), Anima(0, 1), Anima(2, 3), Anima(3, 4), Anima(4, 5), Anima(5, 6), Anima(6, 7),
        "WCDate[3] = \"d4\";"},
       {2, 1, 3, 4, 5, 6, 7},
       {" ", " ", " ", "d4", " ", " ", " "},
       "GET http://chart.test/jp/g3/png/chart_7.png HTTP/1.0"},
      {"a date and a picture on one line",
       {all[0], "WCDate[0] = \"d1\"; ANIMA[1].src = \"png/chart_7.png\";", all[1], all[2], all[3], all[4], all[5],
        all[6], "WCDate[6] = \"d7\"; x;"},
       {1, 2, 3, 4, 5, 6, 7},
       {"d1", " ", " ", " ", " ", " ", "d7"},
       "GET http://chart.test/jp/g3/png/chart_7.png HTTP/1.0"},
      {"eight names",
       {all[0], all[1], all[2], all[3], all[4], all[5], all[6], Anima(6, 1)},
       {1, 2, 3, 4, 5, 6, 7},
       {" ", " ", " ", " ", " ", " ", " "},
       "GET http://chart.test/jp/g3/png/chart_7.png HTTP/1.0"},
      {"a name with a blank, a quote and a lone CR",
       {all[0], all[1], all[2], all[3], all[4], all[5], "ANIMA[6].src = \"png/chart 7\".png?v=1\r\";"},
       {},
       {},
       "GET http://chart.test/jp/g3/png/chart%207%22.png?v=1%0D HTTP/1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    for (int n = 1; n <= 7; ++n) folder->Ini("SPAS_TAB", ("JWAdate" + std::to_string(n)).c_str(), "old date");
    server.ServeText("*", "/jp/g3/index.html", Index(c.lines), PageEncoding::ShiftJis);
    server.ServeFile("*", "/jp/g3/png/chart%207%22.png", commtest::FixtureDir("pictures") + "spas/png/chart_7.png",
                     PageEncoding::Bytes);
    CCommProc proc;
    ASSERT_TRUE(proc.GetSpas(nullptr)) << proc.GetErrorMsg();
    ASSERT_EQ(8u, server.RequestCount());
    EXPECT_EQ(c.lastRequest, RequestLines().back());
    for (size_t n = 1; n <= c.charts.size(); ++n) EXPECT_TRUE(MapIs(Map((int)n), c.charts[n - 1])) << n;
    // A date the page does not give is one blank, which the settings file
    // reads back as an empty value (as the profile functions trim values);
    // either way no date of an earlier run stays.
    for (size_t n = 1; n <= c.dates.size(); ++n) {
      EXPECT_EQ(CString(c.dates[n - 1].c_str()), proc.m_SystemConf.m_SpasTab.JWAdate[n - 1]) << n;
      EXPECT_EQ(c.dates[n - 1] == " " ? "" : c.dates[n - 1], Date((int)n)) << n;
    }
  }
}

// A failure at any request, or an index with fewer than seven maps, keeps the
// maps, dates and stamp of the last good run; the next call succeeds.
TEST_F(SpasTest, FailuresKeepTheLastGoodRun) {
  std::vector<std::string> six;
  for (int k = 0; k < 6; ++k) six.push_back(Anima(k, k + 1));
  six.push_back("WCDate[0] = \"new date\";");
  struct Case {
    const char* what;
    const char* path;
    Fault fault;
    std::string page;  // index served in place of the fixture when not empty
    const char* error;
    size_t requests;
  } cases[] = {
      {"index not received", "/jp/g3/index.html", Fault::CloseEarly, "", "通信エラー", 1},
      {"an error page for the index", "/jp/g3/index.html", Fault::NotFound, "", "データ受信フォーマットエラー", 1},
      {"six maps", "/jp/g3/index.html", Fault::None, Index(six), "データ受信フォーマットエラー", 1},
      {"map 4 not received", "/jp/g3/png/chart_4.png", Fault::CloseEarly, "", "画像受信エラー", 5},
      {"an error page for map 7", "/jp/g3/png/chart_7.png", Fault::NotFound, "", "画像受信エラー", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutOldRun();
    if (!c.page.empty()) server.ServeText("*", c.path, c.page, PageEncoding::ShiftJis);
    if (c.fault != Fault::None) server.SetFault("*", c.path, c.fault);
    CCommProc proc;
    EXPECT_FALSE(proc.GetSpas(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(c.requests, server.RequestCount());
    ExpectOldRun();

    ASSERT_TRUE(ResetRoutes());
    EXPECT_TRUE(proc.GetSpas(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_TRUE(MapIs(Map(4), 4));
  }
}

// A result that cannot be put in place (a folder where a file must go) is a
// file error, and the stamps stay.
TEST_F(SpasTest, FilesThatCannotBeWritten) {
  commtest::WriteBytes(*folder / "spas", "a file where the folder goes");
  folder->Ini("SPAS_TAB", "LastUpdate", "20100101000000");
  CCommProc proc;
  EXPECT_FALSE(proc.GetSpas(nullptr));
  EXPECT_EQ(CString("画像受信エラー"), proc.GetErrorMsg());
  EXPECT_EQ("20100101000000", folder->ReadIni("SPAS_TAB", "LastUpdate"));

  std::filesystem::create_directory(*folder / "typhoon.cache");
  folder->Ini("TYPHOON_TAB", "LastUpdate", "20100101000000");
  EXPECT_FALSE(proc.GetTyphoon(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
  EXPECT_EQ("20100101000000", folder->ReadIni("TYPHOON_TAB", "LastUpdate"));
}

}  // namespace
