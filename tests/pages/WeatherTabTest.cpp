// The weekly forecast page on a host window, fetching from the fixture data
// server through the program's proxy settings: progress while the request
// runs, the lists from the caches, failures, the heading colours, icons,
// column widths, inner tabs and the CSV hand-over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "CButton.h"
#include "CComboBox.h"
#include "CCsvOutputDlg.h"
#include "CFileDialog.h"
#include "CListCtrlWidget.h"
#include "CMailSendDlg.h"
#include "CTabCtrlWidget.h"
#include "CWeatherTabDlg.h"
#include "FolderLock.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "PageTest.h"

namespace {

using kv::afx::ModalKind;
using kv::afx::ModalRequest;
using pagestest::Exists;
using pagestest::ModalRecorder;
using pagestest::PixelOf;
using pagestest::ReadBytes;
using pagestest::WeeklyExpected;
using pagestest::WriteBytes;

const char* const kHost = "www.weather.test";

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The page, recording what it shows at every progress message.
class RecordingPage : public pagestest::Shows<CWeatherTabDlg> {
 public:
  struct Seen {
    WPARAM code;
    CString date, area, button;
    int paints;
  };
  std::vector<Seen> seen;
  PaintCounter counter;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CWeatherTabDlg::WindowProc(message, wParam, lParam);
    if (message == UM_WEATHER_PROGRESS) {
      Seen s{wParam, Text(IDC_DATE_LABEL), Text(IDC_AREA_LABEL), Text(IDC_GET_LATEST), counter.paints};
      seen.push_back(s);
    }
    return r;
  }
};

std::string Nn(const char* stem, int tab) {
  char buf[64];
  snprintf(buf, sizeof buf, "%s%02d", stem, tab);
  return buf;
}

struct WeatherTabTest : pagestest::PageTestOf<RecordingPage> {
  WeatherTabTest() : PageTestOf("weekly", {"WeatherTabAddress"}, kHost) {}
  void SetUp() override {
    PageTestOf::SetUp();
    folder->Ini("WEATHER_TAB", "ComboIndex00", "10");
    WriteBytes(*folder / "WeatherDlg.cache", WeeklyExpected("WeatherDlg.cache"));
  }
  RecordingPage& Open() {
    RecordingPage& p = PageTestOf::Open();
    p.GetDlgItem(CCategoryPageDlg::IDC_DATE_LABEL)->GetWidget()->installEventFilter(&p.counter);
    return p;
  }
  // The fixture caches as tab `tab`'s.
  void PutCaches(int tab) {
    for (int f = 1; f <= 3; ++f) {
      char name[32];
      snprintf(name, sizeof name, "Weather%d.%02d.cache", f, tab);
      WriteBytes(*folder / name, WeeklyExpected(std::string("Weather") + std::to_string(f) + ".00.cache"));
    }
  }
  static CString Thousands(size_t n) { return CCategoryPageDlg::Thousands((long long)n); }
};

// The upper list's rows give back the lines of Weather1 (column 1, a comma,
// column 2); the lower list's the six fields of Weather2.
void ExpectListsShowTheFixture(CWeatherTabDlg& p) {
  std::vector<std::string> upper, lower;
  for (int r = 0; r < p.ForecastList().GetItemCount(); ++r)
    upper.push_back((p.ForecastList().GetItemText(r, 1) + "," + p.ForecastList().GetItemText(r, 2)).str() + "\r\n");
  for (int r = 0; r < p.WeekList().GetItemCount(); ++r) {
    CString line = p.WeekList().GetItemText(r, 1);
    for (int c = 2; c <= 6; ++c) line += "," + p.WeekList().GetItemText(r, c);
    lower.push_back(line.str() + "\r\n");
  }
  std::string joinedUpper, joinedLower;
  for (auto& s : upper) joinedUpper += s;
  for (auto& s : lower) joinedLower += s;
  EXPECT_EQ(joinedUpper, WeeklyExpected("Weather1.00.cache"));
  EXPECT_EQ(joinedLower, WeeklyExpected("Weather2.00.cache"));
  for (int r = 0; r < p.ForecastList().GetItemCount(); ++r) {
    char n[16];
    snprintf(n, sizeof n, "%02d", r);
    EXPECT_EQ(p.ForecastList().GetItemText(r, 0), CString(n));
  }
}

