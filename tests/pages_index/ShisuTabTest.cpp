// The index forecast page on a host window: the fetch of one tab and of all
// tabs from the fixture data server with its progress, the rows and drying
// icons from the cache, the prefecture and area choices of the inner tabs,
// the CSV hand-over, the mail dialog, the column widths and the layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "CButton.h"
#include "CComboBox.h"
#include "CCsvOutputDlg.h"
#include "CCyosekiStripes.h"
#include "CListCtrlWidget.h"
#include "CMailSendDlg.h"
#include "CShisuTabDlg.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "PageTest.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;
using pagestest::ModalRecorder;
using pagestest::PixelOf;
using pagestest::ReadBytes;
using pagestest::WriteBytes;

const char* const kHost = "shisu.test";

// The page, recording what it shows at every progress message.
class RecordingPage : public pagestest::Shows<CShisuTabDlg> {
 public:
  struct Seen {
    WPARAM code;
    CString date, area, button, allButton;
  };
  std::vector<Seen> seen;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CShisuTabDlg::WindowProc(message, wParam, lParam);
    if (message == UM_SHISU_PROGRESS)
      seen.push_back({wParam, Text(IDC_DATE_LABEL), Text(IDC_AREA_LABEL), Text(IDC_GET_LATEST), Text(IDC_GET_ALL)});
    return r;
  }
  int Image(int row) { return Shows::Image(List(), row); }
  // Columns 0 to 5 of a row, joined by "|".
  std::string Row(int row) { return Cells(List(), row, 0, kColumns - 1); }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < List().GetItemCount(); ++r) rows.push_back(Row(r));
    return rows;
  }
};

struct ShisuTabTest : pagestest::PageTestOf<RecordingPage> {
  ShisuTabTest() : PageTestOf("shisu", {"ShisuTabAddress"}, kHost) {}
  void SetUp() override {
    PageTestOf::SetUp();
    WriteBytes(*folder / "ShisuDlg1.cache", Expected("ShisuDlg1.cache"));
    WriteBytes(*folder / "ShisuDlg2.cache", Expected("ShisuDlg2.cache"));
    // Tab 0: 東京都, 東京.
    SetTab(0, "1", "0", "東京");
  }
  static std::string Expected(const std::string& name) {
    return ReadBytes(pagestest::FixtureDir("shisu") + "expected/" + name);
  }
  void SetTab(int tab, const char* pref, const char* area, const char* name) {
    char nn[3];
    snprintf(nn, sizeof nn, "%02d", tab);
    folder->Ini("SHISU_TAB", (std::string("Combo1Index") + nn).c_str(), pref);
    folder->Ini("SHISU_TAB", (std::string("Combo1Value") + nn).c_str(), pref);
    folder->Ini("SHISU_TAB", (std::string("Combo2Index") + nn).c_str(), area);
    folder->Ini("SHISU_TAB", (std::string("Combo2Value") + nn).c_str(), name);
  }
  // The user clicks inner tab `tab`.
  void ChooseTab(int tab) {
    page->Tabs().SetCurSel(tab);
    NMHDR hdr{page->Tabs().m_hWnd, (UINT_PTR)CCategoryPageDlg::IDC_PAGE_TAB, (UINT)TCN_SELCHANGE};
    page->SendMessage(WM_NOTIFY, CCategoryPageDlg::IDC_PAGE_TAB, (LPARAM)&hdr);
  }
};

const std::vector<std::string> kFixtureRows = {
    "00|8日(金)|80|30|強い5|60",   "01|9日(土)|50|70|中程度3|-", "02|10(日)|70|10|弱い2|90",
    "03|11(月)|60|20|中程度4|10", "04|12(火)|-|80|強い6|30",    "05|13(水)|40|40|弱い1|50",
    "06|14(木)|30|50|中程度3|70", "07|15(金)|90|-|-|20"};

