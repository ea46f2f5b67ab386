// The batch retrieval dialog on the offscreen screen: its rows and columns,
// closing by itself, waiting with OK, cancelling after the running task, and
// the main window running it at start-up and from the menu, then refreshing
// the weekly page from its caches and the typhoon page from its list. The
// test clock moves the timers.
#include <QCoreApplication>

#include "AfxModal.h"
#include "BatchTestUtil.h"
#include "CBatchLoadDlg.h"
#include "CKumovarDlg.h"
#include "CTimerQueue.h"
#include "CTyphoonTabDlg.h"
#include "CWeatherTabDlg.h"

using batchtest::BatchTest;
using Names = std::vector<std::string>;

namespace {

// Moves the clock and fires the due timers until the dialog ended or waits
// with OK shown (at most `steps` ticks of 10 ms).
void Drive(CBatchLoadDlg& dlg, batchtest::TestClock& clock, int steps = 400) {
  for (int i = 0; i < steps && !dlg.IsModalEnded() && !dlg.OkButton().IsWindowVisible(); ++i) {
    clock.Advance(10);
    kv::afx::CTimerQueue::Instance().FireDue();
    QCoreApplication::processEvents();
  }
}

Names Row(CListCtrl& list, int row) {
  Names cells;
  for (int col = 0; col < 3; ++col) cells.push_back(list.GetItemText(row, col).GetString());
  return cells;
}

// Runs the dialog modally; `work` drives it inside the modal gate.
INT_PTR RunDialog(CBatchLoadDlg& dlg, const std::function<void()>& work) {
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    ASSERT_EQ(r.dialog, &dlg);
    work();
    if (!dlg.IsModalEnded()) dlg.EndDialog(IDOK);
  });
  return dlg.DoModal();
}

}  // namespace