TEST_F(WeatherTabTest, FetchShowsItsProgressThenTheCaches) {
  RecordingPage& p = Open();
  EXPECT_EQ(p.ForecastList().GetItemCount(), 0);
  EXPECT_FALSE(p.GetDlgItem(CWeatherTabDlg::IDC_CSV)->IsWindowEnabled());

  Click(CCategoryPageDlg::IDC_GET_LATEST);

  EXPECT_EQ(Paths(), (std::vector<std::string>{"/jp/yoho/319.html", "/jp/week/319.html"}));
  ASSERT_FALSE(p.seen.empty());
  const CString pageSizes[2] = {Thousands(ReadBytes(pagestest::FixtureDir("weekly") + "yoho-319.html").size()),
                                Thousands(ReadBytes(pagestest::FixtureDir("weekly") + "week-319.html").size())};
  CString last[3];  // the last text of each phase
  int phase = 1, paints = 0;
  CString previous = "";  // no caches yet: the label is empty
  for (const auto& s : p.seen) {
    EXPECT_EQ(s.button, CString("WEB通信中"));
    if (s.code > 100 && s.code != 999) {
      EXPECT_EQ(s.date, previous) << "code " << s.code;  // stage codes change nothing
      continue;
    }
    EXPECT_EQ(s.area, CString("[東京都]"));
    EXPECT_GT(s.paints, paints) << "the label is repainted at once";
    paints = s.paints;
    if (s.date.Find("フェーズ2") == 0) phase = 2;
    EXPECT_EQ(s.date.Find(phase == 1 ? "フェーズ1 " : "フェーズ2 "), 0) << s.date.GetString();
    last[phase] = s.date;
    previous = s.date;
  }
  for (int ph = 1; ph <= 2; ++ph) {
    CString want;
    want.Format("フェーズ%d 100%% 済み..  %s / %s byte", ph, pageSizes[ph - 1].GetString(), pageSizes[ph - 1].GetString());
    EXPECT_EQ(last[ph], want);
  }

  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  ExpectListsShowTheFixture(p);
  EXPECT_EQ(p.WeekList().GetItemCount(), 7);
  EXPECT_EQ(p.Text(CWeatherTabDlg::IDC_OVERVIEW).Find("東京地方は、高気圧に覆われて晴れています。\r\n８日は"), 0);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_ANNOUNCE_LABEL), CString("[ 東京都の天気予報　８日１１時　気象庁発表 ] "));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:30"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_TRUE(p.GetDlgItem(CWeatherTabDlg::IDC_CSV)->IsWindowEnabled());
  EXPECT_TRUE(p.GetDlgItem(CWeatherTabDlg::IDC_MAIL)->IsWindowEnabled());
}

TEST_F(WeatherTabTest, ProgressTexts) {
  RecordingPage& p = Open();
  p.SendMessage(UM_WEATHER_STEP, 2, 2);
  EXPECT_EQ(p.GetStep(), 2);
  EXPECT_EQ(p.GetStepCount(), 2);
  struct Case {
    WPARAM code;
    LPARAM value;
    const char* text;  // nullptr: unchanged
  } cases[] = {
      {0, 1234567, "フェーズ2 0% 済み..  0 / 1,234,567 byte"},
      {50, 1234567, "フェーズ2 50% 済み..  617,283 / 1,234,567 byte"},
      {100, 1005, "フェーズ2 100% 済み..  1,005 / 1,005 byte"},
      {999, 5000, "フェーズ2  5,000 byte 受信済み.."},
      {900, 0, nullptr},
      {901, 0, nullptr},
      {902, 0, nullptr},
      {903, 0, nullptr},
  };
  CString before = "前の表示";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    p.SetDlgItemText(CCategoryPageDlg::IDC_DATE_LABEL, before);
    p.SendMessage(UM_WEATHER_PROGRESS, c.code, c.value);
    EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(c.text ? c.text : before.GetString()));
  }
}

// The frame's own forms, for pages without a step.
TEST(PageFrame, ProgressFormsWithoutAStep) {
  struct FramePage : CCategoryPageDlg {
    FramePage() : CCategoryPageDlg(961, nullptr) {}
    void ShowFromCache() override {}
    using CCategoryPageDlg::FormatProgress;
  } frame;
  CString t;
  ASSERT_TRUE(frame.FormatProgress(0, 1234567, t));
  EXPECT_EQ(t, CString("0% 済み..  0 / 1,234,567 byte"));
  ASSERT_TRUE(frame.FormatProgress(50, 1234567, t));
  EXPECT_EQ(t, CString("50% 済み..  617,283 / 1,234,567 byte"));
  ASSERT_TRUE(frame.FormatProgress(999, 1005, t));
  EXPECT_EQ(t, CString("1,005 byte 受信済み.."));
  EXPECT_FALSE(frame.FormatProgress(902, 10, t));
  // A large total does not overflow the received share.
  EXPECT_EQ(CCategoryPageDlg::ReceivedText(100, 2000000000), CString("2,000,000,000"));
}