TEST_F(ShisuTabTest, FetchShowsItsProgressThenTheForecast) {
  RecordingPage& p = Open();
  // No cache yet: nothing to export or mail; the combos show the tab's area.
  EXPECT_FALSE(p.Enabled(CShisuTabDlg::IDC_CSV));
  EXPECT_FALSE(p.Enabled(CShisuTabDlg::IDC_MAIL));
  EXPECT_EQ(p.List().GetItemCount(), 0);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_PREF).GetCount(), 2);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_PREF).GetCurSel(), 1);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_AREA).GetCount(), 2);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_AREA).GetCurSel(), 0);
  EXPECT_EQ(p.TabTitle(0), CString("東京"));

  Click(CCategoryPageDlg::IDC_GET_LATEST);

  ASSERT_EQ(server.RequestCount(), 4u);
  EXPECT_EQ(server.Requests()[0].target, "http://shisu.test/weather/jp/expo/clothdried/13/4410/");
  ASSERT_FALSE(p.seen.empty());
  // Every notice names the request and the area; both buttons are busy.
  const std::string served = kvtest::EncodePage(ReadBytes(pagestest::FixtureDir("shisu") + "starry-4410.html"),
                                                kvtest::PageEncoding::EucJp);
  const CString size = CCategoryPageDlg::Thousands((long long)served.size());
  CString last;
  for (const auto& s : p.seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    EXPECT_EQ(s.allButton, CString("WEB通信中"));
    if (s.code <= 100 || s.code == 999) {
      EXPECT_EQ(s.area, CString("[東京]"));
    }
    if (s.code <= 100) last = s.date;
  }
  EXPECT_EQ(last, CString("[ 4 / 4 ]  100% 済み..  ") + size + " / " + size + " byte");

  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.Text(CShisuTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(p.Rows(), kFixtureRows);
  EXPECT_EQ(p.List().GetItemData(7), (DWORD_PTR)7);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_ANNOUNCE_LABEL), CString("[ 4月8日 11時00分 ] 発表"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL).Left(16), CString("データ取得日時　"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_TRUE(p.Enabled(CShisuTabDlg::IDC_CSV));
  EXPECT_TRUE(p.Enabled(CShisuTabDlg::IDC_MAIL));
  EXPECT_EQ(ReadBytes(*folder / "Shisu1.00.cache"), Expected("Shisu1.00.cache"));
}

TEST_F(ShisuTabTest, FailedFetchShowsTheErrorAndKeepsTheForecast) {
  WriteBytes(*folder / "Shisu1.00.cache", Expected("Shisu1.00.cache"));
  RecordingPage& p = Open();
  ASSERT_EQ(p.List().GetItemCount(), 8);
  server.SetFault("*", "/weather/jp/expo/uv/13/4410/", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].kind, ModalKind::MessageBox);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(p.Rows(), kFixtureRows);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.Text(CShisuTabDlg::IDC_GET_ALL), CString("一括取得"));
}

