// The pinpoint forecast page on a host window: the fetch from the fixture
// data server with its progress, a failed fetch, the lists and their icons
// from the caches, the cascading place choice and the tabs, the CSV
// hand-over, the mail dialog, the striped rows and the layout.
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
#include "CFileDialog.h"
#include "CListCtrlWidget.h"
#include "CMailSendDlg.h"
#include "CPinpointTabDlg.h"
#include "CTabCtrl.h"
#include "CTabCtrlWidget.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "PageTest.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;
using pagestest::CsvAnswer;
using pagestest::ModalRecorder;
using pagestest::PixelOf;
using pagestest::ReadBytes;
using pagestest::WriteBytes;

const char* const kHost = "www.pinpoint.test";

std::string Expected(const std::string& name) { return ReadBytes(pagestest::FixtureDir("pinpoint") + "expected/" + name); }

std::string Nn(const char* key, int tab) {
  char buf[64];
  snprintf(buf, sizeof buf, "%s%02d", key, tab);
  return buf;
}

// The page, recording what it shows at every progress message.
class RecordingPage : public pagestest::Shows<CPinpointTabDlg> {
 public:
  struct Seen {
    CString date, area, button, allButton;
  };
  std::vector<Seen> seen;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CPinpointTabDlg::WindowProc(message, wParam, lParam);
    if (message == UM_PINPOINT_PROGRESS && wParam <= 100)
      seen.push_back({Text(IDC_DATE_LABEL), Text(IDC_AREA_LABEL), Text(IDC_GET_LATEST), Text(IDC_GET_ALL)});
    return r;
  }
  std::string ComboText(int id) {
    CString t;
    if (Combo(id).GetCurSel() >= 0) Combo(id).GetLBText(Combo(id).GetCurSel(), t);
    return t.str();
  }
  // Every column of a row, joined by "|".
  static std::string Row(CListCtrl& list, int row, int columns) { return Cells(list, row, 0, columns - 1); }
};

struct PinpointTabTest : pagestest::PageTestOf<RecordingPage> {
  PinpointTabTest() : PageTestOf("pinpoint", {"PinpointTabAddress"}, kHost) {}
  void SetUp() override {
    PageTestOf::SetUp();
    for (const char* list : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
      WriteBytes(*folder / list, Expected(list));
  }
  void PutCaches(int tab) {
    WriteBytes(*folder / ("Pinpoint1." + Nn("", tab) + ".cache"), Expected("Pinpoint1.cache"));
    WriteBytes(*folder / ("Pinpoint2." + Nn("", tab) + ".cache"), Expected("Pinpoint2.cache"));
  }
  void ClickTab(int i) {
    CTabCtrlWidget* w = page->Tabs().Widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->ItemRect(i).center());
  }
};

