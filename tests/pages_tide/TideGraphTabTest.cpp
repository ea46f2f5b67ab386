// The tide-level graph page on a host window: inner tabs titled with their
// points, the four views, the fetch of a tab's graphs from the fixture data
// server with its step counter, failures, and the layout.
#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <filesystem>
#include <memory>

#include "CButton.h"
#include "CComboBox.h"
#include "CCyouipicTabDlg.h"
#include "CTabCtrlWidget.h"
#include "CommMessages.h"
#include "FixtureServer.h"
#include "PageTest.h"

namespace {

using kv::afx::ModalKind;
using pagestest::ModalRecorder;
using pagestest::ReadBytes;
using pagestest::WriteBytes;

const char* const kHost = "graph.test";
// The graphs served: three days, yesterday, today, tomorrow, told apart by
// their widths; dated by the tests' clock (07:30 on 8 April 2011).
const int kWidths[4] = {240, 200, 210, 220};
const char* const kDates[4] = {"20110408", "20110407", "20110408", "20110409"};

class RecordingPage : public pagestest::Shows<CCyouipicTabDlg> {
 public:
  std::vector<CString> progress;  // the label at every progress message
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = CCyouipicTabDlg::WindowProc(message, wParam, lParam);
    if (message == UM_CYOUIPIC_PROGRESS && (wParam <= 100 || wParam == 999)) progress.push_back(Text(IDC_DATE_LABEL));
    return r;
  }
  CComboBox& Points() { return *static_cast<CComboBox*>(GetDlgItem(IDC_POINT)); }
  CTabCtrl& Tabs() { return *static_cast<CTabCtrl*>(GetDlgItem(IDC_PAGE_TAB)); }
  QWidget* Picture() { return GetDlgItem(IDC_PICTURE)->GetWidget(); }
  // The width of the picture shown, 0 when the control is hidden.
  int PictureWidth() { return Picture()->isVisible() ? Picture()->width() : 0; }
  // The views whose buttons have the pushed look.
  std::vector<int> Pushed() {
    std::vector<int> v;
    for (int i = 0; i < kViews; ++i)
      if (static_cast<CButton*>(GetDlgItem(IDC_THREE_DAYS + i))->GetState() & BST_PUSHED) v.push_back(i);
    return v;
  }
};

// A picture file of `width` × 60 pixels of noise (big enough to count as a
// graph when served).
void PutNoise(const std::string& path, int width, const char* format) {
  QImage image(width, 60, QImage::Format_RGB32);
  QRandomGenerator random((quint32)width);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xFF000000u | (random.generate() & 0xFFFFFFu));
  ASSERT_TRUE(image.save(QString::fromLocal8Bit(path.c_str()), format));
}

struct TideGraphTabTest : pagestest::PageTestOf<RecordingPage> {
  TideGraphTabTest() : PageTestOf("", {"CyouipicTabAddress"}, kHost) {}
  void SetUp() override {
    PageTestOf::SetUp();
    std::string error;
    ASSERT_TRUE(server.LoadRoutes(pagestest::FixtureDir("tidegraph") + "routes.txt", &error)) << error;
    for (int g = 0; g < 4; ++g) {
      const std::string png = *folder / ("served" + std::to_string(g) + ".png");
      PutNoise(png, kWidths[g], "PNG");
      std::string path = std::string("/jp/choi/data/graph/TK/") + (g == 0 ? "lvl_3_" : "lvl_1_") + kDates[g] + ".png";
      ASSERT_TRUE(server.ServeFile("*", path, png, kvtest::PageEncoding::Bytes));
    }
    folder->Ini("CYOUIPIC_TAB", "TabCount", "3");
    const char* names[3] = {"稚内", "花咲", "釧路"};
    for (int t = 0; t < 3; ++t) {
      folder->Ini("CYOUIPIC_TAB", Nn("Combo1Index", t).c_str(), std::to_string(t));
      folder->Ini("CYOUIPIC_TAB", Nn("Combo1Value", t).c_str(), names[t]);
    }
    WriteBytes(*folder / "CyouipicCmb1.cache", ReadBytes(pagestest::FixtureDir("tidegraph") + "expected/CyouipicCmb1.cache"));
  }
  static std::string Nn(const char* stem, int n) {
    char buf[64];
    snprintf(buf, sizeof buf, "%s%02d", stem, n);
    return buf;
  }
  // Graphs of a tab already on disk: view v is (base + v) pixels wide.
  void PutGraphs(int tab, int base) {
    std::filesystem::create_directories(*folder / "cyouipic");
    char name[32];
    for (int v = 0; v < 4; ++v) {
      snprintf(name, sizeof name, "cyouipic/%02d_%d.bmp", tab, v);
      PutNoise(*folder / name, base + v, "BMP");
    }
  }
  void ClickTab(int i) {
    auto* w = page->Tabs().Widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->ItemRect(i).center());
  }
};

