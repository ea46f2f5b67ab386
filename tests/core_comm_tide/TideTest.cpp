// The tide forecast against the fixture data server, which the program's
// proxy settings point at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "CCommProc.h"
#include "CategoryTest.h"
#include "CCyosekiPage.h"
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

const char* const kHost = "tide.test";
const char* const kPath = "/cgi-bin/online/w/w-tide";
const char* const kOldCache = "KIJYUN=100\r\nold\r\n";

std::string Expected() { return ReadBytes(FixtureDir("tide") + "expected/Kumovar.cache4"); }
std::string Page() { return ReadBytes(FixtureDir("tide") + "w-tide-0706.html"); }

// The page cut before its n-th "<tr>" line (counting from 0, the heading
// row being 0), followed by `tail`.
std::string PageUpToRow(int n, const std::string& tail) {
  std::string page = Page();
  size_t pos = 0;
  for (int i = 0; i <= n; ++i) pos = page.find("<tr>", pos + 1);
  return page.substr(0, pos) + tail;
}

// The first n lines of a CR LF text.
std::string FirstLines(const std::string& text, int n) {
  size_t pos = 0;
  for (int i = 0; i < n; ++i) pos = text.find("\r\n", pos) + 2;
  return text.substr(0, pos);
}

class TideTest : public commtest::CategoryTest {
 protected:
  TideTest() : CategoryTest("tide") {}
  void ConfigureFolder(ProgramFolder& f) override {
    f.Ini("WWWSERVER", "CyosekiTabAddress", kHost);
    if (m_withPort) f.Ini("CYOSEKI_TAB", "ComboValue", "706");
  }
  // A fresh program folder without the port setting.
  void NewFolderWithoutPort() {
    m_withPort = false;
    NewFolder();
    m_withPort = true;
  }

 private:
  bool m_withPort = true;
};

// Both modes write the same cache and stamp; mode 1 names its log and
// response ".auto.". The response is deleted once read. The page gets the
// progress messages and no step message (one request).
TEST_F(TideTest, TableGivesTheExpectedCacheInBothModes) {
  struct Case {
    int mode;
    bool window;
    const char* log;
    const char* otherLog;
  } cases[] = {
      {0, true, "cyoseki.log", "cyoseki.auto.log"},
      {1, false, "cyoseki.auto.log", "cyoseki.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewFolder();
    server.ClearRequests();
    commtest::RecordingWindow window;
    CCommProc proc;
    HWND hWnd = c.window ? window.Handle() : nullptr;
    BOOL ok = c.mode == 0 ? proc.GetCyoseki(hWnd) : proc.GetCyosekiEx(hWnd, c.mode);
    ASSERT_TRUE(ok) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected(), ReadBytes(*folder / "Kumovar.cache4"));
    EXPECT_EQ(std::vector<std::string>{"GET http://tide.test/cgi-bin/online/w/w-tide?PORTCODE=0706&DAYS=28 HTTP/1.0"},
              RequestLines());

    std::string stamp = folder->ReadIni("CYOSEKI_TAB", "LastUpdate");
    EXPECT_EQ(14u, stamp.size());
    EXPECT_EQ("20110408", stamp.substr(0, 8));
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_CyosekiTab.LastUpdate);

    EXPECT_TRUE(Exists(*folder / c.log));
    EXPECT_FALSE(Exists(*folder / c.otherLog));
    EXPECT_FALSE(Exists(*folder / "cyoseki.res"));
    EXPECT_FALSE(Exists(*folder / "cyoseki.auto.res"));

    if (c.window) {
      EXPECT_FALSE(window.messages.empty());
      for (const auto& m : window.messages) EXPECT_EQ((UINT)UM_HTTP_PROGRESS, std::get<0>(m));
    }
  }
}

