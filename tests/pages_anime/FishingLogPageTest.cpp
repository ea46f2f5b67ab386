// The fishing log page: its columns and choice lists at creation, the
// prefecture list from the pinpoint prefecture list, the clear button on
// dates around the end of the year list, and buttons that store nothing.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <memory>

#include "AfxCommCtrl.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "CFishingLogDlg.h"
#include "CListCtrl.h"
#include "CListCtrlWidget.h"
#include "CTabCtrl.h"
#include "Clock.h"
#include "PagesTestUtil.h"

namespace {

struct FishingLogPageTest : ::testing::Test {
  std::unique_ptr<pagestest::ProgramFolder> folder = std::make_unique<pagestest::ProgramFolder>();
  std::unique_ptr<pagestest::Host> host;
  // 10:00 on 8 April 2011, Japan time, unless a test says otherwise.
  kv::FakeClock clock{1302224400};
  kv::ScopedClock scoped{&clock};

  void Open(CFishingLogDlg& page) {
    host = std::make_unique<pagestest::Host>();
    ASSERT_TRUE(page.Create(CFishingLogDlg::IDD, &host->Dialog()));
    page.ShowWindow(SW_SHOW);
  }
  static CComboBox& Combo(CFishingLogDlg& page, int id) { return *static_cast<CComboBox*>(page.GetDlgItem(id)); }
  static std::vector<CString> Items(CFishingLogDlg& page, int id) {
    std::vector<CString> items;
    CComboBox& c = Combo(page, id);
    for (int i = 0; i < c.GetCount(); ++i) {
      CString t;
      c.GetLBText(i, t);
      items.push_back(t);
    }
    return items;
  }
  static CString SelectedText(CFishingLogDlg& page, int id) {
    CComboBox& c = Combo(page, id);
    CString t;
    if (c.GetCurSel() >= 0) c.GetLBText(c.GetCurSel(), t);
    return t;
  }
};

TEST_F(FishingLogPageTest, CreationFillsTheFormAndTheEmptyList) {
  CFishingLogDlg page;
  Open(page);
  CListCtrl* list = static_cast<CListCtrl*>(page.GetDlgItem(CFishingLogDlg::IDC_LIST));
  CListCtrlWidget* w = list->Widget();
  struct Column {
    const char* heading;
    int width, format;
  } columns[] = {{"ID", 40, LVCFMT_RIGHT},   {"日付", 95, LVCFMT_CENTER}, {"県", 80, LVCFMT_CENTER},
                 {"場所", 200, LVCFMT_LEFT}, {"釣果", 40, LVCFMT_CENTER}, {"魚種", 200, LVCFMT_LEFT}};
  ASSERT_EQ(w->ColumnCount(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w->ColumnHeading(i), CString(columns[i].heading));
    EXPECT_EQ(list->GetColumnWidth(i), columns[i].width);
    EXPECT_EQ(w->ColumnFormat(i) & LVCFMT_JUSTIFYMASK, columns[i].format);
  }
  EXPECT_EQ(list->GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
            (DWORD)(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
  EXPECT_EQ(list->GetItemCount(), 0);

  CTabCtrl* tab = static_cast<CTabCtrl*>(page.GetDlgItem(CFishingLogDlg::IDC_TAB));
  ASSERT_EQ(tab->GetItemCount(), 2);

  const auto years = Items(page, CFishingLogDlg::IDC_YEAR);
  EXPECT_EQ(years, (std::vector<CString>{"2004年", "2005年", "2006年", "2007年", "2008年"}));
  const auto months = Items(page, CFishingLogDlg::IDC_MONTH);
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(months[0], CString(" 1月"));
  EXPECT_EQ(months[11], CString("12月"));
  const auto days = Items(page, CFishingLogDlg::IDC_DAY);
  ASSERT_EQ(days.size(), 31u);
  EXPECT_EQ(days[8], CString(" 9日"));
  EXPECT_EQ(days[30], CString("31日"));
  EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_YEAR).GetItemData(4), (DWORD_PTR)2008);
  EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_MONTH).GetItemData(11), (DWORD_PTR)12);
  EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_DAY).GetItemData(30), (DWORD_PTR)31);
  EXPECT_EQ(Items(page, CFishingLogDlg::IDC_PREF), std::vector<CString>{""}) << "no prefecture list";
  EXPECT_EQ(Items(page, CFishingLogDlg::IDC_CATCH).size(), 0u);

  // The edits take 40, 40 and 1000 characters from the keyboard.
  struct Limit {
    int id, max;
  } limits[] = {{CFishingLogDlg::IDC_PLACE, 40}, {CFishingLogDlg::IDC_FISH, 40}, {CFishingLogDlg::IDC_DETAIL, 1000}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.id);
    QWidget* edit = page.GetDlgItem(l.id)->GetWidget();
    edit->setFocus();
    QTest::keyClicks(edit, QString(l.max + 5, 'a'));
    CString text;
    page.GetDlgItemText(l.id, text);
    EXPECT_EQ(text.GetLength(), l.max);
  }
  QImage shot = pagestest::Shot(page.GetWidget());
  pagestest::ExpectDrawn(shot, page, {CFishingLogDlg::IDC_TAB, CFishingLogDlg::IDC_YEAR, CFishingLogDlg::IDC_PLACE,
                                     CFishingLogDlg::IDC_FISH, CFishingLogDlg::IDC_DETAIL});
  pagestest::SaveShotWhenAsked(shot, "KV_PAGES_SCREENSHOT_FISHINGLOG");
}