TEST_F(PinpointTabTest, FetchShowsItsProgressThenBothLists) {
  folder->Ini("PINPOINT_TAB", "Combo3Value00", "青梅市");
  RecordingPage& p = Open();
  // The default choice 10, 1, 2 and no caches yet.
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_PREF), "東京都");
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_AREA), "多摩西部");
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_CITY), "青梅市");
  EXPECT_EQ(p.Combo(CPinpointTabDlg::IDC_PREF).GetCount(), 12);
  EXPECT_EQ(p.Combo(CPinpointTabDlg::IDC_AREA).GetCount(), 2);
  EXPECT_EQ(p.Combo(CPinpointTabDlg::IDC_CITY).GetCount(), 3);
  EXPECT_FALSE(p.Enabled(CPinpointTabDlg::IDC_CSV));
  EXPECT_FALSE(p.Enabled(CPinpointTabDlg::IDC_MAIL));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_ANNOUNCE_LABEL), CString(""));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(""));

  Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "http://www.pinpoint.test/weather/jp/13/4420/13205.html");
  ASSERT_FALSE(p.seen.empty());
  for (const auto& s : p.seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    EXPECT_EQ(s.allButton, CString("WEB通信中"));
    EXPECT_EQ(s.area, CString("[青梅市]"));
  }
  // No step prefix on this page.
  EXPECT_EQ(p.seen.back().date.Left(4), CString("100%"));

  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.Text(CPinpointTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_ANNOUNCE_LABEL), CString("[ 4月8日 11時00分 ] 発表"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:30"));
  ASSERT_EQ(p.HourlyList().GetItemCount(), 16);
  ASSERT_EQ(p.WeekList().GetItemCount(), 6);
  EXPECT_EQ(RecordingPage::Row(p.HourlyList(), 0, 9), "00|4月8日(金)|0時|晴れ|8 ℃|60 ％|0 mm|北|2 m");
  EXPECT_EQ(RecordingPage::Row(p.HourlyList(), 15, 9), "15|4月9日(土)|21時|曇り|9 ℃|65 ％|0 mm|西|1 m");
  EXPECT_EQ(RecordingPage::Row(p.WeekList(), 0, 6), "00|4月10日(日)|晴時々曇|18 ℃|9 ℃|20 ％");
  EXPECT_EQ(RecordingPage::Image(p.HourlyList(), 0), CPinpointTabDlg::kIconSun);
  EXPECT_EQ(RecordingPage::Image(p.HourlyList(), 2), CPinpointTabDlg::kIconCloud);
  EXPECT_EQ(RecordingPage::Image(p.WeekList(), 0), CPinpointTabDlg::kIconCloud);  // 晴時々曇
  EXPECT_EQ(RecordingPage::Image(p.WeekList(), 2), CPinpointTabDlg::kIconRainCloud);
  EXPECT_EQ(p.Icons().GetImageCount(), 5);
  EXPECT_TRUE(p.Enabled(CPinpointTabDlg::IDC_CSV));
  EXPECT_TRUE(p.Enabled(CPinpointTabDlg::IDC_MAIL));
}

