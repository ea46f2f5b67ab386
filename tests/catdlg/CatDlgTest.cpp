// The category settings dialogs: the tab count shown and stored, the area
// list rebuilt through the fixture data server, and the progress texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CCyouipicConfDlg.h"
#include "CPinpointConfDlg.h"
#include "CShisuConfDlg.h"
#include "CWarningConfDlg.h"
#include "CWeatherConfDlg.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "PagesTestUtil.h"
#include "WinMsg.h"

namespace {

using pagestest::ProgramFolder;

struct Box {
  std::string text, caption;
  UINT type;
};

// Runs a dialog through the modal gate: `work` acts on it after its
// initialisation, message boxes are recorded and answered OK.
INT_PTR RunModal(CDialog& dlg, std::vector<Box>& boxes, const std::function<void()>& work) {
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (r.kind == kv::afx::ModalKind::MessageBox) {
      boxes.push_back({r.text.GetString(), r.caption.GetString(), r.type});
      r.result = IDOK;
    } else if (r.kind == kv::afx::ModalKind::Dialog && r.dialog == &dlg) {
      work();
      if (!dlg.IsModalEnded()) dlg.EndDialog(IDCANCEL);
    } else {
      ADD_FAILURE() << "unexpected modal request " << (int)r.kind;
      if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    }
  });
  return dlg.DoModal();
}

std::string Text(CWnd& dlg, int id) {
  CString text;
  dlg.GetDlgItemText(id, text);
  return text.GetString();
}

CComboBox& Combo(CWnd& dlg) { return *static_cast<CComboBox*>(dlg.GetDlgItem(1005)); }

std::string SelectedText(CWnd& dlg) {
  CString text;
  int sel = Combo(dlg).GetCurSel();
  if (sel >= 0) Combo(dlg).GetLBText(sel, text);
  return text.GetString();
}

void Click(CWnd& dlg, int id) { static_cast<CButton*>(dlg.GetDlgItem(id))->Click(); }

struct Member {
  const char* name;
  std::function<std::unique_ptr<CCategoryConfDlg>()> make;
  const char* section;
  const char* caption;
  int (*loaded)(CSystemConf&);  // the member's TabCount in its loaded settings
};

const Member kMembers[] = {
    {"weekly", [] { return std::make_unique<CWeatherConfDlg>(); }, "WEATHER_TAB", "週間天気予報設定",
     [](CSystemConf& c) { return c.m_WeatherTab.TabCount; }},
    {"pinpoint", [] { return std::make_unique<CPinpointConfDlg>(); }, "PINPOINT_TAB", "ピンポイント予報設定",
     [](CSystemConf& c) { return c.m_PinpointTab.TabCount; }},
    {"index", [] { return std::make_unique<CShisuConfDlg>(); }, "SHISU_TAB", "指数予報設定",
     [](CSystemConf& c) { return c.m_ShisuTab.TabCount; }},
    {"warnings", [] { return std::make_unique<CWarningConfDlg>(); }, "WARNING_TAB", "警報・注意報設定",
     [](CSystemConf& c) { return c.m_WarningTab.TabCount; }},
    {"tide level", [] { return std::make_unique<CCyouipicConfDlg>(); }, "CYOUIPIC_TAB", "潮位グラフ",
     [](CSystemConf& c) { return c.m_CyouipicTab.TabCount; }},
};

const char* const kNote = "※これらの設定は次回起動時から有効になります";