// Fetch-all runs the tabs in order and stops at the first that fails: the
// tabs after it keep their caches and the page is not rebuilt.
TEST_F(ShisuTabTest, FetchAllStopsAtTheFirstFailingTab) {
  folder->Ini("SHISU_TAB", "TabCount", "3");
  SetTab(1, "1", "1", "八丈島");  // no pages for it on the server
  SetTab(2, "1", "0", "東京");
  const std::string old = "1日(月),10,10,弱い1,10\r\n";
  WriteBytes(*folder / "Shisu1.00.cache", old);
  WriteBytes(*folder / "Shisu1.02.cache", old);
  RecordingPage& p = Open();
  ASSERT_EQ(p.Tabs().GetItemCount(), 3);
  EXPECT_EQ(p.TabTitle(1), CString("八丈島"));
  ModalRecorder boxes;
  Click(CShisuTabDlg::IDC_GET_ALL);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  // Tab 0 was fetched, tab 2 never asked for.
  EXPECT_EQ(ReadBytes(*folder / "Shisu1.00.cache"), Expected("Shisu1.00.cache"));
  EXPECT_EQ(ReadBytes(*folder / "Shisu1.02.cache"), old);
  ASSERT_EQ(server.RequestCount(), 5u);
  EXPECT_EQ(server.Requests()[4].target, "http://shisu.test/weather/jp/expo/clothdried/13/4430/");
  EXPECT_EQ(p.Rows(), (std::vector<std::string>{"00|1日(月)|10|10|弱い1|10"}));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(p.Text(CShisuTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  // The area label names the tab that failed.
  ASSERT_FALSE(p.seen.empty());
  EXPECT_EQ(p.seen.back().area, CString("[八丈島]"));
}

TEST_F(ShisuTabTest, FetchAllRebuildsOnceAfterTheLastTab) {
  folder->Ini("SHISU_TAB", "TabCount", "2");
  SetTab(1, "1", "0", "東京");
  RecordingPage& p = Open();
  ModalRecorder boxes;
  Click(CShisuTabDlg::IDC_GET_ALL);
  EXPECT_TRUE(boxes.requests.empty());
  EXPECT_EQ(server.RequestCount(), 8u);
  EXPECT_EQ(ReadBytes(*folder / "Shisu1.01.cache"), Expected("Shisu1.00.cache"));
  EXPECT_EQ(p.Rows(), kFixtureRows);
  EXPECT_EQ(p.Text(CShisuTabDlg::IDC_GET_ALL), CString("一括取得"));
}

// Rows: the row number and its icon by the clothes-drying value; a line
// that runs out of commas keeps the columns it reached (a field counts when
// a comma ends it, the last one excepted) and gives its number to the next
// line; empty lines make no row.
TEST_F(ShisuTabTest, RowsAndDryingIcons) {
  WriteBytes(*folder / "Shisu1.00.cache",
             "a,75,1,2,3\r\n"
             "b,30,1,2,3\r\n"
             "\r\n"
             "c,29,1,2,3\r\n"
             "d,-,1,2,3\r\n"
             "e,101,1,2,3\r\n"
             "f,100,1,2\r\n"
             "g,70,1,2,3,4\r\n"
             "h,69,1,2,3\r\n"
             "i,0,1,2,3\r\n"
             "j,,1,2,3\r\n"
             "k\r\n");
  RecordingPage& p = Open();
  struct Row {
    const char* text;
    int icon;
  } rows[] = {
      {"00|a|75|1|2|3", CShisuTabDlg::kIconCircle},   {"01|b|30|1|2|3", CShisuTabDlg::kIconTriangle},
      {"02|c|29|1|2|3", CShisuTabDlg::kIconCross},    {"03|d|-|1|2|3", CShisuTabDlg::kIconNone},
      {"04|e|101|1|2|3", CShisuTabDlg::kIconNone},    {"05|f|100|1||", CShisuTabDlg::kIconCircle},
      {"05|g|70|1|2|3,4", CShisuTabDlg::kIconCircle}, {"06|h|69|1|2|3", CShisuTabDlg::kIconTriangle},
      {"07|i|0|1|2|3", CShisuTabDlg::kIconCross},     {"08|j||1|2|3", CShisuTabDlg::kIconNone},
      {"09|||||", CShisuTabDlg::kIconNone},
  };
  ASSERT_EQ(p.List().GetItemCount(), (int)std::size(rows));
  for (int r = 0; r < (int)std::size(rows); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(p.Row(r), rows[r].text);
    EXPECT_EQ(p.Image(r), rows[r].icon);
  }
  EXPECT_EQ(p.Icons().GetImageCount(), 4);
}

TEST(ShisuIcons, DryingValues) {
  struct Case {
    const char* value;
    int icon;
  } cases[] = {{"100", 1}, {"70", 1}, {"69", 2}, {"30", 2}, {"29", 3}, {"0", 3}, {" 75", 1},
               {"-", 0},   {"-5", 0}, {"101", 0}, {"", 0},  {"abc", 0}, {"9999999999999", 0}};
  for (const Case& c : cases) EXPECT_EQ(CShisuTabDlg::IconOfDrying(c.value), c.icon) << c.value;
}

// Choosing a prefecture stores it with its first area and renames the tab;
// choosing an area stores that; the list is left as it is.
TEST_F(ShisuTabTest, PrefectureAndAreaChoicesAreStored) {
  folder->Ini("SHISU_TAB", "TabCount", "3");
  SetTab(1, "1", "1", "八丈島");
  SetTab(2, "0", "1", "札幌");
  WriteBytes(*folder / "Shisu1.01.cache", Expected("Shisu1.00.cache"));
  RecordingPage& p = Open();
  ASSERT_EQ(p.Tabs().GetItemCount(), 3);
  EXPECT_EQ(p.TabTitle(0), CString("東京"));
  EXPECT_EQ(p.TabTitle(1), CString("八丈島"));
  EXPECT_EQ(p.TabTitle(2), CString("札幌"));

  ChooseTab(1);
  EXPECT_EQ(p.GetCurrentTab(), 1);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_AREA).GetCurSel(), 1);
  EXPECT_EQ(p.List().GetItemCount(), 8);

  // A new choice is stored for the next fetch; the tab keeps naming the
  // area whose forecast it shows.
  Choose(CShisuTabDlg::IDC_PREF, 0);
  EXPECT_EQ(folder->ReadIni("SHISU_TAB", "Combo1Index01"), "0");
  EXPECT_EQ(folder->ReadIni("SHISU_TAB", "Combo1Value01"), "0");
  EXPECT_EQ(folder->ReadIni("SHISU_TAB", "Combo2Index01"), "0");
  EXPECT_EQ(folder->ReadIni("SHISU_TAB", "Combo2Value01"), "稚内");
  EXPECT_EQ(p.TabTitle(1), CString("八丈島"));
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_AREA).GetCurSel(), 0);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_AREA).GetCount(), 2);
  EXPECT_EQ(p.List().GetItemCount(), 8);

  Choose(CShisuTabDlg::IDC_AREA, 1);
  EXPECT_EQ(folder->ReadIni("SHISU_TAB", "Combo2Index01"), "1");
  EXPECT_EQ(folder->ReadIni("SHISU_TAB", "Combo2Value01"), "札幌");
  EXPECT_EQ(p.TabTitle(1), CString("八丈島"));
  // The other tabs keep theirs.
  EXPECT_EQ(folder->ReadIni("SHISU_TAB", "Combo2Value00"), "東京");
  EXPECT_EQ(p.TabTitle(0), CString("東京"));

  // Back on tab 0, its own area and its (missing) cache.
  ChooseTab(0);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_PREF).GetCurSel(), 1);
  EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_AREA).GetCurSel(), 0);
  EXPECT_EQ(p.List().GetItemCount(), 0);
  EXPECT_FALSE(p.Enabled(CShisuTabDlg::IDC_CSV));
}

