// The pollen forecast operation against the fixture data server, which the
// program's proxy settings point at. The page is served in Shift_JIS and the
// style sheet as bytes.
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

const char* const kHost = "kafun.test";
const char* const kKanto = "/kafun/forecast.php?id=9&mode=area";

std::string Fixture(const std::string& name) { return ReadBytes(FixtureDir("kafun") + name); }

// UTF-8 lines joined by "\n" as the saved file holds them: CP932 with CR LF.
std::string Saved(const std::string& utf8) {
  std::string out;
  for (char ch : kv::Utf8ToCp932(utf8)) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

class KafunTest : public commtest::CategoryTest {
 protected:
  KafunTest() : CategoryTest("kafun") {}
  void ConfigureFolder(ProgramFolder& f) override {
    f.Ini("WWWSERVER", "KafunTabAddress", kHost);
  }
  static std::string Get(const std::string& path) { return "GET http://" + std::string(kHost) + path + " HTTP/1.0"; }
};

// Both modes save the same page, style sheet and stamp; mode 1 names its
// work files ".auto.". Only the forecast request reports progress, after its
// step message.
TEST_F(KafunTest, PageAndStyleSheetInBothModes) {
  struct Case {
    int mode;
    const char* log;
    const char* res;
    const char* cssWork;  // the style sheet's download, moved into place
    const char* otherLog;
  } cases[] = {
      {0, "kafun.log", "kafun.res", "kafun/styles.css.part", "kafun.auto.log"},
      {1, "kafun.auto.log", "kafun.auto.res", "kafun/styles.css.auto.part", "kafun.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    NewFolder();
    commtest::RecordingWindow window;
    CCommProc proc;
    proc.m_nTabIndex = 4;
    HWND hwnd = c.mode == 0 ? window.Handle() : nullptr;
    BOOL ok = c.mode == 0 ? proc.GetKafun(hwnd) : proc.GetKafunEx(hwnd, c.mode);
    ASSERT_TRUE(ok) << proc.GetErrorMsg();
    EXPECT_EQ(CString(""), proc.GetErrorMsg());
    EXPECT_EQ(Fixture("expected/KafunDlg04.cache.html"), ReadBytes(*folder / "kafun/KafunDlg04.cache.html"));
    EXPECT_EQ(Fixture("styles.css"), ReadBytes(*folder / "kafun/styles.css"));
    EXPECT_EQ((std::vector<std::string>{Get("/kafun/styles.css"), Get(kKanto)}), RequestLines());
    std::string stamp = folder->ReadIni("KAFUN_TAB", "LastUpdate04");
    EXPECT_EQ("20110408", stamp.substr(0, 8));
    EXPECT_EQ(CString(stamp.c_str()), proc.m_SystemConf.m_KafunTab.LastUpdate[4]);
    for (const char* name : {c.log, c.res}) EXPECT_TRUE(Exists(*folder / name)) << name;
    EXPECT_FALSE(Exists(*folder / c.cssWork));
    EXPECT_FALSE(Exists(*folder / c.otherLog));
    if (c.mode == 0) {
      ASSERT_GT(window.messages.size(), 1u);
      EXPECT_EQ(std::make_tuple((UINT)UM_KAFUN_STEP, (WPARAM)1, (LPARAM)1), window.messages.front());
      for (size_t i = 1; i < window.messages.size(); ++i)
        EXPECT_EQ((UINT)UM_KAFUN_PROGRESS, std::get<0>(window.messages[i]));
    }
  }
}

// The region's number picks its request path; one outside 0 to 9 and an
// unknown mode are refused before anything is sent.
TEST_F(KafunTest, RegionPaths) {
  const char* ids[] = {"1", "3", "16", "17", "9", "22", "26", "32", "37", "41"};
  for (int region = 0; region < 10; ++region) {
    server.ClearRequests();
    CCommProc proc;
    proc.m_nTabIndex = region;
    ASSERT_TRUE(proc.GetKafun(nullptr)) << region << " " << proc.GetErrorMsg();
    ASSERT_EQ(2u, RequestLines().size());
    EXPECT_EQ(Get("/kafun/forecast.php?id=" + std::string(ids[region]) + "&mode=area"), RequestLines()[1]);
    char name[32];
    snprintf(name, sizeof name, "kafun/KafunDlg%02d.cache.html", region);
    EXPECT_TRUE(Exists(*folder / name)) << name;
  }
  server.ClearRequests();
  struct Case {
    int region, mode;
    const char* error;
  } cases[] = {{-1, 0, "データがありません"}, {10, 1, "データがありません"}, {0, 2, "データファイルエラー"}};
  for (const auto& c : cases) {
    CCommProc proc;
    proc.m_nTabIndex = c.region;
    EXPECT_FALSE(proc.GetKafunEx(nullptr, c.mode));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
  }
  EXPECT_EQ(0u, server.RequestCount());
}

// Script blocks and the body end in other shapes.
TEST_F(KafunTest, FilterShapes) {
  struct Case {
    const char* what;
    const char* page;
    const char* saved;
  } cases[] = {
      {"a script ending on the line after its start swallows up to the next end",
       "<script src=\"a.js\">\n</script>\n<p>dropped</p>\n<script>x()</script>\n<p>kept</p>\n",
       "<body id=\"yohou\">\n<p>kept</p>\n"},
      {"a script that never ends drops the rest", "<p>a</p>\n<script src=\"a.js\">\n<p>b</p>\n<p>c</p>\n",
       "<p>a</p>\n<body id=\"yohou\">\n"},
      {"summary, body end", u8"<p class=\"summary\" id=\"s\">多い</p></body>\n",
       u8"</div>\n<p id=\"s\">多い</p></body>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.ServeText("*", kKanto, c.page, PageEncoding::ShiftJis);
    CCommProc proc;
    proc.m_nTabIndex = 4;
    ASSERT_TRUE(proc.GetKafun(nullptr)) << proc.GetErrorMsg();
    EXPECT_EQ(Saved(c.saved), ReadBytes(*folder / "kafun/KafunDlg04.cache.html"));
  }
}

// A failure at either request, an empty page or a page that cannot be saved
// keeps the region's last good page, the style sheet and the stamp.
TEST_F(KafunTest, FailuresLeaveTheLastGoodPage) {
  struct Case {
    const char* what;
    const char* path;
    Fault fault;
    bool emptyPage;
    bool folderInTheWay;
    const char* error;
    size_t requests;
  } cases[] = {
      {"style sheet: closed before the reply", "/kafun/styles.css", Fault::CloseEarly, false, false, "通信エラー", 1},
      {"forecast: closed before the reply", kKanto, Fault::CloseEarly, false, false, "通信エラー", 2},
      {"forecast: no reply at all", kKanto, Fault::Stall, false, false, "通信エラー", 2},
      {"forecast: an empty page", kKanto, Fault::None, true, false, "データがありません", 2},
      {"the page cannot be saved", kKanto, Fault::None, false, true, "データファイルエラー", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    std::filesystem::create_directory(*folder / "kafun");
    const std::string page = *folder / "kafun/KafunDlg04.cache.html";
    if (c.folderInTheWay) std::filesystem::create_directory(page);
    else WriteBytes(page, "old page\r\n");
    WriteBytes(*folder / "kafun/styles.css", "old css\r\n");
    folder->Ini("KAFUN_TAB", "LastUpdate04", "20100101000000");
    if (c.emptyPage) server.ServeText("*", c.path, "", PageEncoding::ShiftJis);
    if (c.fault != Fault::None) server.SetFault("*", c.path, c.fault);
    CCommProc proc;
    proc.m_nTabIndex = 4;
    EXPECT_FALSE(proc.GetKafun(nullptr));
    EXPECT_EQ(CString(c.error), proc.GetErrorMsg());
    EXPECT_EQ(c.requests, server.RequestCount());
    if (!c.folderInTheWay) {
      EXPECT_EQ("old page\r\n", ReadBytes(page));
    }
    EXPECT_EQ("old css\r\n", ReadBytes(*folder / "kafun/styles.css"));
    EXPECT_EQ("20100101000000", folder->ReadIni("KAFUN_TAB", "LastUpdate04"));
    LoadRoutes();
  }
}

}  // namespace