// The prefecture names are the second fields of the lines with a comma, up to
// the line's end when no second comma follows; the item data count from 1.
TEST_F(FishingLogPageTest, PrefectureListTakesTheSecondFields) {
  pagestest::WriteBytes(*folder / "PinpointDlg1.cache", "1,北海道,01\nno comma here\n2,青森県,02,x\n3,岩手県\n");
  CFishingLogDlg page;
  Open(page);
  EXPECT_EQ(Items(page, CFishingLogDlg::IDC_PREF), (std::vector<CString>{"", "北海道", "青森県", "岩手県"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_PREF).GetItemData(i), (DWORD_PTR)i);
  EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_PREF).GetCurSel(), 0);
}

// "クリア" selects today's date; from 2009 on the year list has no item for
// it; the prefecture goes back to the empty item and the catch list never
// shows a selection.
TEST_F(FishingLogPageTest, ClearSelectsTodayWithinTheYearList) {
  pagestest::WriteBytes(*folder / "PinpointDlg1.cache", "1,北海道,01\n");
  struct Case {
    time_t now;
    const char *year, *month, *day;
  } cases[] = {
      {1230735599, "2008年", "12月", "31日"},  // 23:59:59 on 31 December 2008
      {1230735600, "", " 1月", " 1日"},        // 00:00 on 1 January 2009
      {1072882800, "2004年", " 1月", " 1日"},  // 00:00 on 1 January 2004
  };
  CFishingLogDlg page;
  Open(page);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    clock.SetNow(c.now);
    Combo(page, CFishingLogDlg::IDC_PREF).SetCurSel(1);
    Combo(page, CFishingLogDlg::IDC_YEAR).SetCurSel(2);
    static_cast<CButton*>(page.GetDlgItem(CFishingLogDlg::IDC_CLEAR))->Click();
    EXPECT_EQ(SelectedText(page, CFishingLogDlg::IDC_YEAR), CString(c.year));
    EXPECT_EQ(SelectedText(page, CFishingLogDlg::IDC_MONTH), CString(c.month));
    EXPECT_EQ(SelectedText(page, CFishingLogDlg::IDC_DAY), CString(c.day));
    EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_PREF).GetCurSel(), 0);
    EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_CATCH).GetCurSel(), CB_ERR);
  }
}

// "新規登録", "修正" and "削除" change nothing on the page or on disk.
TEST_F(FishingLogPageTest, RecordButtonsStoreNothing) {
  CFishingLogDlg page;
  Open(page);
  page.SetDlgItemText(CFishingLogDlg::IDC_PLACE, "港");
  page.SetDlgItemText(CFishingLogDlg::IDC_FISH, "鯛");
  Combo(page, CFishingLogDlg::IDC_MONTH).SetCurSel(2);
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder->Path())) names.push_back(e.path().string());
    return names;
  };
  const auto before = files();
  for (int id : {CFishingLogDlg::IDC_REGISTER, CFishingLogDlg::IDC_MODIFY, CFishingLogDlg::IDC_DELETE})
    static_cast<CButton*>(page.GetDlgItem(id))->Click();
  CString place, fish;
  page.GetDlgItemText(CFishingLogDlg::IDC_PLACE, place);
  page.GetDlgItemText(CFishingLogDlg::IDC_FISH, fish);
  EXPECT_EQ(place, CString("港"));
  EXPECT_EQ(fish, CString("鯛"));
  EXPECT_EQ(Combo(page, CFishingLogDlg::IDC_MONTH).GetCurSel(), 2);
  EXPECT_EQ(static_cast<CListCtrl*>(page.GetDlgItem(CFishingLogDlg::IDC_LIST))->GetItemCount(), 0);
  EXPECT_EQ(files(), before);
}

}  // namespace