// TabCount lowered while the page runs (the settings dialog writes it; the
// page keeps its tabs until the next start): every tab clicked shows its
// own cache, exports it under its own area, fetches its own area and stores
// its own keys.
TEST_F(ShisuTabTest, LoweredTabCountLeavesEveryBuiltTabItsOwn) {
  folder->Ini("SHISU_TAB", "TabCount", "3");
  SetTab(1, "0", "0", "稚内");
  SetTab(2, "0", "1", "札幌");
  const char* const names[3] = {"東京都,東京", "北海道,稚内", "北海道,札幌"};
  const char* const pages[3] = {"/weather/jp/expo/clothdried/13/4410/", "/weather/jp/expo/clothdried/1/1100",
                                "/weather/jp/expo/clothdried/1/1400/"};
  const char* const prefs[3] = {"1", "0", "0"};
  for (int t = 0; t < 3; ++t)
    WriteBytes(*folder / FormatString("Shisu1.%02d.cache", t).str(), FormatString("%d日,10,20,弱い1,30\r\n", t).str());
  RecordingPage& p = Open();
  folder->Ini("SHISU_TAB", "TabCount", "1");
  ASSERT_EQ(p.Tabs().GetItemCount(), 3);
  for (int t : {2, 1, 0}) {
    SCOPED_TRACE(t);
    ChooseTab(t);
    EXPECT_EQ(p.GetCurrentTab(), t);
    ASSERT_EQ(p.List().GetItemCount(), 1);
    EXPECT_EQ(p.List().GetItemText(0, 1), FormatString("%d日", t));
    {
      ModalRecorder csv;  // the CSV dialog is cancelled; the file is written first
      Click(CShisuTabDlg::IDC_CSV);
    }
    const std::string csv = ReadBytes(*folder / "Shisu.csv");
    EXPECT_EQ(csv.rfind(std::string(names[t]) + "\r\n", 0), 0u) << csv;
    EXPECT_NE(csv.find(FormatString("%d日,10", t).str()), std::string::npos);
    server.ClearRequests();
    {
      ModalRecorder boxes;
      Click(CCategoryPageDlg::IDC_GET_LATEST);
    }
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests()[0].path, pages[t]);
    const char* otherPref = t == 0 ? "0" : "1";
    Choose(CShisuTabDlg::IDC_PREF, std::atoi(otherPref));
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(folder->ReadIni("SHISU_TAB", FormatString("Combo1Index%02d", other)), other == t ? otherPref : prefs[other]);
    folder->Ini("SHISU_TAB", FormatString("Combo1Index%02d", t), prefs[t]);
  }
}