// With the yesterday view chosen, a fetch on the second tab counts its four
// requests and then shows that tab's new yesterday graph under its new point.
TEST_F(TideGraphTabTest, FetchCountsItsRequestsThenShowsTheGraphOfTheView) {
  folder->Ini("CYOUIPIC_TAB", "SelectedTabIndex", "1");
  RecordingPage& p = Open();
  ASSERT_EQ(p.Tabs().GetItemCount(), 3);
  EXPECT_EQ(p.TabTitle(0), "稚内");
  EXPECT_EQ(p.TabTitle(1), "花咲");
  EXPECT_EQ(p.TabTitle(2), "釧路");
  EXPECT_EQ(p.Tabs().GetCurSel(), 1);
  EXPECT_EQ(p.Points().GetCount(), 27);  // every point line of the script
  EXPECT_EQ(p.Points().GetCurSel(), 1);
  EXPECT_EQ(p.GetView(), 2);
  EXPECT_EQ(p.Pushed(), std::vector<int>{2});
  EXPECT_EQ(p.PictureWidth(), 0);  // nothing fetched yet
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(""));

  Click(CCyouipicTabDlg::IDC_YESTERDAY);
  EXPECT_EQ(p.Pushed(), std::vector<int>{1});
  p.Points().SetCurSel(21);  // 東京(晴海), code TK
  Click(CCategoryPageDlg::IDC_GET_LATEST);

  EXPECT_EQ(server.RequestCount(), 4u);
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "Combo1Index01"), "21");
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "Combo1Value01"), "東京(晴海)");
  EXPECT_EQ(p.TabTitle(1), "東京(晴海)");
  EXPECT_EQ(p.TabTitle(0), "稚内");
  // The counter runs from 1/4 to 4/4; each request ends at its full size.
  ASSERT_FALSE(p.progress.empty());
  int request = 1;
  std::vector<CString> ends;
  for (const CString& text : p.progress) {
    CString head;
    head.Format("[%d/4]", request);
    if (text.Find(head) != 0) {
      ++request;
      head.Format("[%d/4]", request);
    }
    EXPECT_EQ(text.Find(head), 0) << text.GetString();
    if (text.Find("100% 済み..") > 0) ends.push_back(text);
  }
  EXPECT_EQ(request, 4);
  ASSERT_EQ(ends.size(), 4u);
  for (int g = 0; g < 4; ++g) {
    CString size = CCategoryPageDlg::Thousands((long long)ReadBytes(*folder / ("served" + std::to_string(g) + ".png")).size());
    CString want;
    want.Format("[%d/4] 100%% 済み.. %s / %s byte", g + 1, size.GetString(), size.GetString());
    EXPECT_EQ(ends[(size_t)g], want);
  }

  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.GetView(), 1);
  EXPECT_EQ(p.PictureWidth(), 200);
  EXPECT_EQ(p.Points().GetCurSel(), 21);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 8日　07:30"));
}

TEST_F(TideGraphTabTest, ProgressTexts) {
  RecordingPage& p = Open();
  // The operation's own count does not matter: there are four requests.
  p.SendMessage(UM_CYOUIPIC_STEP, 3, 1);
  struct Case {
    WPARAM code;
    LPARAM value;
    const char* text;  // nullptr: unchanged
  } cases[] = {
      {0, 1234567, "[3/4] 0% 済み.. 0 / 1,234,567 byte"},
      {50, 1234567, "[3/4] 50% 済み.. 617,283 / 1,234,567 byte"},
      {999, 5000, "[3/4]5,000 byte 受信済み.."},
      {900, 0, nullptr},
      {903, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    p.SetDlgItemText(CCategoryPageDlg::IDC_DATE_LABEL, "前の表示");
    p.SendMessage(UM_CYOUIPIC_PROGRESS, c.code, c.value);
    EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(c.text ? c.text : "前の表示"));
  }
}