// The port code is sent with four digits.
TEST_F(TideTest, PortCodeHasFourDigits) {
  struct Case {
    const char* value;  // nullptr: no key
    const char* query;
  } cases[] = {{"1", "PORTCODE=0001"}, {"4723", "PORTCODE=4723"}, {"abc", "PORTCODE=0000"}, {nullptr, "PORTCODE=1201"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "no key");
    NewFolderWithoutPort();
    server.ClearRequests();
    if (c.value) folder->Ini("CYOSEKI_TAB", "ComboValue", c.value);
    CCommProc proc;
    EXPECT_TRUE(proc.GetCyoseki(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(std::vector<std::string>{std::string("GET http://tide.test/cgi-bin/online/w/w-tide?") + c.query +
                                       "&DAYS=28 HTTP/1.0"},
              RequestLines());
  }
}

// Pages of other lengths: every complete row is a day, a row cut off after
// its "<tr>" is none, and a row cut off inside keeps what it has.
TEST_F(TideTest, ShorterTables) {
  struct Case {
    const char* what;
    std::string page;
    int days;           // complete days, as in the expected cache
    std::string extra;  // the line that follows them
  } cases[] = {
      {"27 rows", PageUpToRow(28, "</table>\n</body>\n</html>\n"), 27, ""},
      {"cut off after a <tr>", PageUpToRow(3, "<tr>\n"), 2, ""},
      {"cut off inside a row", PageUpToRow(3, "<tr>\n<td nowrap=\"nowrap\">2011/04/10(Sun)</td><td al"), 2,
       "2011/04/10(日),,,,,,,,,,\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    server.ServeText("*", kPath, c.page, PageEncoding::ShiftJis);
    CCommProc proc;
    ASSERT_TRUE(proc.GetCyoseki(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(FirstLines(Expected(), 1 + c.days) + c.extra, ReadBytes(*folder / "Kumovar.cache4"));
    EXPECT_FALSE(Exists(*folder / "cyoseki.res"));
  }
}

// A failed request, an error page, a page without the datum or without the
// table, or a cache that cannot be written: FALSE, the last good table and
// its stamp stay, and the next call on the same object starts afresh.
TEST_F(TideTest, FailuresLeaveTheLastGoodTable) {
  struct Case {
    const char* what;
    Fault fault;
    std::string page;  // served in place of the fixture when not empty
    const char* error;
  } cases[] = {
      {"connection closed before the reply", Fault::CloseEarly, "", "通信エラー"},
      {"no reply at all", Fault::Stall, "", "通信エラー"},
      {"an error page", Fault::NotFound, "", "データがありません"},
      {"datum but no table", Fault::None, Page().substr(0, Page().find("<table")), "データがありません"},
      {"table but no datum", Fault::None,
       u8"<html><body>\n<table>\n<tr><th>日付</th></tr>\n" + Page().substr(PageUpToRow(0, "").size()),
       "データがありません"},
      {"a table without rows", Fault::None, PageUpToRow(0, "</table>\n"), "データがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    WriteBytes(*folder / "Kumovar.cache4", kOldCache);
    folder->Ini("CYOSEKI_TAB", "LastUpdate", "20100101000000");
    if (!c.page.empty()) server.ServeText("*", kPath, c.page, PageEncoding::ShiftJis);
    if (c.fault != Fault::None) server.SetFault("*", kPath, c.fault);

    CCommProc proc;
    EXPECT_FALSE(proc.GetCyoseki(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(kOldCache, ReadBytes(*folder / "Kumovar.cache4"));
    EXPECT_EQ("20100101000000", folder->ReadIni("CYOSEKI_TAB", "LastUpdate"));
    if (CString(c.error) != "通信エラー") {
      EXPECT_FALSE(Exists(*folder / "cyoseki.res"));
    }

    LoadRoutes();
    EXPECT_TRUE(proc.GetCyoseki(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Expected(), ReadBytes(*folder / "Kumovar.cache4"));
  }

  NewFolder();
  std::filesystem::create_directory(*folder / "Kumovar.cache4");
  folder->Ini("CYOSEKI_TAB", "LastUpdate", "20100101000000");
  CCommProc proc;
  EXPECT_FALSE(proc.GetCyoseki(nullptr));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
  EXPECT_EQ("20100101000000", folder->ReadIni("CYOSEKI_TAB", "LastUpdate"));

  // A mode without work file names is refused before anything is sent.
  server.ClearRequests();
  EXPECT_FALSE(proc.GetCyosekiEx(nullptr, 2));
  EXPECT_EQ(CString("データファイルエラー"), proc.GetErrorMsg());
  EXPECT_EQ(0u, server.RequestCount());
}

// Rows of other shapes, cut into day lines.
TEST(TideRowTest, DayLines) {
  const std::string sun = "<td align=\"center\">05:20</td><td align=\"center\">18:05</td>";
  const std::string moon = "<td align=\"center\">07:00</td><td align=\"center\">19:00</td><td align=\"center\">4.6</td>";
  const std::string name = "<td align=\"center\">大潮</td>";
  auto tide = [](const char* t, const char* h) {
    return std::string("<td class=\"nowrap\">") + t + "</td><td align=\"right\">" + h + "</TD>";
  };
  struct Case {
    const char* what;
    std::string row;
    const char* line;  // nullptr: no day
  } cases[] = {
      {"every weekday word replaced", "<td nowrap=\"nowrap\">Sunday 04/10 Mon</td>" + sun + moon + name,
       "日day 04/10 月,05:20,18:05,07:00,19:00,4.6,大潮,,,,"},
      {"a tide without its height ends the tides",
       "<td nowrap=\"nowrap\">04/08</td>" + sun + moon + name + tide("03:00", "152") + tide("09:01", "-8") +
           "<td class=\"nowrap\">15:02</td>",
       "04/08,05:20,18:05,07:00,19:00,4.6,大潮,03:00,152,09:01,-8,,"},
      {"no moon cells: empty, never the neighbouring markup",
       "<td nowrap=\"nowrap\">04/08</td>" + sun + "<td align=\"middle\">大潮</td>",
       "04/08,05:20,18:05,,,,,,,,"},
      {"a row without its date cell", sun + moon + name + tide("03:00", "152"), nullptr},
      {"an empty row", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CString line;
    BOOL day = CCyosekiPage::DayLine(c.row.c_str(), &line);
    EXPECT_EQ(c.line != nullptr, day != FALSE);
    if (c.line) {
      EXPECT_EQ(CString(c.line), line);
    }
  }
}

}  // namespace