TEST_F(WeatherTabTest, FailedFetchShowsTheErrorAndKeepsTheLists) {
  PutCaches(0);
  RecordingPage& p = Open();
  ASSERT_EQ(p.ForecastList().GetItemCount(), 12);
  server.SetFault("*", "/jp/yoho/319.html", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(boxes.requests[0].text, CString("通信エラー1"));
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(p.ForecastList().GetItemCount(), 12);
  EXPECT_EQ(p.WeekList().GetItemCount(), 7);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
}

TEST_F(WeatherTabTest, MissingOverviewCacheAloneEmptiesBothLists) {
  PutCaches(0);
  folder->Ini("WEATHER_TAB", "AnnounceDatetime00", "発表");
  folder->Ini("WEATHER_TAB", "LastUpdate00", "20110408073006");
  RecordingPage& p = Open();
  ASSERT_EQ(p.ForecastList().GetItemCount(), 12);
  std::filesystem::remove(*folder / "Weather3.00.cache");
  p.ShowFromCache();
  EXPECT_EQ(p.ForecastList().GetItemCount(), 0);
  EXPECT_EQ(p.WeekList().GetItemCount(), 0);
  EXPECT_FALSE(p.GetDlgItem(CWeatherTabDlg::IDC_CSV)->IsWindowEnabled());
  EXPECT_FALSE(p.GetDlgItem(CWeatherTabDlg::IDC_MAIL)->IsWindowEnabled());
  for (int id : {(int)CCategoryPageDlg::IDC_DATE_LABEL, (int)CCategoryPageDlg::IDC_ANNOUNCE_LABEL, (int)CWeatherTabDlg::IDC_OVERVIEW})
    EXPECT_EQ(p.Text(id), CString("")) << id;
  PutCaches(0);
  p.ShowFromCache();
  EXPECT_EQ(p.ForecastList().GetItemCount(), 12);
  EXPECT_TRUE(p.GetDlgItem(CWeatherTabDlg::IDC_CSV)->IsWindowEnabled());
}

// A cache that is there but cannot be read shows the file error; what was
// read stays, and the page offers no export of a partial table.
TEST_F(WeatherTabTest, UnreadableCacheShowsTheFileError) {
  PutCaches(0);
  std::filesystem::remove(*folder / "Weather2.00.cache");
  std::filesystem::create_directory(*folder / "Weather2.00.cache");
  // The page reads its caches under the folder's shared lock; the box opens
  // only once that is let go, so a commit of KVtimer never waits for a click.
  bool lockFreeAtTheBox = false;
  ModalRecorder boxes([&](kv::afx::ModalRequest& r) {
    lockFreeAtTheBox = kv::FolderLock::Available(folder->Path().c_str(), kv::FolderLock::kExclusive);
    r.result = IDOK;
  });
  RecordingPage& p = Open();
  EXPECT_TRUE(lockFreeAtTheBox);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(p.ForecastList().GetItemCount(), 12);
  EXPECT_EQ(p.WeekList().GetItemCount(), 0);
  EXPECT_FALSE(p.GetDlgItem(CWeatherTabDlg::IDC_CSV)->IsWindowEnabled());
}

TEST_F(WeatherTabTest, AreaHeadingsAreLightBlue) {
  PutCaches(0);
  RecordingPage& p = Open();
  QImage shot = pagestest::Shot(p.ForecastList().GetWidget());
  const COLORREF blue = RGB(208, 208, 255), white = GetSysColor(COLOR_WINDOW);
  struct Case {
    int row, col;
    COLORREF back;
  } cases[] = {{0, 1, blue}, {0, 2, blue}, {8, 1, blue}, {8, 2, blue}, {1, 1, white}, {1, 2, white}, {11, 2, white}};
  for (const Case& c : cases) {
    RECT r;
    ASSERT_TRUE(p.ForecastList().GetSubItemRect(c.row, c.col, LVIR_BOUNDS, r));
    EXPECT_EQ(PixelOf(shot, r.right - 4, r.top + 3), c.back) << "row " << c.row << " column " << c.col;
  }
  // The heading's text keeps its own colour: black strokes on the blue.
  RECT head;
  p.ForecastList().GetSubItemRect(0, 1, LVIR_BOUNDS, head);
  int dark = 0;
  for (int x = head.left; x < head.left + 80; ++x)
    for (int y = head.top; y < head.bottom - 1; ++y) dark += qGray(shot.pixel(x, y)) < 80;
  EXPECT_GT(dark, 10);
}

TEST_F(WeatherTabTest, IconsFollowTheRainProbability) {
  WriteBytes(*folder / "Weather1.00.cache",
             " 地域,\r\n"
             "晴れ：風,00時～06時  20％\r\n"
             ",06時～12時  21％\r\n"
             ",12時～18時  50％\r\n"
             ",18時～24時  70％\r\n"
             "曇り：風,--\r\n"
             "雨：風,00時～06時  --％\r\n"
             ",06時～12時  49％\r\n"
             ",12時～18時  69％\r\n"
             "\r\n"
             "コンマのない行\r\n");
  WriteBytes(*folder / "Weather2.00.cache",
             "08(金),晴,20 ％,--,18,A\r\n09(土),曇,21 ％,12,16,B\r\n10(日),雨,50 ％,11,15,A\r\n"
             "11(月),雨,70 ％,10,17\r\n12(火),晴, ％,9,19,A\r\n13(水),晴,--,10,18,B\r\n14(木)\r\n"
             "15(金),--,-- ％,--,--,--\r\n");
  WriteBytes(*folder / "Weather3.00.cache", "概況\r\r\n");
  RecordingPage& p = Open();
  auto images = [](CListCtrl& list) {
    std::vector<int> v;
    for (int r = 0; r < list.GetItemCount(); ++r) {
      LVITEM it{};
      it.mask = LVIF_IMAGE;
      it.iItem = r;
      list.GetItem(&it);
      v.push_back(it.iImage);
    }
    return v;
  };
  // Empty lines and lines without a comma make no row.
  EXPECT_EQ(images(p.ForecastList()), (std::vector<int>{0, 1, 2, 3, 4, 0, 0, 2, 3}));
  EXPECT_EQ(p.ForecastList().GetItemText(0, 1), CString(" 地域"));
  EXPECT_EQ(p.ForecastList().GetItemText(0, 2), CString(""));
  EXPECT_EQ(p.ForecastList().GetItemText(5, 2), CString("--"));
  // An empty or non-numeric probability counts as 0, but the filler of a day
  // the weekly page did not give ("-- ％") has no icon; a line that runs out
  // of commas fills what it has.
  EXPECT_EQ(images(p.WeekList()), (std::vector<int>{1, 2, 3, 4, 1, 1, 1, 0}));
  EXPECT_EQ(p.WeekList().GetItemText(3, 5), CString("17"));
  EXPECT_EQ(p.WeekList().GetItemText(3, 6), CString(""));
  EXPECT_EQ(p.WeekList().GetItemText(6, 1), CString("14(木)"));
  EXPECT_EQ(p.WeekList().GetItemText(6, 2), CString(""));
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

TEST_F(WeatherTabTest, ColumnWidthsAreKeptWithTheIconColumnAt20) {
  RecordingPage& p = Open();
  DragDivider(p.ForecastList(), 0, 20);
  EXPECT_EQ(p.ForecastList().GetColumnWidth(0), 40);
  auto stored = [&](const char* family, int n) {
    std::vector<std::string> v;
    for (int c = 0; c < n; ++c) v.push_back(folder->ReadIni("WEATHER_TAB", Nn(family, c).c_str()));
    return v;
  };
  EXPECT_EQ(stored("List1ColumnWidth", 3), (std::vector<std::string>{"20", "340", "140"}));
  EXPECT_EQ(stored("List2ColumnWidth", 7), (std::vector<std::string>{"20", "60", "160", "80", "60", "60", "50"}));

  DragDivider(p.WeekList(), 2, 30);
  EXPECT_EQ(stored("List2ColumnWidth", 7), (std::vector<std::string>{"20", "60", "190", "80", "60", "60", "50"}));
  EXPECT_EQ(stored("List1ColumnWidth", 3)[0], "20");

  // The next start builds the columns with the stored widths.
  Close();
  RecordingPage& again = Open();
  EXPECT_EQ(again.WeekList().GetColumnWidth(2), 190);
  EXPECT_EQ(again.ForecastList().GetColumnWidth(0), 20);
}

TEST_F(WeatherTabTest, AllTabsStopAtTheFirstFailureWithoutRebuilding) {
  folder->Ini("WEATHER_TAB", "TabCount", "3");
  folder->Ini("WEATHER_TAB", "ComboIndex01", "11");  // 320.html: not served yet
  folder->Ini("WEATHER_TAB", "ComboIndex02", "9");   // 310.html
  RecordingPage& p = Open();
  {
    ModalRecorder boxes;
    Click(CWeatherTabDlg::IDC_GET_ALL);
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
    EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  }
  std::vector<std::string> paths = Paths();
  ASSERT_GE(paths.size(), 3u);
  EXPECT_EQ(paths[0], "/jp/yoho/319.html");
  EXPECT_EQ(paths[1], "/jp/week/319.html");
  EXPECT_EQ(paths[2], "/jp/yoho/320.html");
  for (const auto& path : paths) EXPECT_EQ(path.find("310"), std::string::npos) << path;
  // Tab 0 was fetched, but the display was not rebuilt.
  EXPECT_TRUE(Exists(*folder / "Weather1.00.cache"));
  EXPECT_EQ(p.ForecastList().GetItemCount(), 0);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.Text(CWeatherTabDlg::IDC_GET_ALL), CString("一括取得"));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時"));

  // With every area served, each tab is fetched in turn under its own area
  // name, and the page shows the current tab once.
  const std::string dir = pagestest::FixtureDir("weekly");
  for (const char* code : {"320", "310"}) {
    server.ServeFile("*", std::string("/jp/yoho/") + code + ".html", dir + "yoho-319.html", kvtest::PageEncoding::Utf8);
    server.ServeFile("*", std::string("/jp/week/") + code + ".html", dir + "week-319.html", kvtest::PageEncoding::Utf8);
  }
  server.ClearRequests();
  p.seen.clear();
  Click(CWeatherTabDlg::IDC_GET_ALL);
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/jp/yoho/319.html", "/jp/week/319.html", "/jp/yoho/320.html",
                                               "/jp/week/320.html", "/jp/yoho/310.html", "/jp/week/310.html"}));
  std::vector<CString> areas;
  for (const auto& s : p.seen) {
    if (s.code <= 100 && (areas.empty() || areas.back() != s.area)) areas.push_back(s.area);
    EXPECT_EQ(s.button, CString("WEB通信中"));
  }
  EXPECT_EQ(areas, (std::vector<CString>{"[東京都]", "[神奈川県]", "[茨城県]"}));
  EXPECT_TRUE(Exists(*folder / "Weather2.02.cache"));
  EXPECT_EQ(p.ForecastList().GetItemCount(), 12);
  EXPECT_EQ(p.Text(CWeatherTabDlg::IDC_GET_ALL), CString("一括取得"));
}