// A failed fetch empties the date label (this page does not show its
// heading there) and leaves the graphs shown, under the name of the point
// they are of: the chosen point is stored for the next fetch only.
TEST_F(TideGraphTabTest, FailedFetchEmptiesTheDateAndKeepsTheGraph) {
  folder->Ini("CYOUIPIC_TAB", "LastUpdate00", "20110401120000");
  PutGraphs(0, 300);
  RecordingPage& p = Open();
  EXPECT_EQ(p.PictureWidth(), 302);
  EXPECT_EQ(p.TabTitle(0), "稚内");
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 1日　12:00"));
  p.Points().SetCurSel(21);  // 東京(晴海), code TK
  server.SetFault("*", "/jp/choi/data/graph/TK/lvl_1_20110407.png", kvtest::Fault::CloseEarly);
  ModalRecorder boxes;
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].kind, ModalKind::MessageBox);
  EXPECT_FALSE(boxes.requests[0].text.IsEmpty());
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(boxes.requests[0].type & MB_ICONMASK, (UINT)MB_ICONERROR);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(""));
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_GET_LATEST), CString("最新状況 取得"));
  EXPECT_EQ(p.PictureWidth(), 302);
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "Combo1Value00"), "東京(晴海)");
  EXPECT_EQ(p.TabTitle(0), "稚内");
  // Also at the next start.
  Close();
  RecordingPage& again = Open();
  EXPECT_EQ(again.TabTitle(0), "稚内");
  EXPECT_EQ(again.Points().GetCurSel(), 21);
}

// TabCount lowered while the page runs (the settings dialog writes it; the
// page keeps its tabs until the next start): every tab clicked is the one
// stored for the operation, shows its own graphs, and its fetch asks for
// its own point and stores the point in its own keys.
TEST_F(TideGraphTabTest, LoweredTabCountLeavesEveryBuiltTabItsOwn) {
  const char* const codes[3] = {"WN", "HN", "KR"};
  for (int t = 0; t < 3; ++t) PutGraphs(t, 100 * (t + 1));
  RecordingPage& p = Open();
  folder->Ini("CYOUIPIC_TAB", "TabCount", "1");
  ASSERT_EQ(p.Tabs().GetItemCount(), 3);
  for (int t : {2, 1, 0}) {
    SCOPED_TRACE(t);
    ClickTab(t);
    EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "SelectedTabIndex"), std::to_string(t));
    EXPECT_EQ(p.PictureWidth(), 100 * (t + 1) + 2);  // today's view
    EXPECT_EQ(p.Points().GetCurSel(), t);
    server.ClearRequests();
    {
      ModalRecorder boxes;
      Click(CCategoryPageDlg::IDC_GET_LATEST);
    }
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_EQ(server.Requests()[0].path.find(std::string("/jp/choi/data/graph/") + codes[t] + "/"), 0u)
        << server.Requests()[0].path;
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", Nn("Combo1Index", other).c_str()), std::to_string(other));
  }
  // The next start shows the one tab TabCount now asks for, and the tab the
  // operation fetches comes back within it.
  ClickTab(2);
  Close();
  RecordingPage& again = Open();
  EXPECT_EQ(again.Tabs().GetItemCount(), 1);
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "SelectedTabIndex"), "0");
  EXPECT_EQ(again.PictureWidth(), 102);
}