TEST_F(PinpointTabTest, FailedFetchShowsTheErrorAndKeepsTheLists) {
  PutCaches(0);
  folder->Ini("PINPOINT_TAB", "LastUpdate00", "20110401120000");
  RecordingPage& p = Open();
  ASSERT_EQ(p.HourlyList().GetItemCount(), 16);
  server.SetFault("*", "/weather/jp/13/4420/13205.html", kvtest::Fault::CloseEarly);
  CString allButtonAtBox;
  ModalRecorder boxes([&](ModalRequest& r) {
    allButtonAtBox = p.Text(CPinpointTabDlg::IDC_GET_ALL);
    r.result = IDOK;
  });
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(allButtonAtBox, CString("一括取得"));
  EXPECT_EQ(p.Text(CPinpointTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(p.HourlyList().GetItemCount(), 16);
  EXPECT_EQ(p.WeekList().GetItemCount(), 6);
}

TEST(PinpointIcons, WeatherTextsLastMatchWins) {
  struct Case {
    const char* text;
    int icon;
  } cases[] = {
      {"晴れ", CPinpointTabDlg::kIconSun},        {"曇り", CPinpointTabDlg::kIconCloud},
      {"曇時々晴", CPinpointTabDlg::kIconCloud},  {"晴時々曇", CPinpointTabDlg::kIconCloud},
      {"雨", CPinpointTabDlg::kIconRainCloud},     {"雪か雨", CPinpointTabDlg::kIconRainCloud},
      {"晴一時雪", CPinpointTabDlg::kIconRainCloud}, {"晴のち雨", CPinpointTabDlg::kIconRainCloud},
      {"霧", CPinpointTabDlg::kIconNone},          {"", CPinpointTabDlg::kIconNone},
  };
  for (const Case& c : cases) EXPECT_EQ(CPinpointTabDlg::IconOfWeather(c.text), c.icon) << c.text;
}

// Short lines keep the fields they have, empty lines make no row; a missing
// weekly cache leaves both lists empty and disables export and mail.
TEST_F(PinpointTabTest, LinesCutShortAndMissingCaches) {
  WriteBytes(*folder / "Pinpoint1.00.cache",
             "4月8日(金),0時,雪,8,60,0,北,2\r\n"
             "\r\n"
             "4月8日(金),3時,霧,7\r\n"
             "4月8日(金)\r\n");
  WriteBytes(*folder / "Pinpoint2.00.cache", "4月10日(日),晴,18\r\n");
  RecordingPage& p = Open();
  ASSERT_EQ(p.HourlyList().GetItemCount(), 3);
  EXPECT_EQ(RecordingPage::Row(p.HourlyList(), 0, 9), "00|4月8日(金)|0時|雪|8 ℃|60 ％|0 mm|北|2 m");
  EXPECT_EQ(RecordingPage::Row(p.HourlyList(), 1, 9), "01|4月8日(金)|3時|霧|7 ℃||||");
  EXPECT_EQ(RecordingPage::Row(p.HourlyList(), 2, 9), "02|4月8日(金)|||||||");
  EXPECT_EQ(RecordingPage::Image(p.HourlyList(), 0), CPinpointTabDlg::kIconRainCloud);
  EXPECT_EQ(RecordingPage::Image(p.HourlyList(), 1), CPinpointTabDlg::kIconNone);
  EXPECT_EQ(RecordingPage::Image(p.HourlyList(), 2), CPinpointTabDlg::kIconNone);
  EXPECT_EQ(RecordingPage::Row(p.WeekList(), 0, 6), "00|4月10日(日)|晴|18 ℃||");
  EXPECT_EQ(RecordingPage::Image(p.WeekList(), 0), CPinpointTabDlg::kIconSun);
  EXPECT_TRUE(p.Enabled(CPinpointTabDlg::IDC_CSV));

  std::filesystem::remove(*folder / "Pinpoint2.00.cache");
  folder->Ini("PINPOINT_TAB", "AnnounceDatetime00", "4月8日 11時00分");
  p.ShowFromCache();
  EXPECT_EQ(p.HourlyList().GetItemCount(), 0);
  EXPECT_EQ(p.WeekList().GetItemCount(), 0);
  EXPECT_FALSE(p.Enabled(CPinpointTabDlg::IDC_CSV));
  EXPECT_FALSE(p.Enabled(CPinpointTabDlg::IDC_MAIL));
  // The stamps of the tab are shown whatever the caches.
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_ANNOUNCE_LABEL), CString("[ 4月8日 11時00分 ] 発表"));
}

// A cache that exists but cannot be read: its error, the other list as far
// as it was read, and nothing to export.
TEST_F(PinpointTabTest, UnreadableCacheShowsTheFileError) {
  PutCaches(0);
  std::filesystem::remove(*folder / "Pinpoint2.00.cache");
  std::filesystem::create_directory(*folder / "Pinpoint2.00.cache");
  ModalRecorder boxes;
  RecordingPage& p = Open();
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(p.HourlyList().GetItemCount(), 16);
  EXPECT_EQ(p.WeekList().GetItemCount(), 0);
  EXPECT_FALSE(p.Enabled(CPinpointTabDlg::IDC_CSV));
  EXPECT_FALSE(p.Enabled(CPinpointTabDlg::IDC_MAIL));
}