// Every member shows its stored count and writes the chosen one to its own
// section; Cancel writes nothing.
TEST(CategoryConfDlg, TabCountShownAndWrittenToTheMembersSection) {
  const char* const items[] = {"１", "２", "３", "４", "５", "６", "７", "８", "９", "10"};
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.name);
    ProgramFolder folder;
    folder.Ini(m.section, "TabCount", "4");
    std::vector<Box> boxes;
    auto dlg = m.make();
    INT_PTR rc = RunModal(*dlg, boxes, [&] {
      CString c;
      dlg->GetWindowText(c);
      EXPECT_EQ(m.caption, std::string(c.GetString()));
      ASSERT_EQ(10, Combo(*dlg).GetCount());
      for (int i = 0; i < 10; ++i) {
        CString item;
        Combo(*dlg).GetLBText(i, item);
        EXPECT_EQ(items[i], std::string(item.GetString()));
      }
      EXPECT_EQ("４", SelectedText(*dlg));
      EXPECT_EQ("エリア情報　取得", Text(*dlg, 1004));
      EXPECT_EQ(kNote, Text(*dlg, 1011));
      Combo(*dlg).SetCurSel(9);
      Click(*dlg, IDOK);
    });
    EXPECT_EQ(IDOK, rc);
    EXPECT_EQ("10", folder.ReadIni(m.section, "TabCount"));
    EXPECT_EQ(10, m.loaded(dlg->SystemConf()));
    EXPECT_TRUE(boxes.empty());

    // Cancel after another choice keeps the stored count.
    auto again = m.make();
    rc = RunModal(*again, boxes, [&] {
      EXPECT_EQ("10", SelectedText(*again));
      Combo(*again).SetCurSel(1);
      Click(*again, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, rc);
    EXPECT_EQ("10", folder.ReadIni(m.section, "TabCount"));
  }
}

// A missing, unreadable or out-of-range count shows the count the page uses;
// OK without a change then stores that count, never the bad value.
TEST(CategoryConfDlg, StoredCountOutsideTheRangeShowsTheCheckedCount) {
  struct Case {
    const char* stored;  // nullptr: no key
    const char* shown;
    const char* written;
  } cases[] = {
      {nullptr, "１", "1"}, {"abc", "１", "1"}, {"0", "１", "1"},
      {"-3", "１", "1"},    {"12", "10", "10"}, {"1", "１", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "<none>");
    ProgramFolder folder;
    if (c.stored) folder.Ini("SHISU_TAB", "TabCount", c.stored);
    std::vector<Box> boxes;
    CShisuConfDlg dlg;
    RunModal(dlg, boxes, [&] {
      EXPECT_EQ(c.shown, SelectedText(dlg));
      Click(dlg, IDOK);
    });
    EXPECT_EQ(c.written, folder.ReadIni("SHISU_TAB", "TabCount"));
  }
}

// The weekly member against the fixture data server.
class WeatherAreaListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetClock(&m_clock);
    std::string error;
    ASSERT_TRUE(server.LoadRoutes(pagestest::FixtureDir("weekly") + "routes.txt", &error)) << error;
    ASSERT_TRUE(server.Start()) << server.LastError();
    folder = std::make_unique<ProgramFolder>();
    folder->Ini("PROXY", "UseProxyFlag", "1");
    folder->Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder->Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    folder->Ini("WWWSERVER", "WeatherTabAddress", "www.weather.test");
    folder->Ini("WEATHER_TAB", "TabCount", "3");
  }
  void TearDown() override {
    server.Stop();
    folder.reset();
    kv::SetClock(nullptr);
  }
  std::string List() const { return pagestest::ReadBytes(*folder / "WeatherDlg.cache"); }

  kvtest::FixtureServer server;
  std::unique_ptr<ProgramFolder> folder;

 private:
  kvtest::PacedClock m_clock;
};

