// The warnings page and the pollen page on a host window: fetching one tab
// or all of them from the fixture data server, the saved page shown in the
// browser control, the area and region choices, the fetch-all label and the
// layout.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <filesystem>
#include <memory>

#include "CButton.h"
#include "CComboBox.h"
#include "CKafunTabDlg.h"
#include "CWarningTabDlg.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "PageTest.h"

namespace {

using kv::afx::ModalKind;
using pagestest::ModalRecorder;
using pagestest::ReadBytes;
using pagestest::WriteBytes;

CString TextOf(const CWnd& w, int id) {
  CString t;
  w.GetDlgItemText(id, t);
  return t;
}

CString TabTitle(CTabCtrl& tabs, int tab) {
  char buf[256] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  tabs.GetItem(tab, &item);
  return CString(buf);
}

// A small saved page whose text names it.
std::string Page(const char* text) {
  return std::string("<html><body><p>") + text + "</p></body></html>";
}

// What a page shows at each progress notice, and the buttons' texts then.
struct Seen {
  WPARAM code;
  CString date, area, button, allButton;
};

template <class Page, UINT kProgress>
class Recording : public Page {
 public:
  std::vector<Seen> seen;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = Page::WindowProc(message, wParam, lParam);
    if (message == kProgress)
      seen.push_back({wParam, TextOf(*this, CCategoryPageDlg::IDC_DATE_LABEL), TextOf(*this, CCategoryPageDlg::IDC_AREA_LABEL),
                      TextOf(*this, CCategoryPageDlg::IDC_GET_LATEST), TextOf(*this, Page::IDC_GET_ALL)});
    return r;
  }
};
using WarningPage = Recording<CWarningTabDlg, UM_WARNING_PROGRESS>;
using KafunPage = Recording<CKafunTabDlg, UM_KAFUN_PROGRESS>;