// Prefecture, area and city choices cascade, are written at once and relabel
// the tab; the lists wait for the next fetch. Another tab brings back its
// own choice and caches; a tab without a stored city name has no label.
TEST_F(PinpointTabTest, PlaceChoicesAndTabs) {
  folder->Ini("PINPOINT_TAB", "TabCount", "2");
  folder->Ini("PINPOINT_TAB", "Combo3Value00", "青梅市");
  folder->Ini("PINPOINT_TAB", "Combo1Index01", "0");
  folder->Ini("PINPOINT_TAB", "Combo2Index01", "1");
  folder->Ini("PINPOINT_TAB", "Combo3Index01", "0");
  PutCaches(0);
  RecordingPage& p = Open();
  EXPECT_EQ(p.TabTitle(0), "青梅市");
  EXPECT_EQ(p.TabTitle(1), "");

  Choose(CPinpointTabDlg::IDC_PREF, 0);  // 北海道
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_AREA), "道北");
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_CITY), "稚内市");
  const std::pair<const char*, const char*> keys[] = {{"Combo1Index00", "0"}, {"Combo1Value00", "0"},
                                                      {"Combo2Index00", "0"}, {"Combo2Value00", "0"},
                                                      {"Combo3Index00", "0"}, {"Combo3Value00", "稚内市"}};
  for (const auto& k : keys) EXPECT_EQ(folder->ReadIni("PINPOINT_TAB", k.first), k.second) << k.first;
  // The choice waits for the next fetch: the tab names the city it shows.
  EXPECT_EQ(p.TabTitle(0), "青梅市");
  EXPECT_EQ(p.HourlyList().GetItemCount(), 16);
  EXPECT_EQ(server.RequestCount(), 0u);

  Choose(CPinpointTabDlg::IDC_AREA, 1);  // 道央
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_CITY), "札幌市");
  EXPECT_EQ(folder->ReadIni("PINPOINT_TAB", "Combo2Index00"), "1");
  EXPECT_EQ(folder->ReadIni("PINPOINT_TAB", "Combo2Value00"), "1");
  EXPECT_EQ(folder->ReadIni("PINPOINT_TAB", "Combo3Value00"), "札幌市");
  EXPECT_EQ(p.TabTitle(0), "青梅市");

  Choose(CPinpointTabDlg::IDC_PREF, 10);  // 東京都
  Choose(CPinpointTabDlg::IDC_AREA, 1);   // 多摩西部
  Choose(CPinpointTabDlg::IDC_CITY, 1);   // 立川市
  EXPECT_EQ(folder->ReadIni("PINPOINT_TAB", "Combo3Index00"), "1");
  EXPECT_EQ(folder->ReadIni("PINPOINT_TAB", "Combo3Value00"), "立川市");
  EXPECT_EQ(p.TabTitle(0), "青梅市");

  ClickTab(1);
  EXPECT_EQ(p.GetCurrentTab(), 1);
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_PREF), "北海道");
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_AREA), "道央");
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_CITY), "札幌市");
  EXPECT_EQ(p.HourlyList().GetItemCount(), 0);
  EXPECT_FALSE(p.Enabled(CPinpointTabDlg::IDC_CSV));
  ClickTab(0);
  EXPECT_EQ(p.ComboText(CPinpointTabDlg::IDC_CITY), "立川市");
  EXPECT_EQ(p.HourlyList().GetItemCount(), 16);
}

