// The warnings and advisories operations against the fixture data server,
// which the program's proxy settings point at. The pages are served in
// EUC-JP.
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

const char* const kHost = "warning.test";
const char* const kPage = "/weather/jp/keihou/13/319.html";

std::string Expected(const std::string& name) { return ReadBytes(FixtureDir("warning") + "expected/" + name); }

class WarningTest : public commtest::CategoryTest {
 protected:
  WarningTest() : CategoryTest("warning") {}
  void ConfigureFolder(ProgramFolder& f) override {
    f.Ini("WWWSERVER", "WarningTabAddress", kHost);
    f.Ini("WARNING_TAB", "Combo1Index00", "2");
  }
  void PutAreaList() { WriteBytes(*folder / "WarningDlg1.cache", Expected("WarningDlg1.cache")); }
  static std::string Get(const std::string& path) { return "GET http://" + std::string(kHost) + path + " HTTP/1.0"; }
};

// Only the first link of a line between the list markers is listed, under the
// heading in force (set first when the heading and the link share a row);
// a link followed by another attribute gives its path alone.
TEST_F(WarningTest, AreaListGivesTheExpectedCache) {
  commtest::RecordingWindow window;
  CCommProc proc;
  ASSERT_TRUE(proc.GetWarningAreaList(window.Handle())) << proc.GetErrorMsg();
  EXPECT_EQ(CString(""), proc.GetErrorMsg());
  EXPECT_EQ(Expected("WarningDlg1.cache"), ReadBytes(*folder / "WarningDlg1.cache"));
  EXPECT_EQ(std::vector<std::string>{Get("/weather/jp/keihou/")}, RequestLines());
  ASSERT_FALSE(window.messages.empty());
  for (const auto& m : window.messages) EXPECT_EQ((UINT)UM_HTTP_PROGRESS, std::get<0>(m));
  EXPECT_FALSE(Exists(*folder / "http.res.euc"));
}

// Both modes save the same page and stamp; the gray table, the history line
// and the end markers are left out, and each main block is a document of its
// own. Mode 1 names its work files ".auto.".
TEST_F(WarningTest, PageGivesTheExpectedFileInBothModes) {
  struct Case {
    int mode;
    int tab;
    const char* log;
    const char* res;
    const char* otherLog;
  } cases[] = {
      {0, 0, "warning.log", "warning.res", "warning.auto.log"},
      {1, 4, "warning.auto.log", "warning.auto.res", "warning.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewFolder();
    PutAreaList();
    const std::string nn = c.tab < 10 ? "0" + std::to_string(c.tab) : std::to_string(c.tab);
    folder->Ini("WARNING_TAB", ("Combo1Index" + nn).c_str(), "2");
    commtest::RecordingWindow window;
    CCommProc proc;
    proc.m_nTabIndex = c.tab;
    HWND hwnd = c.mode == 0 ? window.Handle() : nullptr;
    BOOL ok = c.mode == 0 ? proc.GetWarning(hwnd) : proc.GetWarningEx(hwnd, c.mode);
    ASSERT_TRUE(ok) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected("Warning1.00.cache.html"), ReadBytes(*folder / ("Warning1." + nn + ".cache.html")));
    std::string stamp = folder->ReadIni("WARNING_TAB", ("LastUpdate" + nn).c_str());
    EXPECT_EQ("20110408", stamp.substr(0, 8));
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_WarningTab.LastUpdate[c.tab]);
    EXPECT_EQ(std::vector<std::string>{Get(kPage)}, RequestLines());
    EXPECT_TRUE(Exists(*folder / c.log));
    EXPECT_TRUE(Exists(*folder / c.res));
    EXPECT_FALSE(Exists(*folder / (std::string(c.res) + ".euc")));
    EXPECT_FALSE(Exists(*folder / c.otherLog));
    if (c.mode == 0) {
      ASSERT_FALSE(window.messages.empty());
      EXPECT_EQ(std::make_tuple((UINT)UM_WARNING_STEP, (WPARAM)1, (LPARAM)1), window.messages.front());
      for (size_t i = 1; i < window.messages.size(); ++i)
        EXPECT_EQ((UINT)UM_WARNING_PROGRESS, std::get<0>(window.messages[i]));
    }
  }
}