// Missing area lists leave the combos empty, and nothing is reported; an
// area name with a comma stays whole.
TEST_F(ShisuTabTest, AreaLists) {
  std::filesystem::remove(*folder / "ShisuDlg1.cache");
  {
    ModalRecorder boxes;
    RecordingPage& p = Open();
    EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_PREF).GetCount(), 0);
    EXPECT_EQ(p.Combo(CShisuTabDlg::IDC_AREA).GetCount(), 0);
    EXPECT_TRUE(boxes.requests.empty());
  }
  WriteBytes(*folder / "ShisuDlg1.cache", "0,北海道,/a/\r\nno comma\r\n1,東京都,/b/\r\n1,\r\n");
  WriteBytes(*folder / "ShisuDlg2.cache", "1,0,伊豆,大島,/c/\r\n11,0,別の県,/d/\r\n1,1,三宅島\r\n");
  RecordingPage& p = Open();
  CComboBox& prefs = p.Combo(CShisuTabDlg::IDC_PREF);
  ASSERT_EQ(prefs.GetCount(), 3);
  CString text;
  prefs.GetLBText(2, text);
  EXPECT_EQ(text, CString(""));
  CComboBox& areas = p.Combo(CShisuTabDlg::IDC_AREA);
  ASSERT_EQ(areas.GetCount(), 2);
  areas.GetLBText(0, text);
  EXPECT_EQ(text, CString("伊豆,大島"));
  areas.GetLBText(1, text);
  EXPECT_EQ(text, CString("三宅島"));
}

// A cache that exists but cannot be read: the file error, no rows, and no
// export or mail.
TEST_F(ShisuTabTest, UnreadableCacheShowsTheFileError) {
  std::filesystem::create_directory(*folder / "Shisu1.00.cache");
  ModalRecorder boxes;
  RecordingPage& p = Open();
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_FALSE(p.RebuildFromCache());
  EXPECT_FALSE(p.Enabled(CShisuTabDlg::IDC_CSV));
  EXPECT_FALSE(p.Enabled(CShisuTabDlg::IDC_MAIL));
}

TEST_F(ShisuTabTest, StoredLabels) {
  WriteBytes(*folder / "Shisu1.00.cache", Expected("Shisu1.00.cache"));
  folder->Ini("SHISU_TAB", "AnnounceDatetime00", "4月8日 11時00分");
  folder->Ini("SHISU_TAB", "LastUpdate00", "20110408073006");
  RecordingPage& p = Open();
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_ANNOUNCE_LABEL), CString("[ 4月8日 11時00分 ] 発表"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:30"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  folder->Ini("SHISU_TAB", "AnnounceDatetime00", "");
  folder->Ini("SHISU_TAB", "LastUpdate00", "");
  p.RebuildFromCache();
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_ANNOUNCE_LABEL), CString(""));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(""));
}

TEST_F(ShisuTabTest, ProgressForms) {
  RecordingPage& p = Open();
  p.SendMessage(UM_SHISU_STEP, 2, 4);
  p.SendMessage(UM_SHISU_PROGRESS, 999, 1234567);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("[ 2 / 4 ] 1,234,567 byte 受信済み.."));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_AREA_LABEL), CString("[東京]"));
  p.SendMessage(UM_SHISU_PROGRESS, 0, 2000);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("[ 2 / 4 ]  0% 済み..  0 / 2,000 byte"));
  p.SendMessage(UM_SHISU_PROGRESS, 50, 2000);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("[ 2 / 4 ]  50% 済み..  1,000 / 2,000 byte"));
  p.SendMessage(UM_SHISU_PROGRESS, 500, 2000);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("[ 2 / 4 ]  50% 済み..  1,000 / 2,000 byte"));
}

// Answers the CSV dialog with Cancel after recording the file it was given.
struct CsvSeen {
  CString source;
  std::string written;
  int dialogs = 0;
};