// TabCount lowered while the page runs (the settings dialog writes it; the
// page keeps its tabs until the next start): every tab clicked shows its
// own caches, exports them under its own place, fetches its own city and
// stores its own keys.
TEST_F(PinpointTabTest, LoweredTabCountLeavesEveryBuiltTabItsOwn) {
  folder->Ini("PINPOINT_TAB", "TabCount", "3");
  struct Tab {
    const char *pref, *area, *city, *names, *path;
  } tabs[3] = {{"10", "1", "2", "東京都,多摩西部,青梅市", "/weather/jp/13/4420/13205.html"},
               {"0", "0", "0", "北海道,道北,稚内市", "/weather/jp/1/1100/1214.html"},
               {"0", "1", "0", "北海道,道央,札幌市", "/weather/jp/1/1400/1100.html"}};
  for (int t = 0; t < 3; ++t) {
    const char* values[3] = {tabs[t].pref, tabs[t].area, tabs[t].city};
    for (int n = 1; n <= 3; ++n) folder->Ini("PINPOINT_TAB", FormatString("Combo%dIndex%02d", n, t), values[n - 1]);
    WriteBytes(*folder / ("Pinpoint1." + Nn("", t) + ".cache"), FormatString("日%d,0時,晴,1,2,3,北,4\r\n", t).str());
    WriteBytes(*folder / ("Pinpoint2." + Nn("", t) + ".cache"), "10日,晴,1,2,3\r\n");
  }
  RecordingPage& p = Open();
  folder->Ini("PINPOINT_TAB", "TabCount", "1");
  ASSERT_EQ(p.Tabs().GetItemCount(), 3);
  for (int t : {2, 1, 0}) {
    SCOPED_TRACE(t);
    ClickTab(t);
    EXPECT_EQ(p.GetCurrentTab(), t);
    ASSERT_EQ(p.HourlyList().GetItemCount(), 1);
    EXPECT_EQ(p.HourlyList().GetItemText(0, 1), FormatString("日%d", t));
    {
      ModalRecorder csv;  // the CSV dialog is cancelled; the file is written first
      Click(CPinpointTabDlg::IDC_CSV);
    }
    const std::string csv = ReadBytes(*folder / "Pinpoint.csv");
    EXPECT_EQ(csv.rfind(std::string(tabs[t].names) + "\r\n", 0), 0u) << csv;
    EXPECT_NE(csv.find(FormatString("日%d,0時", t).str()), std::string::npos);
    server.ClearRequests();
    {
      ModalRecorder boxes;
      Click(CCategoryPageDlg::IDC_GET_LATEST);
    }
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests()[0].path, tabs[t].path);
    const char* otherPref = t == 0 ? "0" : "10";
    Choose(CPinpointTabDlg::IDC_PREF, std::atoi(otherPref));
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(folder->ReadIni("PINPOINT_TAB", FormatString("Combo1Index%02d", other)), other == t ? otherPref : tabs[other].pref);
    folder->Ini("PINPOINT_TAB", FormatString("Combo1Index%02d", t), tabs[t].pref);
  }
}