// A block whose page ends before its end marker is closed at the end of the
// file; a gray table that never closes swallows the rest.
TEST_F(WarningTest, PageShapes) {
  struct Case {
    const char* page;
    const char* body;  // the saved lines after the style sheets
  } cases[] = {
      {u8"<!---main start--->\n<p>注意報</p>\n", u8"<!---main start--->\n<p>注意報</p>\n</html>\n"},
      {u8"<!---main start--->\n<p>a</p>\n<table class=\"yjw_bg_gray\">\n<p>b</p>\n",
       u8"<!---main start--->\n<p>a</p>\n</html>\n"},
  };
  PutAreaList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    server.ServeText("*", kPage, c.page, PageEncoding::EucJp);
    CCommProc proc;
    proc.m_nTabIndex = 0;
    ASSERT_TRUE(proc.GetWarning(nullptr)) << proc.GetErrorMsg();
    std::string saved = ReadBytes(*folder / "Warning1.00.cache.html");
    std::string body = kv::Utf8ToCp932(c.body);
    std::string crlf;
    for (char ch : body) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    ASSERT_GT(saved.size(), crlf.size());
    EXPECT_EQ(crlf, saved.substr(saved.size() - crlf.size()));
    EXPECT_EQ(0u, saved.find("<html>\r\n<link rel=\"stylesheet\""));
  }
}