// The fixture server with a category's routes, a program folder that talks
// to it, and a host window.
struct BrowserPageTest : pagestest::PageTest {
  BrowserPageTest(const char* category, const char* addressKey)
      : PageTest(category, {addressKey}, std::string(category) + ".test") {}
  // A new page on a new host window, owned by the test.
  template <class P>
  std::unique_ptr<P> Open() {
    host.reset();
    auto page = std::make_unique<P>();
    PageTest::Open(*page);
    return page;
  }
  static void ChooseTab(CCategoryPageDlg& page, CTabCtrl& tabs, int tab) {
    tabs.SetCurSel(tab);
    NMHDR hdr{tabs.m_hWnd, (UINT_PTR)CCategoryPageDlg::IDC_PAGE_TAB, (UINT)TCN_SELCHANGE};
    page.SendMessage(WM_NOTIFY, CCategoryPageDlg::IDC_PAGE_TAB, (LPARAM)&hdr);
  }
  // A control's place in its page's client area.
  static std::vector<LONG> Place(CWnd& page, int id) {
    RECT r;
    page.GetDlgItem(id)->GetWindowRect(&r);
    page.ScreenToClient(&r);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // Checks the layout of a browser page: nothing moves before the first
  // activation, then the tab, the fetch-all button and the browser follow
  // the size and the rest stays.
  template <class P>
  static void CheckLayout(P& p) {
    const auto all = Place(p, P::IDC_GET_ALL), browser = Place(p, P::IDC_BROWSER);
    const auto fetch = Place(p, CCategoryPageDlg::IDC_GET_LATEST);
    // The template's places (1 dialog unit = 1.5 px).
    EXPECT_EQ(all[0], 497);
    EXPECT_EQ(all[1], 47);
    EXPECT_EQ(browser[0], 24);
    p.MoveWindow(0, 0, 700, 600);
    EXPECT_EQ(Place(p, P::IDC_BROWSER), browser);
    p.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    p.MoveWindow(0, 0, 701, 601);
    EXPECT_EQ(Place(p, CCategoryPageDlg::IDC_PAGE_TAB), (std::vector<LONG>{12, 12, 701 - 24, 601 - 12}));
    EXPECT_EQ(Place(p, P::IDC_GET_ALL), (std::vector<LONG>{701 - 112, 47, all[2], all[3]}));
    EXPECT_EQ(Place(p, P::IDC_BROWSER), (std::vector<LONG>{24, 91, 701 - 48, 601 - 120}));
    EXPECT_EQ(Place(p, CCategoryPageDlg::IDC_GET_LATEST), fetch);
  }
  // The page as the main window shows it: its date label, fetch buttons and
  // the saved page in the browser are drawn.
  template <class P>
  void CheckScreenshot(P& p, const char* variable) {
    g_bActivated = 1;
    host->Dialog().MoveWindow(0, 0, 760, 660);
    p.MoveWindow(0, 0, 724, 620);
    QImage shot = pagestest::Shot(p.GetWidget());
    EXPECT_EQ(shot.size(), QSize(724, 620));
    pagestest::ExpectDrawn(shot, p, {CCategoryPageDlg::IDC_DATE_LABEL, CCategoryPageDlg::IDC_GET_LATEST, P::IDC_GET_ALL,
                                     P::IDC_BROWSER});
    pagestest::SaveShotWhenAsked(shot, variable);
  }
};

// ---- the warnings page -------------------------------------------------------------------

struct WarningTabTest : BrowserPageTest {
  WarningTabTest() : BrowserPageTest("warning", "WarningTabAddress") {}
  void SetUp() override {
    BrowserPageTest::SetUp();
    WriteBytes(*folder / "WarningDlg1.cache", ReadBytes(pagestest::FixtureDir("warning") + "expected/WarningDlg1.cache"));
    SetTab(0, "2", "東京都：東京地方");
  }
  void SetTab(int tab, const char* index, const char* name) {
    char nn[3];
    snprintf(nn, sizeof nn, "%02d", tab);
    folder->Ini("WARNING_TAB", (std::string("Combo1Index") + nn).c_str(), index);
    folder->Ini("WARNING_TAB", (std::string("Combo1Value") + nn).c_str(), name);
  }
  CComboBox& Areas(CWnd& p) { return *static_cast<CComboBox*>(p.GetDlgItem(CWarningTabDlg::IDC_AREA)); }
};

TEST_F(WarningTabTest, FetchShowsItsProgressThenTheSavedPage) {
  auto p = Open<WarningPage>();
  EXPECT_EQ(Areas(*p).GetCount(), 3);
  EXPECT_EQ(Areas(*p).GetCurSel(), 2);
  EXPECT_EQ(TabTitle(p->Tabs(), 0), CString("東京都：東京地方"));
  EXPECT_EQ(p->Browser().GetLocationURL(), CString(""));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_AREA_LABEL), CString(""));

  Click(*p, CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "http://warning.test/weather/jp/keihou/13/319.html");
  ASSERT_FALSE(p->seen.empty());
  const std::string served = kvtest::EncodePage(ReadBytes(pagestest::FixtureDir("warning") + "warning-319.html"),
                                                kvtest::PageEncoding::EucJp);
  const CString size = CCategoryPageDlg::Thousands((long long)served.size());
  CString last;
  for (const Seen& s : p->seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    EXPECT_EQ(s.allButton, CString("WEB通信中"));
    // The area label belongs to fetch-all.
    EXPECT_EQ(s.area, CString(""));
    if (s.code <= 100) last = s.date;
  }
  EXPECT_EQ(last, CString("100% 済み..  ") + size + " / " + size + " byte");
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(TextOf(*p, CWarningTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(p->Browser().GetLocationURL(), CString((*folder / "Warning1.00.cache.html").c_str()));
  EXPECT_NE(p->Browser().GetDocumentText().Find("東京地方の警報・注意報"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL).Left(16), CString("データ取得日時　"));
}

TEST_F(WarningTabTest, FailedFetchShowsTheErrorAndKeepsThePage) {
  WriteBytes(*folder / "Warning1.00.cache.html", Page("前の警報"));
  auto p = Open<WarningPage>();
  server.SetFault("*", "/weather/jp/keihou/13/319.html", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  Click(*p, CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].kind, ModalKind::MessageBox);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_NE(p->Browser().GetDocumentText().Find("前の警報"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(TextOf(*p, CWarningTabDlg::IDC_GET_ALL), CString("一括取得"));
}

// A tab without an area is passed over: only tab 0 is fetched, with its
// name in the area label during the request and emptied after it.
TEST_F(WarningTabTest, FetchAllSkipsTabsWithoutAnArea) {
  folder->Ini("WARNING_TAB", "TabCount", "2");
  SetTab(1, "0", "");
  auto p = Open<WarningPage>();
  ModalRecorder boxes;
  Click(*p, CWarningTabDlg::IDC_GET_ALL);
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(server.RequestCount(), 1u);
  ASSERT_FALSE(p->seen.empty());
  for (const Seen& s : p->seen) {
    EXPECT_EQ(s.area, CString("[東京都：東京地方]"));
    EXPECT_EQ(s.allButton, CString("WEB通信中"));
  }
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_EQ(TextOf(*p, CWarningTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_NE(p->Browser().GetDocumentText().Find("東京地方の警報・注意報"), -1);
  EXPECT_FALSE(std::filesystem::exists(*folder / "Warning1.01.cache.html"));
}

// The second tab's area has no page on the server: fetch-all stops there,
// and the page shown is not refreshed although tab 0's file is new. The
// area label no longer names the area that failed.
TEST_F(WarningTabTest, FetchAllStopsAtTheFirstFailingTab) {
  folder->Ini("WARNING_TAB", "TabCount", "3");
  SetTab(1, "0", "北海道：宗谷地方");
  SetTab(2, "2", "東京都：東京地方");
  WriteBytes(*folder / "Warning1.00.cache.html", Page("前の警報"));
  WriteBytes(*folder / "Warning1.02.cache.html", Page("三つ目の警報"));
  auto p = Open<WarningPage>();
  ModalRecorder boxes;
  Click(*p, CWarningTabDlg::IDC_GET_ALL);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(ReadBytes(*folder / "Warning1.00.cache.html"),
            ReadBytes(pagestest::FixtureDir("warning") + "expected/Warning1.00.cache.html"));
  EXPECT_EQ(ReadBytes(*folder / "Warning1.02.cache.html"), Page("三つ目の警報"));
  EXPECT_NE(p->Browser().GetDocumentText().Find("前の警報"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_EQ(TextOf(*p, CWarningTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
}

// Choosing an area stores it for the next fetch; the browser keeps the old
// page and the tab its name until a fetch of the new area succeeds (a tab
// without a page takes the new name at once). Each tab shows its own page
// and time, a tab without a page an empty browser and still its time.
TEST_F(WarningTabTest, AreaChoiceAndTabSwitch) {
  folder->Ini("WARNING_TAB", "TabCount", "2");
  SetTab(1, "1", "北海道：上川地方");
  folder->Ini("WARNING_TAB", "LastUpdate00", "20110408073006");
  folder->Ini("WARNING_TAB", "LastUpdate01", "20110409120000");
  WriteBytes(*folder / "Warning1.00.cache.html", Page("東京の警報"));
  auto p = Open<WarningPage>();
  EXPECT_EQ(TabTitle(p->Tabs(), 1), CString("北海道：上川地方"));
  EXPECT_NE(p->Browser().GetDocumentText().Find("東京の警報"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:30"));

  auto* q = qobject_cast<QComboBox*>(p->GetDlgItem(CWarningTabDlg::IDC_AREA)->GetWidget());
  q->setCurrentIndex(0);
  emit q->activated(0);
  EXPECT_EQ(folder->ReadIni("WARNING_TAB", "Combo1Index00"), "0");
  EXPECT_EQ(folder->ReadIni("WARNING_TAB", "Combo1Value00"), "北海道：宗谷地方");
  EXPECT_EQ(TabTitle(p->Tabs(), 0), CString("東京都：東京地方"));
  EXPECT_NE(p->Browser().GetDocumentText().Find("東京の警報"), -1);

  ChooseTab(*p, p->Tabs(), 1);
  EXPECT_EQ(p->GetCurrentTab(), 1);
  EXPECT_EQ(Areas(*p).GetCurSel(), 1);
  EXPECT_EQ(p->Browser().GetLocationURL(), CString(""));
  EXPECT_EQ(p->Browser().GetDocumentText(), CString(""));
  EXPECT_FALSE(p->RebuildFromCache());
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 9日　12:00"));
  WriteBytes(*folder / "Warning1.01.cache.html", Page("上川の警報"));
  EXPECT_TRUE(p->RebuildFromCache());
  EXPECT_NE(p->Browser().GetDocumentText().Find("上川の警報"), -1);

  ChooseTab(*p, p->Tabs(), 0);
  EXPECT_EQ(Areas(*p).GetCurSel(), 0);
  EXPECT_NE(p->Browser().GetDocumentText().Find("東京の警報"), -1);
}

// TabCount lowered while the page runs (the settings dialog writes it; the
// page keeps its tabs until the next start): every tab clicked shows its own
// saved page, fetches its own area and stores its own keys.
TEST_F(WarningTabTest, LoweredTabCountLeavesEveryBuiltTabItsOwn) {
  folder->Ini("WARNING_TAB", "TabCount", "3");
  SetTab(1, "0", "北海道：宗谷地方");
  SetTab(2, "1", "北海道：上川地方");
  const char* const indexes[3] = {"2", "0", "1"};
  const char* const pages[3] = {"/weather/jp/keihou/13/319.html", "/weather/jp/keihou/1/101.html",
                                "/weather/jp/keihou/1/102.html"};
  for (int t = 0; t < 3; ++t)
    WriteBytes(*folder / FormatString("Warning1.%02d.cache.html", t).str(), Page(FormatString("警報%d", t).GetString()));
  auto p = Open<WarningPage>();
  folder->Ini("WARNING_TAB", "TabCount", "1");
  ASSERT_EQ(p->Tabs().GetItemCount(), 3);
  for (int t : {2, 1, 0}) {
    SCOPED_TRACE(t);
    ChooseTab(*p, p->Tabs(), t);
    EXPECT_EQ(p->GetCurrentTab(), t);
    EXPECT_NE(p->Browser().GetDocumentText().Find(FormatString("警報%d", t)), -1);
    server.ClearRequests();
    {
      ModalRecorder boxes;
      Click(*p, CCategoryPageDlg::IDC_GET_LATEST);
    }
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests()[0].path, pages[t]);
    const int other = t == 0 ? 1 : 2;
    auto* q = qobject_cast<QComboBox*>(p->GetDlgItem(CWarningTabDlg::IDC_AREA)->GetWidget());
    q->setCurrentIndex(other);
    emit q->activated(other);
    for (int tab = 0; tab < 3; ++tab)
      EXPECT_EQ(folder->ReadIni("WARNING_TAB", FormatString("Combo1Index%02d", tab)),
                tab == t ? std::to_string(other) : indexes[tab]);
    folder->Ini("WARNING_TAB", FormatString("Combo1Index%02d", t), indexes[t]);
  }
}

// A saved page puts its style-sheet links before its blocks, outside any
// head: the text after them is shown all the same, and the remote style
// sheets are not fetched.
TEST_F(WarningTabTest, TextAfterStyleSheetLinksIsShown) {
  WriteBytes(*folder / "Warning1.00.cache.html",
             "<html>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"http://warning.test/a.css\" media=\"all\">\n"
             "<!---main start--->\n<div><h2>一つ目</h2></div>\n</html>\n"
             "<html>\n<LINK REL=\"stylesheet\" HREF=\"http://warning.test/b.css\" />\n<div>二つ目</div>\n</html>\n");
  auto p = Open<WarningPage>();
  const CString text = p->Browser().GetDocumentText();
  EXPECT_NE(text.Find("一つ目"), -1) << text.str();
  EXPECT_NE(text.Find("二つ目"), -1) << text.str();
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WarningTabTest, MissingAreaListLeavesTheComboEmpty) {
  std::filesystem::remove(*folder / "WarningDlg1.cache");
  ModalRecorder boxes;
  auto p = Open<WarningPage>();
  EXPECT_EQ(Areas(*p).GetCount(), 0);
  EXPECT_TRUE(boxes.requests.empty());
}

TEST_F(WarningTabTest, LayoutWaitsForTheFirstActivation) {
  auto p = Open<WarningPage>();
  CheckLayout(*p);
}

// The page with its controls drawn; saved as a picture when
// KV_PAGES_SCREENSHOT_WARNING names a file.
TEST_F(WarningTabTest, Screenshot) {
  folder->Ini("WARNING_TAB", "TabCount", "2");
  SetTab(1, "1", "北海道：上川地方");
  folder->Ini("WARNING_TAB", "LastUpdate00", "20110408073006");
  WriteBytes(*folder / "Warning1.00.cache.html",
             ReadBytes(pagestest::FixtureDir("warning") + "expected/Warning1.00.cache.html"));
  auto p = Open<WarningPage>();
  CheckScreenshot(*p, "KV_PAGES_SCREENSHOT_WARNING");
}

// ---- the pollen page ------------------------------------------------------------------------

struct KafunTabTest : BrowserPageTest {
  KafunTabTest() : BrowserPageTest("kafun", "KafunTabAddress") {}
  void SetUp() override {
    BrowserPageTest::SetUp();
    std::filesystem::create_directory(*folder / "kafun");
  }
  std::string Saved(int region) {
    char name[64];
    snprintf(name, sizeof name, "kafun/KafunDlg%02d.cache.html", region);
    return *folder / name;
  }
};

TEST_F(KafunTabTest, TabsAndTheStoredRegion) {
  folder->Ini("KAFUN_TAB", "SelectedTabIndex", "7");
  folder->Ini("KAFUN_TAB", "LastUpdate07", "20110408073006");
  WriteBytes(Saved(7), Page("中国の花粉"));
  auto p = Open<KafunPage>();
  ASSERT_EQ(p->Tabs().GetItemCount(), 10);
  const char* titles[] = {"北海道地方", "東北地方", "甲信越地方", "北陸地方", "関東地方",
                          "東海地方",   "近畿地方", "中国地方",   "四国地方", "九州地方"};
  for (int r = 0; r < 10; ++r) EXPECT_EQ(TabTitle(p->Tabs(), r), CString(titles[r])) << r;
  EXPECT_EQ(p->Tabs().GetCurSel(), 7);
  EXPECT_EQ(p->GetSelectedRegion(), 7);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_NE(p->Browser().GetDocumentText().Find("中国の花粉"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:30"));

  // "関東地方": stored as 4, its page (none yet) and no time.
  ChooseTab(*p, p->Tabs(), 4);
  EXPECT_EQ(folder->ReadIni("KAFUN_TAB", "SelectedTabIndex"), "4");
  EXPECT_EQ(p->Browser().GetLocationURL(), CString(""));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString(""));
  WriteBytes(Saved(4), Page("関東の花粉"));
  EXPECT_TRUE(p->RebuildFromCache());
  EXPECT_EQ(p->Browser().GetLocationURL(), CString(Saved(4).c_str()));
}

// A stored index outside the ten regions is taken as the nearest region.
TEST_F(KafunTabTest, StoredIndexOutsideTheRegions) {
  folder->Ini("KAFUN_TAB", "SelectedTabIndex", "12");
  auto p = Open<KafunPage>();
  EXPECT_EQ(p->GetSelectedRegion(), 9);
  EXPECT_EQ(p->Tabs().GetCurSel(), 9);
}

TEST_F(KafunTabTest, FetchShowsItsProgressThenTheSavedPage) {
  folder->Ini("KAFUN_TAB", "SelectedTabIndex", "4");
  auto p = Open<KafunPage>();
  Click(*p, CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "http://kafun.test/kafun/forecast.php?id=9&mode=area");
  ASSERT_FALSE(p->seen.empty());
  const std::string served = kvtest::EncodePage(ReadBytes(pagestest::FixtureDir("kafun") + "forecast-9.html"),
                                                kvtest::PageEncoding::ShiftJis);
  const CString size = CCategoryPageDlg::Thousands((long long)served.size());
  CString last;
  for (const Seen& s : p->seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    // One region's fetch leaves the fetch-all button and the region label.
    EXPECT_EQ(s.allButton, CString("一括取得"));
    EXPECT_EQ(s.area, CString(""));
    if (s.code <= 100) last = s.date;
  }
  EXPECT_EQ(last, CString("100% 済み..  ") + size + " / " + size + " byte");
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(ReadBytes(Saved(4)), ReadBytes(pagestest::FixtureDir("kafun") + "expected/KafunDlg04.cache.html"));
  EXPECT_EQ(p->Browser().GetLocationURL(), CString(Saved(4).c_str()));
  EXPECT_NE(p->Browser().GetDocumentText().Find("スギ花粉の飛散は多い見込みです。"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL).Left(16), CString("データ取得日時　"));
}

TEST_F(KafunTabTest, FailedFetchShowsTheErrorAndKeepsThePage) {
  WriteBytes(Saved(0), Page("前の花粉"));
  auto p = Open<KafunPage>();
  server.SetFault("*", "/kafun/forecast.php", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  Click(*p, CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_NE(p->Browser().GetDocumentText().Find("前の花粉"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
}

// Fetch-all takes the regions in tab order, names each in the region label
// while it is fetched and empties the label after each success; after the
// last the page is rebuilt.
TEST_F(KafunTabTest, FetchAllFetchesTheTenRegionsInOrder) {
  auto p = Open<KafunPage>();
  ModalRecorder boxes;
  Click(*p, CKafunTabDlg::IDC_GET_ALL);
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(server.RequestCount(), 20u);
  std::vector<CString> areas;
  for (const Seen& s : p->seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    EXPECT_EQ(s.allButton, CString("WEB通信中"));
    if (areas.empty() || areas.back() != s.area) areas.push_back(s.area);
  }
  std::vector<CString> expected;
  for (int r = 0; r < 10; ++r) expected.push_back(CString("[") + CKafunTabDlg::RegionTitle(r) + "]");
  EXPECT_EQ(areas, expected);
  for (int r = 0; r < 10; ++r) EXPECT_TRUE(std::filesystem::exists(Saved(r))) << r;
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_EQ(TextOf(*p, CKafunTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p->Browser().GetLocationURL(), CString(Saved(0).c_str()));
}

// The fourth region (北陸地方) fails: regions 0 to 2 are new, the failing
// one and those after it keep their pages, the region label is emptied (no
// region is being fetched any more) and the page shown is not refreshed.
TEST_F(KafunTabTest, FetchAllStopsAtTheFirstFailure) {
  for (int r = 0; r < 10; ++r) WriteBytes(Saved(r), Page("前の花粉"));
  auto p = Open<KafunPage>();
  server.SetFault("*", "/kafun/forecast.php?id=17&mode=area", kvtest::Fault::NotFound);
  ModalRecorder boxes;
  Click(*p, CKafunTabDlg::IDC_GET_ALL);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  for (int r = 0; r < 10; ++r) EXPECT_EQ(ReadBytes(Saved(r)) == Page("前の花粉"), r >= 3) << r;
  EXPECT_EQ(server.Requests().back().target, "http://kafun.test/kafun/forecast.php?id=17&mode=area");
  EXPECT_NE(p->Browser().GetDocumentText().Find("前の花粉"), -1);
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(TextOf(*p, CKafunTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(TextOf(*p, CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
}

TEST_F(KafunTabTest, LayoutWaitsForTheFirstActivation) {
  auto p = Open<KafunPage>();
  CheckLayout(*p);
}

// The page with its controls drawn; saved as a picture when
// KV_PAGES_SCREENSHOT_KAFUN names a file.
TEST_F(KafunTabTest, Screenshot) {
  folder->Ini("KAFUN_TAB", "SelectedTabIndex", "4");
  folder->Ini("KAFUN_TAB", "LastUpdate04", "20110408073006");
  WriteBytes(Saved(4), ReadBytes(pagestest::FixtureDir("kafun") + "expected/KafunDlg04.cache.html"));
  WriteBytes(*folder / "kafun/styles.css", ReadBytes(pagestest::FixtureDir("kafun") + "styles.css"));
  auto p = Open<KafunPage>();
  CheckScreenshot(*p, "KV_PAGES_SCREENSHOT_KAFUN");
}

}  // namespace