// Without place lists the combos are empty and the tabs keep their names.
TEST_F(PinpointTabTest, MissingPlaceLists) {
  for (const char* list : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
    std::filesystem::remove(*folder / list);
  folder->Ini("PINPOINT_TAB", "Combo3Value00", "青梅市");
  RecordingPage& p = Open();
  EXPECT_EQ(p.Combo(CPinpointTabDlg::IDC_PREF).GetCount(), 0);
  EXPECT_EQ(p.Combo(CPinpointTabDlg::IDC_AREA).GetCount(), 0);
  EXPECT_EQ(p.Combo(CPinpointTabDlg::IDC_CITY).GetCount(), 0);
  EXPECT_EQ(p.TabTitle(0), "青梅市");
}

TEST_F(PinpointTabTest, GetAllFetchesEveryTab) {
  folder->Ini("PINPOINT_TAB", "TabCount", "2");
  folder->Ini("PINPOINT_TAB", "Combo3Value01", "立川市");
  folder->Ini("PINPOINT_TAB", "Combo3Index01", "1");
  RecordingPage& p = Open();
  ModalRecorder boxes;
  Click(CPinpointTabDlg::IDC_GET_ALL);
  EXPECT_TRUE(boxes.requests.empty());
  ASSERT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(server.Requests()[1].target, "http://www.pinpoint.test/weather/jp/13/4420/13202.html");
  EXPECT_EQ(p.seen.back().area, CString("[立川市]"));
  EXPECT_TRUE(pagestest::Exists(*folder / "Pinpoint1.01.cache"));
  EXPECT_EQ(p.Text(CPinpointTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(p.HourlyList().GetItemCount(), 16);
}

// The CSV comes from the caches, headed by the names of the place whose
// forecast they hold: a choice changed after the fetch does not head it.
TEST_F(PinpointTabTest, CsvByteForByteHeadedByThePlaceOfItsData) {
  PutCaches(0);
  Open();
  Choose(CPinpointTabDlg::IDC_PREF, 0);  // 北海道 道北 稚内市
  std::filesystem::create_directory(*folder / "export");
  CsvAnswer answer(*folder / "export/pinpoint");
  ModalRecorder modal([&](ModalRequest& r) { answer(r, *folder / "Pinpoint.csv"); });
  Click(CPinpointTabDlg::IDC_CSV);
  const std::string csv = "東京都,多摩西部,青梅市\r\n"
                          "日付,時間,天気,気温 (度),湿度 (％),降水量 (mm/h),風向,風速 (m/s)\r\n" +
                          Expected("Pinpoint1.cache") + "日付,天気,最高気温 (度),最低気温 (度),降水確率 (％)\r\n" +
                          Expected("Pinpoint2.cache");
  EXPECT_EQ(answer.written, csv);
  EXPECT_EQ(ReadBytes(answer.target + ".csv"), csv);
  ASSERT_EQ(modal.requests.size(), 3u);
  EXPECT_EQ(modal.requests[2].text, CString("CSVファイルを出力しました"));
}

// A cache gone after start-up: its error, no dialog, and the previous CSV
// file left as it was.
TEST_F(PinpointTabTest, CsvOfAMissingCacheShowsTheFileError) {
  PutCaches(0);
  Open();
  std::filesystem::remove(*folder / "Pinpoint2.00.cache");
  WriteBytes(*folder / "Pinpoint.csv", "earlier export\r\n");
  ModalRecorder modal;
  Click(CPinpointTabDlg::IDC_CSV);
  ASSERT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(modal.requests[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(modal.requests[0].caption, CString("Kumovar Err"));
  EXPECT_FALSE(modal.requests[0].text.IsEmpty());
  EXPECT_EQ(ReadBytes(*folder / "Pinpoint.csv"), "earlier export\r\n");
}

TEST_F(PinpointTabTest, MailNamesThePlaceAndTheTab) {
  folder->Ini("PINPOINT_TAB", "TabCount", "2");
  PutCaches(1);
  RecordingPage& p = Open();
  ClickTab(1);
  ASSERT_TRUE(p.Enabled(CPinpointTabDlg::IDC_MAIL));
  int category = 0, tab = -1;
  CString title;
  ModalRecorder modal([&](ModalRequest& r) {
    if (auto* dlg = dynamic_cast<CMailSendDlg*>(r.dialog)) {
      category = dlg->m_nCategory;
      title = dlg->m_strTitle;
      tab = dlg->m_nTabIndex;
      dlg->EndDialog(IDCANCEL);
    }
    r.result = IDCANCEL;
  });
  Click(CPinpointTabDlg::IDC_MAIL);
  ASSERT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(category, 2);
  EXPECT_EQ(tab, 1);
  EXPECT_EQ(title, CString("東京都 多摩西部 青梅市 の予報\n"));
}

TEST_F(PinpointTabTest, UpperListRowsAreStriped) {
  PutCaches(0);
  RecordingPage& p = Open();
  QImage shot = pagestest::Shot(p.HourlyList().GetWidget());
  const COLORREF lavender = CCyosekiStripes::kOddRowBack, white = GetSysColor(COLOR_WINDOW);
  for (int row = 0; row < 4; ++row) {
    RECT r;
    ASSERT_TRUE(p.HourlyList().GetSubItemRect(row, 1, LVIR_BOUNDS, r));
    EXPECT_EQ(PixelOf(shot, r.right - 4, r.top + 3), row % 2 ? lavender : white) << "row " << row;
  }
  // The lower list is not striped.
  QImage week = pagestest::Shot(p.WeekList().GetWidget());
  RECT r;
  ASSERT_TRUE(p.WeekList().GetSubItemRect(1, 1, LVIR_BOUNDS, r));
  EXPECT_EQ(PixelOf(week, r.right - 4, r.top + 3), white);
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

// Both lists keep their widths under their own keys, the icon columns at 20.
TEST_F(PinpointTabTest, ColumnWidthsOfBothListsAreKept) {
  RecordingPage& p = Open();
  DragDivider(p.HourlyList(), 0, 20);
  DragDivider(p.HourlyList(), 8, 10);
  DragDivider(p.WeekList(), 5, 15);
  std::vector<std::string> upper, lower;
  for (int c = 0; c < CPinpointTabDlg::kHourlyColumns; ++c)
    upper.push_back(folder->ReadIni("PINPOINT_TAB", Nn("List1ColumnWidth", c).c_str()));
  for (int c = 0; c < CPinpointTabDlg::kWeekColumns; ++c)
    lower.push_back(folder->ReadIni("PINPOINT_TAB", Nn("List2ColumnWidth", c).c_str()));
  EXPECT_EQ(upper, (std::vector<std::string>{"20", "80", "60", "80", "80", "80", "100", "80", "90"}));
  EXPECT_EQ(lower, (std::vector<std::string>{"20", "80", "80", "80", "80", "95"}));
}

TEST_F(PinpointTabTest, ColumnsAndLayoutAfterTheFirstActivation) {
  RecordingPage& p = Open();
  std::vector<int> widths;
  for (int c = 0; c < CPinpointTabDlg::kHourlyColumns; ++c) widths.push_back(p.HourlyList().GetColumnWidth(c));
  for (int c = 0; c < CPinpointTabDlg::kWeekColumns; ++c) widths.push_back(p.WeekList().GetColumnWidth(c));
  EXPECT_EQ(widths, (std::vector<int>{20, 80, 60, 80, 80, 80, 100, 80, 80, 20, 80, 80, 80, 80, 80}));

  auto rect = [&](int id) {
    RECT r;
    p.GetDlgItem(id)->GetWindowRect(&r);
    p.ScreenToClient(&r);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  const auto before = rect(CPinpointTabDlg::IDC_LIST_HOURLY), button = rect(CPinpointTabDlg::IDC_MAIL);
  p.MoveWindow(0, 0, 700, 600);
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_LIST_HOURLY), before);

  p.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  p.MoveWindow(0, 0, 701, 601);
  EXPECT_EQ(rect(CCategoryPageDlg::IDC_PAGE_TAB), (std::vector<LONG>{12, 12, 701 - 24, 601 - 12}));
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_GET_ALL), (std::vector<LONG>{701 - 112, 48, button[2], button[3]}));
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_MAIL), (std::vector<LONG>{701 - 112, 74, button[2], button[3]}));
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_CSV), (std::vector<LONG>{701 - 112, 100, button[2], button[3]}));
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_LIST_HOURLY), (std::vector<LONG>{24, 135, 701 - 48, 601 - 305}));
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_LIST_WEEK), (std::vector<LONG>{24, 601 - 144, 701 - 48, 134}));
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_WEEK_LABEL)[1], 601 - 162);
  EXPECT_EQ(rect(CPinpointTabDlg::IDC_WEEK_LABEL)[0], 24);
}