// A failed request, a page without a main block or a page that cannot be
// saved keeps the last good page and stamp.
TEST_F(WarningTest, FailuresLeaveTheLastGoodPage) {
  struct Case {
    const char* what;
    Fault fault;
    std::string page;
    bool folderInTheWay;
    const char* error;
  } cases[] = {
      {"closed before the reply", Fault::CloseEarly, "", false, "通信エラー"},
      {"reset after the header", Fault::Reset, "", false, "通信エラー"},
      {"an error page", Fault::NotFound, "", false, "データがありません"},
      {"no main block", Fault::None, u8"<html><body>\n<p>メンテナンス中</p>\n</body></html>\n", false,
       "データがありません"},
      {"the page cannot be saved", Fault::None, "", true, "データファイルエラー"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    PutAreaList();
    const std::string saved = *folder / "Warning1.00.cache.html";
    if (c.folderInTheWay) std::filesystem::create_directory(saved);
    else WriteBytes(saved, "old\r\n");
    folder->Ini("WARNING_TAB", "LastUpdate00", "20100101000000");
    if (!c.page.empty()) server.ServeText("*", kPage, c.page, PageEncoding::EucJp);
    if (c.fault != Fault::None) server.SetFault("*", kPage, c.fault, c.fault == Fault::Reset ? 40 : 0);
    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_FALSE(proc.GetWarning(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    if (!c.folderInTheWay) {
      EXPECT_EQ("old\r\n", ReadBytes(saved));
    }
    EXPECT_EQ("20100101000000", folder->ReadIni("WARNING_TAB", "LastUpdate00"));
    LoadRoutes();
  }
}

TEST_F(WarningTest, AreaListFailuresKeepTheOldList) {
  struct Case {
    const char* what;
    Fault fault;
    std::string page;
    const char* error;
  } cases[] = {
      {"closed before the reply", Fault::CloseEarly, "", "通信エラー"},
      {"an error page", Fault::NotFound, "", "データがありません"},
      {"links outside the list only", Fault::None,
       u8"<td><a href=\"/a/\">a</a></td>\n<!--Local_Link-->\n<td>none</td>\n<!--/Local_Link-->\n"
       u8"<td><a href=\"/b/\">b</a></td>\n",
       "データがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    WriteBytes(*folder / "WarningDlg1.cache", "old\r\n");
    if (!c.page.empty()) server.ServeText("*", "/weather/jp/keihou/", c.page, PageEncoding::EucJp);
    if (c.fault != Fault::None) server.SetFault("*", "/weather/jp/keihou/", c.fault);
    CCommProc proc;
    EXPECT_FALSE(proc.GetWarningAreaList(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ("old\r\n", ReadBytes(*folder / "WarningDlg1.cache"));
    LoadRoutes();
  }
}

// The page path is the last field of the tab's line (a heading or name
// with a comma cannot shift it). A missing list or line, and a path that is
// not a plain path of the server, leave nothing to request: the fetch is
// refused before anything is sent.
TEST_F(WarningTest, PagePathLookup) {
  struct Case {
    const char* list;    // nullptr: no WarningDlg1.cache
    const char* target;  // nullptr: no request
    const char* error;
  } cases[] = {
      {nullptr, nullptr, "データがありません"},
      {"0,a,/x/\r\n", nullptr, "データがありません"},
      {"22,a,/p1/\r\nnone\r\n2,b,c,/weather/jp/keihou/13/319.html\r\n2,d,/p2/\r\n", kPage, ""},
      {"2,a,\r\n", nullptr, "データがありません"},
      {"2,a,13/319.html\r\n", nullptr, "データがありません"},
      {"2,a,/a b.html\r\n", nullptr, "データがありません"},
      {"2,a,/a\rHost: elsewhere.test\r\n", nullptr, "データがありません"},
      {"2,a,http://elsewhere.test/x\r\n", nullptr, "データがありません"},
      {"2,a,//elsewhere.test/x\r\n", "//elsewhere.test/x", "データがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "no list");
    NewFolder();
    if (c.list) WriteBytes(*folder / "WarningDlg1.cache", c.list);
    WriteBytes(*folder / "Warning1.00.cache.html", "old\r\n");
    CCommProc proc;
    proc.m_nTabIndex = 0;
    EXPECT_EQ(*c.error == '\0', proc.GetWarning(nullptr) != FALSE);
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(c.target ? std::vector<std::string>{Get(c.target)} : std::vector<std::string>{}, RequestLines());
    if (*c.error) {
      EXPECT_EQ("old\r\n", ReadBytes(*folder / "Warning1.00.cache.html"));
    }
  }
}

// Every area link of the list gets its entry in page order, whatever its
// target holds, so that a stored index keeps naming the area it was chosen
// for: a link followed by another attribute (or missing the quote after its
// path) is listed by its path alone, a link that names nothing requestable
// (relative, another host, empty, unquoted so that no quote and ">" closes
// it) keeps its place and only its own fetch is refused. Fetching the list
// again changes no index.
TEST_F(WarningTest, EveryAreaLinkKeepsItsIndex) {
  server.ServeText("*", "/weather/jp/keihou/",
                   u8"<!--Local_Link-->\n"
                   u8"<tr><td><a href=\"/k/0.html\" target=\"_top\">零地方</a></td></tr>\n"
                   u8"<tr><td nowrap align=right>甲県</td></tr>\n"
                   u8"<tr><td><a href=\"1.html\" target=\"_top\">一地方</a></td></tr>\n"
                   u8"<tr><td><a href=\"http://elsewhere.test/2.html\">二地方</a></td></tr>\n"
                   u8"<tr><td><a href=\"\" onclick=\"x()\">三地方</a></td></tr>\n"
                   u8"<tr><td><a href=\"/k/4.html target=\"_top\">四地方</a></td></tr>\n"
                   u8"<tr><td nowrap align=right>乙県</td><td><a href=\"/k/5.html\" class=\"x\" target=\"_top\">五地方</a></td></tr>\n"
                   u8"<tr><td><a href=/k/6.html>六地方</a></td></tr>\n"
                   u8"<tr><td><a href=\"/k/7.html\">七地方</a></td></tr>\n"
                   u8"<!--/Local_Link-->\n",
                   PageEncoding::EucJp);
  const std::string list = kv::Utf8ToCp932(
      u8"0,：零地方,/k/0.html\r\n"
      u8"1,甲県：一地方,1.html\r\n"
      u8"2,甲県：二地方,http://elsewhere.test/2.html\r\n"
      u8"3,甲県：三地方,\r\n"
      u8"4,甲県：四地方,/k/4.html\r\n"
      u8"5,乙県：五地方,/k/5.html\r\n"
      u8"6,乙県：,\r\n"
      u8"7,乙県：七地方,/k/7.html\r\n");
  for (int n : {0, 4, 5, 7})
    server.ServeText("*", "/k/" + std::to_string(n) + ".html",
                     u8"<!---main start--->\n<p>area " + std::to_string(n) + u8"</p>\n<!---/main end--->\n",
                     PageEncoding::EucJp);

  // Each stored index fetches its own area's page, or is refused with no
  // request when its link names nothing requestable.
  auto fetchEach = [&] {
    for (int index = 0; index < 8; ++index) {
      SCOPED_TRACE("index " + std::to_string(index));
      folder->Ini("WARNING_TAB", "Combo1Index00", std::to_string(index));
      server.ClearRequests();
      CCommProc proc;
      proc.m_nTabIndex = 0;
      const bool fetchable = index == 0 || index == 4 || index == 5 || index == 7;
      EXPECT_EQ(fetchable, proc.GetWarning(nullptr) != FALSE) << proc.GetErrorMsg();
      if (fetchable) {
        EXPECT_EQ(std::vector<std::string>{Get("/k/" + std::to_string(index) + ".html")}, RequestLines());
        EXPECT_NE(std::string::npos,
                  ReadBytes(*folder / "Warning1.00.cache.html").find("<p>area " + std::to_string(index) + "</p>"));
      } else {
        EXPECT_EQ(CString("データがありません"), proc.GetErrorMsg());
        EXPECT_EQ(0u, server.RequestCount());
      }
    }
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("list fetch " + std::to_string(round + 1));
    CCommProc proc;
    ASSERT_TRUE(proc.GetWarningAreaList(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(list, ReadBytes(*folder / "WarningDlg1.cache"));
    fetchEach();
  }
}

TEST_F(WarningTest, RefusedCalls) {
  PutAreaList();
  struct Case {
    int tab, mode;
    const char* error;
  } cases[] = {{-1, 0, "データがありません"}, {10, 1, "データがありません"}, {0, 3, "データファイルエラー"}};
  for (const auto& c : cases) {
    CCommProc proc;
    proc.m_nTabIndex = c.tab;
    EXPECT_FALSE(proc.GetWarningEx(nullptr, c.mode));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
  }
  EXPECT_EQ(0u, server.RequestCount());
}

}  // namespace