// TabCount and the inner tab index never leave the ten records, whatever
// the settings file says; an area index past the list gives an empty label.
TEST_F(WeatherTabTest, TabCountStaysWithinTheTenRecords) {
  struct Case {
    const char* stored;
    int tabs;
  } cases[] = {{"3", 3}, {"10", 10}, {"25", 10}, {"0", 1}, {"-4", 1}, {"x", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    folder->Ini("WEATHER_TAB", "TabCount", c.stored);
    RecordingPage& p = Open();
    auto* tabs = static_cast<CTabCtrl*>(p.GetDlgItem(CCategoryPageDlg::IDC_PAGE_TAB));
    EXPECT_EQ(tabs->GetItemCount(), c.tabs);
    Close();
  }

  folder->Ini("WEATHER_TAB", "TabCount", "12");
  for (int t = 0; t < 10; ++t) folder->Ini("WEATHER_TAB", Nn("ComboIndex", t).c_str(), "10");
  folder->Ini("WEATHER_TAB", "ComboIndex09", "99");
  RecordingPage& p = Open();
  auto* tabs = static_cast<CTabCtrl*>(p.GetDlgItem(CCategoryPageDlg::IDC_PAGE_TAB));
  char label[64] = "";
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = label;
  item.cchTextMax = sizeof label;
  ASSERT_TRUE(tabs->GetItem(9, &item));
  EXPECT_STREQ(label, "");
  // The last tab, chosen by the user: its caches are read.
  folder->Ini("WEATHER_TAB", "ComboIndex09", "10");
  PutCaches(9);
  QRect r = tabs->Widget()->ItemRect(9);
  QTest::mouseClick(tabs->Widget(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_EQ(p.GetCurrentTab(), 9);
  EXPECT_EQ(p.ForecastList().GetItemCount(), 12);
  // All tabs: ten fetches, not twelve. The stored 99 of tab 9 was replaced.
  {
    ModalRecorder boxes;
    Click(CWeatherTabDlg::IDC_GET_ALL);
    EXPECT_TRUE(boxes.requests.empty());
  }
  EXPECT_EQ(server.RequestCount(), 20u);
  EXPECT_FALSE(Exists(*folder / "Weather1.10.cache"));
}

// TabCount lowered while the page runs (the settings dialog writes it; the
// page keeps its tabs until the next start): every tab clicked shows its
// own caches, exports them, fetches its own area and stores its own keys.
TEST_F(WeatherTabTest, LoweredTabCountLeavesEveryBuiltTabItsOwn) {
  folder->Ini("WEATHER_TAB", "TabCount", "3");
  const char* const areas[3] = {"10", "11", "9"};  // 東京都 319, 神奈川県 320, 茨城県 310
  const char* const pages[3] = {"/jp/yoho/319.html", "/jp/yoho/320.html", "/jp/yoho/310.html"};
  for (int t = 0; t < 3; ++t) {
    folder->Ini("WEATHER_TAB", Nn("ComboIndex", t).c_str(), areas[t]);
    WriteBytes(*folder / ("Weather1." + std::string(Nn("", t)) + ".cache"), FormatString(" 地域%d,\r\n", t).str());
    WriteBytes(*folder / ("Weather2." + std::string(Nn("", t)) + ".cache"), "08(金),晴,10 ％,1,2,A\r\n");
    WriteBytes(*folder / ("Weather3." + std::string(Nn("", t)) + ".cache"), "概況\r\r\n");
  }
  RecordingPage& p = Open();
  folder->Ini("WEATHER_TAB", "TabCount", "1");
  auto* tabs = static_cast<CTabCtrl*>(p.GetDlgItem(CCategoryPageDlg::IDC_PAGE_TAB));
  auto* combo = qobject_cast<QComboBox*>(p.GetDlgItem(CWeatherTabDlg::IDC_REGION)->GetWidget());
  ASSERT_EQ(tabs->GetItemCount(), 3);
  for (int t : {2, 1, 0}) {
    SCOPED_TRACE(t);
    QTest::mouseClick(tabs->Widget(), Qt::LeftButton, Qt::NoModifier, tabs->Widget()->ItemRect(t).center());
    EXPECT_EQ(p.GetCurrentTab(), t);
    EXPECT_EQ(combo->currentIndex(), std::atoi(areas[t]));
    ASSERT_EQ(p.ForecastList().GetItemCount(), 1);
    EXPECT_EQ(p.ForecastList().GetItemText(0, 1), FormatString(" 地域%d", t));
    {
      ModalRecorder csv;  // the CSV dialog is cancelled; the file is written first
      Click(CWeatherTabDlg::IDC_CSV);
    }
    EXPECT_EQ(ReadBytes(*folder / "Kumovar1.csv").rfind(FormatString(" 地域%d,\r\n", t).str(), 0), 0u);
    server.ClearRequests();
    {
      ModalRecorder boxes;
      Click(CCategoryPageDlg::IDC_GET_LATEST);
    }
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests()[0].path, pages[t]);
    combo->setCurrentIndex(5);
    emit combo->activated(5);
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(folder->ReadIni("WEATHER_TAB", Nn("ComboIndex", other).c_str()), other == t ? "5" : areas[other]);
    combo->setCurrentIndex(std::atoi(areas[t]));
    emit combo->activated(std::atoi(areas[t]));
  }
}

// Another area chosen for a tab is stored at once and fetched next; until a
// fetch of it succeeds, the tab, the area label and the mail go on naming the
// area whose forecast the page shows - also after a failed fetch and after a
// new start. A tab without data takes the chosen name at once.
TEST_F(WeatherTabTest, AreaChoiceIsFetchedNextAndTheTabNamesItsData) {
  folder->Ini("WEATHER_TAB", "TabCount", "2");
  folder->Ini("WEATHER_TAB", "ComboIndex01", "3");
  PutCaches(0);
  RecordingPage& p = Open();
  auto* tabs = static_cast<CTabCtrl*>(p.GetDlgItem(CCategoryPageDlg::IDC_PAGE_TAB));
  auto label = [&](int i) {
    char buf[64] = "";
    TCITEM it{};
    it.mask = TCIF_TEXT;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    tabs->GetItem(i, &it);
    return std::string(buf);
  };
  EXPECT_EQ(label(0), "東京都");
  EXPECT_EQ(label(1), "青森県");
  auto* combo = static_cast<CComboBox*>(p.GetDlgItem(CWeatherTabDlg::IDC_REGION));
  EXPECT_EQ(combo->GetCount(), 12);
  EXPECT_EQ(combo->GetCurSel(), 10);
  auto choose = [&](int index) {
    auto* qcombo = qobject_cast<QComboBox*>(combo->GetWidget());
    qcombo->setCurrentIndex(index);
    emit qcombo->activated(index);
  };
  auto mailTitle = [&] {
    CString title;
    ModalRecorder modal([&](ModalRequest& r) {
      if (auto* dlg = dynamic_cast<CMailSendDlg*>(r.dialog)) title = dlg->m_strTitle;
      if (r.dialog) r.dialog->EndDialog(IDCANCEL);
    });
    Click(CWeatherTabDlg::IDC_MAIL);
    return std::string(title.GetString());
  };

  // The user picks 神奈川県 (index 11) for tab 0: stored, not fetched.
  choose(11);
  EXPECT_EQ(folder->ReadIni("WEATHER_TAB", "ComboIndex00"), "11");
  EXPECT_EQ(label(0), "東京都");
  EXPECT_EQ(p.ForecastList().GetItemCount(), 12);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(mailTitle(), "東京都 の予報\n");

  // The server has no forecast of 神奈川県: the fetch fails and nothing names it.
  {
    ModalRecorder boxes;
    Click(CCategoryPageDlg::IDC_GET_LATEST);
    ASSERT_EQ(boxes.requests.size(), 1u);
  }
  EXPECT_EQ(server.Requests()[0].path, "/jp/yoho/320.html");
  EXPECT_FALSE(p.seen.empty());
  EXPECT_EQ(p.seen.back().area, CString("[神奈川県]"));  // while it was fetched
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_AREA_LABEL), CString(""));
  EXPECT_EQ(label(0), "東京都");
  EXPECT_EQ(p.ForecastList().GetItemCount(), 12);
  EXPECT_EQ(mailTitle(), "東京都 の予報\n");
  EXPECT_EQ(combo->GetCurSel(), 11);

  // The next start: the same.
  Close();
  RecordingPage& again = Open();
  tabs = static_cast<CTabCtrl*>(again.GetDlgItem(CCategoryPageDlg::IDC_PAGE_TAB));
  combo = static_cast<CComboBox*>(again.GetDlgItem(CWeatherTabDlg::IDC_REGION));
  EXPECT_EQ(label(0), "東京都");
  EXPECT_EQ(combo->GetCurSel(), 11);

  // Tab 1 has no caches yet: a choice names its tab at once.
  QTest::mouseClick(tabs->Widget(), Qt::LeftButton, Qt::NoModifier, tabs->Widget()->ItemRect(1).center());
  EXPECT_EQ(again.GetCurrentTab(), 1);
  EXPECT_EQ(combo->GetCurSel(), 3);
  EXPECT_EQ(again.ForecastList().GetItemCount(), 0);
  EXPECT_FALSE(again.GetDlgItem(CWeatherTabDlg::IDC_CSV)->IsWindowEnabled());
  choose(5);
  EXPECT_EQ(label(1), "宮城県");

  // Back on tab 0, 東京都 chosen again and fetched: the tab holds its choice.
  QTest::mouseClick(tabs->Widget(), Qt::LeftButton, Qt::NoModifier, tabs->Widget()->ItemRect(0).center());
  EXPECT_EQ(combo->GetCurSel(), 11);
  EXPECT_EQ(again.ForecastList().GetItemCount(), 12);
  choose(10);
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  EXPECT_EQ(label(0), "東京都");
  choose(11);
  EXPECT_EQ(label(0), "東京都");
}