// The page as the main window shows it, with its controls drawn; saved as a
// picture when KV_PAGES_SCREENSHOT_PINPOINT names a file.
TEST_F(PinpointTabTest, Screenshot) {
  PutCaches(0);
  folder->Ini("PINPOINT_TAB", "Combo3Value00", "青梅市");
  folder->Ini("PINPOINT_TAB", "LastUpdate00", "20110408073006");
  folder->Ini("PINPOINT_TAB", "AnnounceDatetime00", "4月8日 11時00分");
  g_bActivated = 1;
  RecordingPage& p = Open();
  host->Dialog().MoveWindow(0, 0, 760, 660);
  p.MoveWindow(0, 0, 724, 620);
  QImage shot = pagestest::Shot(p.GetWidget());
  EXPECT_EQ(shot.size(), QSize(724, 620));
  pagestest::ExpectDrawn(shot, p, {CCategoryPageDlg::IDC_DATE_LABEL, CCategoryPageDlg::IDC_GET_LATEST, CPinpointTabDlg::IDC_PREF, CPinpointTabDlg::IDC_CITY, CPinpointTabDlg::IDC_LIST_HOURLY, CPinpointTabDlg::IDC_LIST_WEEK});
  pagestest::SaveShotWhenAsked(shot, "KV_PAGES_SCREENSHOT_PINPOINT");
}

}  // namespace