TEST_F(BatchTest, DialogListsTheTasksAndClosesByItself) {
  Ini("SYSTEM", "BatchLoadWeatherTab", "1");
  Ini("SYSTEM", "BootUpdateCheck", "1");
  Ini("SYSTEM", "LastUpdateTryDateTime", batchtest::Stamp(-60));
  CBatchLoadDlg dlg;
  INT_PTR result = RunDialog(dlg, [&] {
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(caption, CString("Kumovar 一括取得"));
    EXPECT_FALSE(dlg.OkButton().IsWindowVisible());
    CListCtrl& list = dlg.List();
    EXPECT_EQ(list.GetColumnWidth(0), 20);
    EXPECT_EQ(list.GetColumnWidth(1), 200);
    EXPECT_EQ(list.GetColumnWidth(2), 400);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(Row(list, 0), (Names{"01", "最新バージョンチェック", ""}));
    EXPECT_EQ(Row(list, 1), (Names{"02", "週間天気予報データ取得", ""}));
    Drive(dlg, clock);
    EXPECT_TRUE(dlg.IsModalEnded()) << Row(list, 0)[2] << " | " << Row(list, 1)[2] << " | "
                                    << dlg.OkButton().IsWindowVisible();
    EXPECT_EQ(Row(list, 0)[2], "本日は既にチェック済みです");
    EXPECT_EQ(Row(list, 1)[2], "状況[ 1 / 1 ]");
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(BatchTest, DialogWaitsWithOkWhenANewerVersionIsKnown) {
  ServeInfo("1.60");
  Ini("SYSTEM", "BootUpdateCheck", "1");
  CBatchLoadDlg dlg;
  RunDialog(dlg, [&] {
    Drive(dlg, clock);
    EXPECT_FALSE(dlg.IsModalEnded());
    EXPECT_TRUE(dlg.OkButton().IsWindowVisible());
    EXPECT_EQ(Row(dlg.List(), 0)[2], "バージョンアップがあります");
  });
  EXPECT_EQ(server.RequestCount(), 1u) << "nothing is downloaded";
}

// 中止 pressed while a task runs takes effect when it has returned: the
// dialog ends before the next task starts.
TEST_F(BatchTest, CancelEndsTheDialogAfterTheRunningTask) {
  int jpeg = 0;
  CBatchLoadDlg dlg;
  CBatchLoadDlgChain::SetOperationForTest(CBatchLoadDlgChain::kWeather, [&](CCommProc&, HWND) {
    dlg.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return TRUE;
  });
  CBatchLoadDlgChain::SetOperationForTest(CBatchLoadDlgChain::kJpeg, [&](CCommProc&, HWND) { return ++jpeg, TRUE; });
  Ini("SYSTEM", "BatchLoadWeatherTab", "1");
  Ini("SYSTEM", "BatchLoadJpegTab", "1");
  INT_PTR result = RunDialog(dlg, [&] {
    Drive(dlg, clock);
    EXPECT_TRUE(dlg.IsModalEnded());
    EXPECT_EQ(Row(dlg.List(), 0)[2], "状況[ 1 / 1 ]");
    EXPECT_EQ(Row(dlg.List(), 1)[2], "");
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(jpeg, 0);
}

// The main window runs the dialog at start-up and from its menu, and then
// shows the newly fetched weekly forecast.
TEST_F(BatchTest, MainWindowRunsTheBatchAndRefreshesTheWeeklyPage) {
  kv::SetProgramFolderForTest(folder->Path().c_str(), "Kumovar");
  Ini("SYSTEM", "BatchLoadWeatherTab", "1");
  int batches = 0;
  int weekRows = -1;
  CKumovarDlg main;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (auto* batch = dynamic_cast<CBatchLoadDlg*>(r.dialog)) {
      ++batches;
      Drive(*batch, clock);
      EXPECT_TRUE(batch->IsModalEnded());
      return;
    }
    ASSERT_EQ(r.dialog, &main);
    CWeatherTabDlg* page = nullptr;
    for (CWnd* w : main.TabCtrl().GetChildren())
      if (auto* p = dynamic_cast<CWeatherTabDlg*>(w)) page = p;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(batches, 1) << "at start-up";
    EXPECT_GT(page->WeekList().GetItemCount(), 0) << "the start-up batch's forecast is shown";

    // The menu's batch run fetches again and refreshes the page.
    std::filesystem::remove(Path("Weather2.00.cache"));
    page->ShowFromCache();
    EXPECT_EQ(page->WeekList().GetItemCount(), 0);
    main.SendMessage(WM_COMMAND, 269, 0);
    EXPECT_EQ(batches, 2);
    weekRows = page->WeekList().GetItemCount();
    main.EndDialog(IDCANCEL);
  });
  main.DoModal();
  EXPECT_GT(weekRows, 0);
  EXPECT_EQ(Requests("/jp/week/319.html"), 2u);
}

// The typhoon page reads its entry list again after a batch: a page that
// started without any typhoon file shows the start-up batch's entries and
// map, and after the menu's batch the list is the new one from its first
// entry, whichever entry was chosen before.
TEST_F(BatchTest, MainWindowReadsTheTyphoonListAfterTheBatch) {
  std::string error;
  ASSERT_TRUE(server.LoadRoutes(commtest::FixtureDir("pictures") + "routes.txt", &error)) << error;
  // A reply without a length ends a second after the close by the clock,
  // and this clock stands still: the second typhoon's map comes with one.
  ASSERT_TRUE(server.ServeFile("*", "/jp/typh/images/zoom/1102-00.png",
                               commtest::FixtureDir("pictures") + "typhoon/1102-00.png", kvtest::PageEncoding::Bytes));
  kv::SetProgramFolderForTest(folder->Path().c_str(), "Kumovar");
  Ini("SYSTEM", "BatchLoadTyphoonTab", "1");
  CKumovarDlg main;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    if (auto* batch = dynamic_cast<CBatchLoadDlg*>(r.dialog)) {
      Drive(*batch, clock);
      EXPECT_TRUE(batch->IsModalEnded());
      return;
    }
    ASSERT_EQ(r.dialog, &main);
    CTyphoonTabDlg* page = nullptr;
    for (CWnd* w : main.TabCtrl().GetChildren())
      if (auto* p = dynamic_cast<CTyphoonTabDlg*>(w)) page = p;
    ASSERT_NE(page, nullptr);
    auto entries = [&] {
      Names names;
      for (int i = 0; i < page->EntryList().GetCount(); ++i) {
        CString text;
        page->EntryList().GetLBText(i, text);
        names.push_back(text.GetString());
      }
      return names;
    };
    const Names fetched = {"台風の概況", "台風第１号", "台風第２号"};
    EXPECT_EQ(entries(), fetched);
    EXPECT_EQ(page->EntryList().GetCurSel(), 0);
    EXPECT_TRUE(page->ShowEntry()) << "the overview's map and information file are shown";

    page->EntryList().SetCurSel(2);
    ziptest::WriteFile(Path("typhoon.cache"), "index,台風の概況\r\n");
    main.SendMessage(WM_COMMAND, 269, 0);
    EXPECT_EQ(entries(), fetched);
    EXPECT_EQ(page->EntryList().GetCurSel(), 0);
    main.EndDialog(IDCANCEL);
  });
  main.DoModal();
  EXPECT_EQ(Requests("/jp/typh/index.html"), 2u);
}