// The fetched list stays after Cancel (it is a file, not a setting), and the
// count is left as it was.
TEST_F(WeatherAreaListTest, FetchedListStaysAfterCancel) {
  std::vector<Box> boxes;
  CWeatherConfDlg dlg;
  RunModal(dlg, boxes, [&] {
    Combo(dlg).SetCurSel(6);
    Click(dlg, 1004);
    EXPECT_EQ("エリア情報 取得", Text(dlg, 1004));
    EXPECT_TRUE(dlg.GetDlgItem(1004)->IsWindowEnabled());
    EXPECT_EQ(kNote, Text(dlg, 1011));
    Click(dlg, IDCANCEL);
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(pagestest::WeeklyExpected("WeatherDlg.cache"), List());
  EXPECT_EQ("3", folder->ReadIni("WEATHER_TAB", "TabCount"));
  ASSERT_EQ(1u, server.Requests().size());
  EXPECT_EQ("/jp/yoho/index.html", server.Requests()[0].path);
}

// A failed fetch: the error box, the button's half-width text again, an
// empty note, and the list from before untouched.
TEST_F(WeatherAreaListTest, FailedFetchShowsTheErrorAndKeepsTheOldList) {
  const std::string old = "old list\r\n";
  pagestest::WriteBytes(*folder / "WeatherDlg.cache", old);
  for (kvtest::Fault fault : {kvtest::Fault::CloseEarly, kvtest::Fault::NotFound}) {
    SCOPED_TRACE((int)fault);
    server.SetFault("*", "/jp/yoho/index.html", fault);
    std::vector<Box> boxes;
    CWeatherConfDlg dlg;
    RunModal(dlg, boxes, [&] {
      Click(dlg, 1004);
      EXPECT_EQ("エリア情報 取得", Text(dlg, 1004));
      EXPECT_TRUE(dlg.GetDlgItem(1004)->IsWindowEnabled());
      EXPECT_EQ("", Text(dlg, 1011));
      Click(dlg, IDOK);
    });
    ASSERT_EQ(1u, boxes.size());
    EXPECT_FALSE(boxes[0].text.empty());
    EXPECT_EQ("Kumovar Err", boxes[0].caption);
    EXPECT_EQ((UINT)(MB_ICONERROR | MB_OK), boxes[0].type);
    EXPECT_EQ(old, List());
    EXPECT_EQ("3", folder->ReadIni("WEATHER_TAB", "TabCount"));
  }
}

// Progress notices as the note shows them: the pinpoint and index members
// put the stored step in front, warnings and tide level use the plain
// texts, the weekly member shows none; codes above 100 other than 999 leave
// the note alone.
TEST(CategoryConfDlg, ProgressTextsInTheNote) {
  struct Case {
    const char* member;
    UINT step, progress;
    WPARAM code;
    LPARAM value;
    const char* note;
  } cases[] = {
      {"pinpoint", UM_PINPOINT_STEP, UM_PINPOINT_PROGRESS, 50, 2000, "[2-15] 50% 済み..  1,000 / 2,000 byte"},
      {"pinpoint", UM_PINPOINT_STEP, UM_PINPOINT_PROGRESS, 999, 1234567, "[2-15] 1,234,567 byte 受信済み.."},
      {"pinpoint", UM_PINPOINT_STEP, UM_PINPOINT_PROGRESS, 0, 2000, "[2-15] 0% 済み..  0 / 2,000 byte"},
      {"pinpoint", UM_PINPOINT_STEP, UM_PINPOINT_PROGRESS, 901, 0, kNote},
      {"index", UM_SHISU_STEP, UM_SHISU_PROGRESS, 100, 3000, "[2-15] 100% 済み..  3,000 / 3,000 byte"},
      {"index", UM_PINPOINT_STEP, UM_SHISU_PROGRESS, 100, 3000, "[0-0] 100% 済み..  3,000 / 3,000 byte"},
      {"warnings", 0, UM_HTTP_PROGRESS, 999, 512, "512 byte 受信済み.."},
      {"warnings", 0, UM_HTTP_PROGRESS, 101, 512, kNote},
      {"tide level", 0, UM_HTTP_PROGRESS, 25, 4000, "25% 済み..  1,000 / 4,000 byte"},
      {"weekly", 0, UM_HTTP_PROGRESS, 25, 4000, kNote},
      {"pinpoint", UM_PINPOINT_STEP, UM_HTTP_PROGRESS, 25, 4000, kNote},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.code));
    ProgramFolder folder;
    const Member* m = nullptr;
    for (const Member& each : kMembers)
      if (std::string(each.name) == c.member) m = &each;
    ASSERT_NE(nullptr, m);
    auto dlg = m->make();
    std::vector<Box> boxes;
    RunModal(*dlg, boxes, [&] {
      if (c.step) SendMessage(dlg->GetSafeHwnd(), c.step, 2, 15);
      SendMessage(dlg->GetSafeHwnd(), c.progress, c.code, c.value);
      EXPECT_EQ(c.note, Text(*dlg, 1011));
    });
  }
}

// A member that keeps the note's text after each progress notice it gets.
template <class Dlg>
class NoteRecorder : public Dlg {
 public:
  std::vector<std::string> notes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = Dlg::WindowProc(message, wParam, lParam);
    if (message == UM_PINPOINT_PROGRESS || message == UM_SHISU_PROGRESS || message == UM_HTTP_PROGRESS)
      notes.push_back(Text(*this, 1011));
    return r;
  }
};