TEST_F(WeatherTabTest, LayoutWaitsForTheFirstActivation) {
  RecordingPage& p = Open();
  auto rect = [&](int id) {
    RECT r;
    CWnd* c = p.GetDlgItem(id);
    c->GetWindowRect(&r);
    p.ScreenToClient(&r);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  const auto listAtTemplate = rect(CWeatherTabDlg::IDC_LIST_FORECAST);
  EXPECT_EQ(listAtTemplate, (std::vector<LONG>{24, 107, 561, 246}));
  const auto button = rect(CWeatherTabDlg::IDC_GET_ALL);
  p.MoveWindow(0, 0, 900, 700);
  EXPECT_EQ(rect(CWeatherTabDlg::IDC_LIST_FORECAST), listAtTemplate);

  p.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(g_bActivated, 1);
  p.MoveWindow(0, 0, 901, 700);
  const int cx = 901, cy = 700;
  struct Case {
    int id;
    std::vector<LONG> want;
  } cases[] = {
      {CCategoryPageDlg::IDC_PAGE_TAB, {12, 12, cx - 24, cy - 12}},
      {CWeatherTabDlg::IDC_GET_ALL, {cx - 112, 47, button[2], button[3]}},
      {CWeatherTabDlg::IDC_MAIL, {cx - 212, 77, button[2], button[3]}},
      {CWeatherTabDlg::IDC_CSV, {cx - 112, 77, button[2], button[3]}},
      {CWeatherTabDlg::IDC_LIST_FORECAST, {24, 107, cx - 48, cy - 368}},
      {CWeatherTabDlg::IDC_LIST_WEEK, {24, cy - 252, cx - 48, 129}},
      {CWeatherTabDlg::IDC_OVERVIEW, {24, cy - 105, cx - 48, 95}},
  };
  for (const Case& c : cases) EXPECT_EQ(rect(c.id), c.want) << c.id;
  EXPECT_EQ(rect(CWeatherTabDlg::IDC_OVERVIEW_LABEL)[0], 24);
  EXPECT_EQ(rect(CWeatherTabDlg::IDC_OVERVIEW_LABEL)[1], cy - 120);
}

TEST_F(WeatherTabTest, CsvIsWrittenAndCopiedWhereTheUserChooses) {
  PutCaches(0);
  Open();
  const std::string target = *folder / "export/weekly";
  std::filesystem::create_directory(*folder / "export");
  const std::string golden = pagestest::DataFile("Kumovar1.csv");
  // The golden file itself: every line ends in CR LF, the overview's lines
  // too (no CR CR LF, no bare LF, no lone CR).
  for (size_t i = 0; i < golden.size(); ++i) {
    if (golden[i] == '\r') {
      EXPECT_TRUE(i + 1 < golden.size() && golden[i + 1] == '\n') << "CR at " << i;
    } else if (golden[i] == '\n') {
      EXPECT_TRUE(i > 0 && golden[i - 1] == '\r' && (i < 2 || golden[i - 2] != '\r')) << "LF at " << i;
    }
  }
  bool ended = false;
  ModalRecorder modal([&](ModalRequest& r) {
    if (r.kind == ModalKind::Dialog) {
      auto* dlg = dynamic_cast<CCsvOutputDlg*>(r.dialog);
      ASSERT_NE(dlg, nullptr);
      CString shown;
      dlg->GetDlgItemText(CCsvOutputDlg::IDC_TARGET_PATH, shown);
      EXPECT_EQ(shown, CString((*folder / "Kumovar1.csv").c_str()));
      EXPECT_EQ(ReadBytes(*folder / "Kumovar1.csv"), golden);
      static_cast<CButton*>(dlg->GetDlgItem(CCsvOutputDlg::IDC_BROWSE))->Click();
      dlg->GetDlgItemText(CCsvOutputDlg::IDC_TARGET_PATH, shown);
      EXPECT_EQ(shown, CString((target + ".csv").c_str()));
      static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
      ended = dlg->IsModalEnded() && dlg->GetModalResult() == IDOK;
    } else if (r.kind == ModalKind::FileDialog) {
      auto* fd = static_cast<CFileDialog*>(r.detail);
      EXPECT_EQ(fd->GetDefExt(), CString("csv"));
      EXPECT_EQ(fd->GetFlags(), (DWORD)(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR));
      fd->SetChosenName(target.c_str());
      r.result = IDOK;
    } else {
      r.result = IDOK;
    }
  });
  Click(CWeatherTabDlg::IDC_CSV);
  EXPECT_TRUE(ended);
  ASSERT_EQ(modal.requests.size(), 3u);
  EXPECT_EQ(modal.requests[2].text, CString("CSVファイルを出力しました"));
  EXPECT_EQ(modal.requests[2].caption, CString("CSV-File Output"));
  EXPECT_EQ(modal.requests[2].type & MB_ICONMASK, (UINT)MB_ICONINFORMATION);
  EXPECT_EQ(ReadBytes(target + ".csv"), golden);
}

TEST_F(WeatherTabTest, CsvWriteFailureShowsTheFileErrorAndNoDialog) {
  PutCaches(0);
  Open();
  std::filesystem::create_directory(*folder / "Kumovar1.csv");
  ModalRecorder modal;
  Click(CWeatherTabDlg::IDC_CSV);
  ASSERT_EQ(modal.requests.size(), 1u);
  EXPECT_EQ(modal.requests[0].kind, ModalKind::MessageBox);
  EXPECT_EQ(modal.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(modal.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_FALSE(modal.requests[0].text.IsEmpty());
}

// The weekly page as the main window shows it, with its controls drawn; saved as a
// picture when KV_PAGES_SCREENSHOT names a file.
TEST_F(WeatherTabTest, Screenshot) {
  PutCaches(0);
  folder->Ini("WEATHER_TAB", "TabCount", "2");
  folder->Ini("WEATHER_TAB", "ComboIndex01", "3");
  folder->Ini("WEATHER_TAB", "AnnounceDatetime00", "東京都の天気予報　８日１１時　気象庁発表");
  folder->Ini("WEATHER_TAB", "LastUpdate00", "20110408073006");
  g_bActivated = 1;
  RecordingPage& p = Open();
  host->Dialog().MoveWindow(0, 0, 760, 660);
  p.MoveWindow(0, 0, 724, 620);
  QImage shot = pagestest::Shot(p.GetWidget());
  EXPECT_EQ(shot.size(), QSize(724, 620));
  pagestest::ExpectDrawn(shot, p, {CCategoryPageDlg::IDC_DATE_LABEL, CCategoryPageDlg::IDC_GET_LATEST, CWeatherTabDlg::IDC_REGION, CWeatherTabDlg::IDC_LIST_FORECAST, CWeatherTabDlg::IDC_LIST_WEEK, CWeatherTabDlg::IDC_OVERVIEW});
  pagestest::SaveShotWhenAsked(shot, "KV_PAGES_SCREENSHOT");
}

}  // namespace