TEST_F(ShisuTabTest, CsvByteForByte) {
  WriteBytes(*folder / "Shisu1.00.cache", "8日(金),80,30,強い5,60\r\n\r\n9日(土),50,70,中程度3,-\r\n");
  Open();
  CsvSeen seen;
  ModalRecorder modal([&](ModalRequest& r) {
    if (auto* dlg = dynamic_cast<CCsvOutputDlg*>(r.dialog)) {
      ++seen.dialogs;
      seen.source = dlg->m_strSourcePath;
      seen.written = ReadBytes(dlg->m_strSourcePath.str());
      dlg->EndDialog(IDCANCEL);
    }
    r.result = IDCANCEL;
  });
  Click(CShisuTabDlg::IDC_CSV);
  ASSERT_EQ(seen.dialogs, 1);
  EXPECT_EQ(seen.source, CString((*folder / "Shisu.csv").c_str()));
  EXPECT_EQ(seen.written,
            "東京都,東京\r\n"
            "日付,洗濯日和（％）,傘必要（％）,紫外線指数,星空見れる（％）\r\n"
            "8日(金),80,30,強い5,60\r\n"
            "\r\n"
            "9日(土),50,70,中程度3,-\r\n");
}

// The cache went away after it was shown: the file error, no dialog, and
// the previous CSV file stays.
TEST_F(ShisuTabTest, CsvOfAMissingCacheShowsTheFileError) {
  WriteBytes(*folder / "Shisu1.00.cache", Expected("Shisu1.00.cache"));
  Open();
  std::filesystem::remove(*folder / "Shisu1.00.cache");
  WriteBytes(*folder / "Shisu.csv", "earlier export\r\n");
  ModalRecorder modal;
  Click(CShisuTabDlg::IDC_CSV);
  ASSERT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(modal.requests[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(modal.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(ReadBytes(*folder / "Shisu.csv"), "earlier export\r\n");
}

TEST_F(ShisuTabTest, MailNamesThePrefectureAndArea) {
  folder->Ini("SHISU_TAB", "TabCount", "2");
  SetTab(1, "0", "1", "札幌");
  WriteBytes(*folder / "Shisu1.01.cache", Expected("Shisu1.00.cache"));
  RecordingPage& p = Open();
  ChooseTab(1);
  int category = 0, tab = -1;
  CString title;
  ModalRecorder modal([&](ModalRequest& r) {
    if (auto* dlg = dynamic_cast<CMailSendDlg*>(r.dialog)) {
      category = dlg->m_nCategory;
      tab = dlg->m_nTabIndex;
      title = dlg->m_strTitle;
      dlg->EndDialog(IDCANCEL);
    }
    r.result = IDCANCEL;
  });
  Click(CShisuTabDlg::IDC_MAIL);
  ASSERT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(category, 8);
  EXPECT_EQ(tab, 1);
  EXPECT_EQ(title, CString("北海道 札幌 の予報\n"));
  (void)p;
}

// Drags the right edge of a list's column by dx pixels with the mouse.
void DragDivider(CListCtrl& list, int col, int dx) {
  QHeaderView* header = list.Widget()->header();
  QWidget* vp = header->viewport();
  int edge = header->sectionViewportPosition(col) + list.GetColumnWidth(col) - 1;
  QPoint at(edge, vp->height() / 2);
  auto send = [vp](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
    QMouseEvent ev(type, QPointF(pos), vp->mapToGlobal(QPointF(pos)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(vp, &ev);
  };
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step) send(QEvent::MouseMove, at + QPoint(dx * step / 4, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at + QPoint(dx, 0), Qt::NoButton);
}

TEST_F(ShisuTabTest, ColumnWidthsAreKeptWithTheIconColumnAt20) {
  RecordingPage& p = Open();
  std::vector<int> shown;
  for (int c = 0; c < CShisuTabDlg::kColumns; ++c) shown.push_back(p.List().GetColumnWidth(c));
  EXPECT_EQ(shown, (std::vector<int>{20, 120, 120, 120, 120, 120}));
  DragDivider(p.List(), 0, 20);
  DragDivider(p.List(), 3, -40);
  EXPECT_EQ(p.List().GetColumnWidth(0), 40);
  std::vector<std::string> stored;
  for (int c = 0; c < CShisuTabDlg::kColumns; ++c) {
    char key[32];
    snprintf(key, sizeof key, "List1ColumnWidth%02d", c);
    stored.push_back(folder->ReadIni("SHISU_TAB", key));
  }
  EXPECT_EQ(stored, (std::vector<std::string>{"20", "120", "120", "80", "120", "120"}));
}

TEST_F(ShisuTabTest, OddRowsAreStriped) {
  WriteBytes(*folder / "Shisu1.00.cache", Expected("Shisu1.00.cache"));
  RecordingPage& p = Open();
  QImage shot = pagestest::Shot(p.List().GetWidget());
  const COLORREF lavender = CCyosekiStripes::kOddRowBack, white = GetSysColor(COLOR_WINDOW);
  for (int row = 0; row < 8; ++row) {
    RECT r;
    ASSERT_TRUE(p.List().GetSubItemRect(row, 3, LVIR_BOUNDS, r));
    EXPECT_EQ(PixelOf(shot, r.right - 4, r.top + 3), row % 2 ? lavender : white) << "row " << row;
  }
}

TEST_F(ShisuTabTest, LayoutWaitsForTheFirstActivation) {
  RecordingPage& p = Open();
  auto rect = [&](int id) {
    RECT r;
    p.GetDlgItem(id)->GetWindowRect(&r);
    p.ScreenToClient(&r);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  const auto list = rect(CShisuTabDlg::IDC_LIST), all = rect(CShisuTabDlg::IDC_GET_ALL);
  const auto fetch = rect(CCategoryPageDlg::IDC_GET_LATEST);
  // The template's places (1 dialog unit = 1.5 px).
  EXPECT_EQ(list, (std::vector<LONG>{24, 135, 561, 257}));
  EXPECT_EQ(all[0], 497);
  p.MoveWindow(0, 0, 700, 600);
  EXPECT_EQ(rect(CShisuTabDlg::IDC_LIST), list);
  EXPECT_EQ(rect(CShisuTabDlg::IDC_GET_ALL), all);

  p.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  p.MoveWindow(0, 0, 701, 601);
  EXPECT_EQ(rect(CCategoryPageDlg::IDC_PAGE_TAB), (std::vector<LONG>{12, 12, 701 - 24, 601 - 12}));
  EXPECT_EQ(rect(CShisuTabDlg::IDC_GET_ALL), (std::vector<LONG>{701 - 112, 48, all[2], all[3]}));
  EXPECT_EQ(rect(CShisuTabDlg::IDC_MAIL), (std::vector<LONG>{701 - 112, 74, all[2], all[3]}));
  EXPECT_EQ(rect(CShisuTabDlg::IDC_CSV), (std::vector<LONG>{701 - 112, 100, all[2], all[3]}));
  EXPECT_EQ(rect(CShisuTabDlg::IDC_LIST), (std::vector<LONG>{24, 135, 701 - 48, 601 - 305}));
  EXPECT_EQ(rect(CCategoryPageDlg::IDC_GET_LATEST), fetch);
}

// The page as the main window shows it, with its controls drawn; saved as a
// picture when KV_PAGES_SCREENSHOT_SHISU names a file.
TEST_F(ShisuTabTest, Screenshot) {
  folder->Ini("SHISU_TAB", "TabCount", "2");
  SetTab(1, "0", "1", "札幌");
  WriteBytes(*folder / "Shisu1.00.cache", Expected("Shisu1.00.cache"));
  folder->Ini("SHISU_TAB", "AnnounceDatetime00", "4月8日 11時00分");
  folder->Ini("SHISU_TAB", "LastUpdate00", "20110408073006");
  g_bActivated = 1;
  RecordingPage& p = Open();
  host->Dialog().MoveWindow(0, 0, 760, 660);
  p.MoveWindow(0, 0, 724, 620);
  QImage shot = pagestest::Shot(p.GetWidget());
  EXPECT_EQ(shot.size(), QSize(724, 620));
  pagestest::ExpectDrawn(shot, p, {CCategoryPageDlg::IDC_DATE_LABEL, CCategoryPageDlg::IDC_GET_LATEST, CShisuTabDlg::IDC_PREF, CShisuTabDlg::IDC_AREA, CShisuTabDlg::IDC_LIST});
  pagestest::SaveShotWhenAsked(shot, "KV_PAGES_SCREENSHOT_SHISU");
}

}  // namespace