// The other members rebuild their own lists through their own operations,
// and their notes show that operation's progress in the member's form.
TEST(CategoryConfDlg, AreaListsOfIndexWarningsAndTideLevel) {
  struct Case {
    const char* member;
    const char* fixtures;
    const char* addressKey;
    const char* host;
    std::vector<const char*> lists;
    bool prefixed;
  } cases[] = {
      {"index", "shisu", "ShisuTabAddress", "shisu.test", {"ShisuDlg1.cache", "ShisuDlg2.cache"}, true},
      {"warnings", "warning", "WarningTabAddress", "warning.test", {"WarningDlg1.cache"}, false},
      {"tide level", "tidegraph", "CyouipicTabAddress", "graph.test", {"CyouipicCmb1.cache"}, false},
  };
  kvtest::PacedClock clock;
  kv::SetClock(&clock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    kvtest::FixtureServer server;
    std::string error;
    ASSERT_TRUE(server.LoadRoutes(pagestest::FixtureDir(c.fixtures) + "routes.txt", &error)) << error;
    ASSERT_TRUE(server.Start()) << server.LastError();
    ProgramFolder folder;
    folder.Ini("PROXY", "UseProxyFlag", "1");
    folder.Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder.Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    folder.Ini("WWWSERVER", c.addressKey, c.host);
    NoteRecorder<CShisuConfDlg> index;
    NoteRecorder<CWarningConfDlg> warnings;
    NoteRecorder<CCyouipicConfDlg> tide;
    CCategoryConfDlg* dlg = &index;
    std::vector<std::string>* notes = &index.notes;
    if (std::string(c.member) == "warnings") dlg = &warnings, notes = &warnings.notes;
    if (std::string(c.member) == "tide level") dlg = &tide, notes = &tide.notes;
    std::vector<Box> boxes;
    RunModal(*dlg, boxes, [&] {
      Click(*dlg, 1004);
      EXPECT_EQ(kNote, Text(*dlg, 1011));
    });
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text);
    for (const char* list : c.lists)
      EXPECT_EQ(pagestest::ReadBytes(pagestest::FixtureDir(c.fixtures) + "expected/" + list),
                pagestest::ReadBytes(folder / list))
          << list;
    // Connection notices (900 to 903) leave the note as it was.
    size_t shown = 0;
    for (const std::string& n : *notes) {
      if (n == kNote) continue;
      ++shown;
      EXPECT_EQ(c.prefixed, n.rfind("[", 0) == 0) << n;
      EXPECT_NE(std::string::npos, n.find("済み..")) << n;
    }
    EXPECT_GT(shown, 0u);
    server.Stop();
  }
  kv::SetClock(nullptr);
}

TEST(CategoryConfDlg, PinpointWalkShowsLevelAndNumber) {
  kvtest::PacedClock clock;
  kv::SetClock(&clock);
  kvtest::FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.LoadRoutes(pagestest::FixtureDir("pinpoint") + "routes.txt", &error)) << error;
  ASSERT_TRUE(server.Start()) << server.LastError();
  {
    ProgramFolder folder;
    folder.Ini("PROXY", "UseProxyFlag", "1");
    folder.Ini("PROXY", "ProxyServerName", "127.0.0.1");
    folder.Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    folder.Ini("WWWSERVER", "PinpointTabAddress", "www.pinpoint.test");
    NoteRecorder<CPinpointConfDlg> dlg;
    std::vector<Box> boxes;
    RunModal(dlg, boxes, [&] {
      Click(dlg, 1004);
      EXPECT_EQ(kNote, Text(dlg, 1011));
    });
    EXPECT_TRUE(boxes.empty());
    // The fixture lists twelve prefectures and four areas.
    bool sawPrefecture = false, sawArea = false;
    for (const std::string& n : dlg.notes) {
      sawPrefecture = sawPrefecture || n.rfind("[2-12] ", 0) == 0;
      sawArea = sawArea || n.rfind("[3-4] ", 0) == 0;
    }
    EXPECT_TRUE(sawPrefecture);
    EXPECT_TRUE(sawArea);
    EXPECT_TRUE(pagestest::Exists(folder / "PinpointDlg3.cache"));
  }
  server.Stop();
  kv::SetClock(nullptr);
}

}  // namespace