// Choosing an inner tab stores it at once and shows its date, point and
// graph in the current view; a tab without graphs hides the picture.
TEST_F(TideGraphTabTest, TabsAndViews) {
  PutGraphs(0, 300);
  PutGraphs(2, 400);
  folder->Ini("CYOUIPIC_TAB", "LastUpdate02", "20110405063000");
  RecordingPage& p = Open();
  EXPECT_EQ(p.PictureWidth(), 302);

  ClickTab(2);
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "SelectedTabIndex"), "2");
  EXPECT_EQ(p.Points().GetCurSel(), 2);
  EXPECT_EQ(p.PictureWidth(), 402);
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString("データ取得日時　2011年 4月 5日　06:30"));

  struct View {
    int button, view, width;
  } views[] = {{CCyouipicTabDlg::IDC_THREE_DAYS, 0, 400},
               {CCyouipicTabDlg::IDC_TOMORROW, 3, 403},
               {CCyouipicTabDlg::IDC_YESTERDAY, 1, 401},
               {CCyouipicTabDlg::IDC_TODAY, 2, 402}};
  for (const View& v : views) {
    SCOPED_TRACE(v.view);
    Click(v.button);
    EXPECT_EQ(p.GetView(), v.view);
    EXPECT_EQ(p.Pushed(), std::vector<int>{v.view});
    EXPECT_EQ(p.PictureWidth(), v.width);
  }

  ClickTab(1);
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "SelectedTabIndex"), "1");
  EXPECT_EQ(p.PictureWidth(), 0);
  EXPECT_FALSE(p.RebuildFromCache());
  EXPECT_EQ(p.Text(CCategoryPageDlg::IDC_DATE_LABEL), CString(""));
  ClickTab(0);
  EXPECT_TRUE(p.RebuildFromCache());
  EXPECT_EQ(p.PictureWidth(), 302);
  EXPECT_EQ(server.RequestCount(), 0u);
}

// Without the point list the list is empty; a fetch then stores position -1
// and an empty name, and the operation sends nothing.
TEST_F(TideGraphTabTest, MissingPointList) {
  std::filesystem::remove(*folder / "CyouipicCmb1.cache");
  RecordingPage& p = Open();
  EXPECT_EQ(p.Points().GetCount(), 0);
  ModalRecorder boxes;
  Click(CCategoryPageDlg::IDC_GET_LATEST);
  ASSERT_EQ(boxes.requests.size(), 1u);
  EXPECT_EQ(boxes.requests[0].caption, CString("Kumovar Err"));
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "Combo1Index00"), "-1");
  EXPECT_EQ(folder->ReadIni("CYOUIPIC_TAB", "Combo1Value00"), "");
  EXPECT_EQ(p.TabTitle(0), "");
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TideGraphTabTest, LayoutWaitsForTheFirstActivation) {
  RecordingPage& p = Open();
  auto rect = [&](int id) {
    RECT r;
    p.GetDlgItem(id)->GetWindowRect(&r);
    p.ScreenToClient(&r);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  const auto tabs = rect(CCategoryPageDlg::IDC_PAGE_TAB), fetch = rect(CCategoryPageDlg::IDC_GET_LATEST);
  EXPECT_EQ(tabs, (std::vector<LONG>{11, 11, 543, 435}));
  p.MoveWindow(0, 0, 700, 600);
  EXPECT_EQ(rect(CCategoryPageDlg::IDC_PAGE_TAB), tabs);
  p.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  p.MoveWindow(0, 0, 701, 601);
  EXPECT_EQ(rect(CCategoryPageDlg::IDC_PAGE_TAB), (std::vector<LONG>{12, 12, 701 - 24, 601 - 12}));
  EXPECT_EQ(rect(CCategoryPageDlg::IDC_GET_LATEST), fetch);
}

// The page as the main window shows it, with its controls drawn; saved as a
// picture when KV_PAGES_SCREENSHOT_TIDEGRAPH names a file.
TEST_F(TideGraphTabTest, Screenshot) {
  PutGraphs(0, 300);
  folder->Ini("CYOUIPIC_TAB", "LastUpdate00", "20110408073006");
  g_bActivated = 1;
  RecordingPage& p = Open();
  host->Dialog().MoveWindow(0, 0, 760, 660);
  p.MoveWindow(0, 0, 724, 620);
  QImage shot = pagestest::Shot(p.GetWidget());
  EXPECT_EQ(shot.size(), QSize(724, 620));
  pagestest::ExpectDrawn(shot, p, {CCategoryPageDlg::IDC_DATE_LABEL, CCategoryPageDlg::IDC_GET_LATEST, CCyouipicTabDlg::IDC_POINT, CCyouipicTabDlg::IDC_PICTURE, CCyouipicTabDlg::IDC_TODAY});
  pagestest::SaveShotWhenAsked(shot, "KV_PAGES_SCREENSHOT_TIDEGRAPH");
}

}  // namespace
