// The batch retrieval dialog on the offscreen screen: its rows and columns,
// closing by itself, waiting with OK, cancelling after the running task, and
// the main window running it at start-up and from the menu, then refreshing
// the weekly page from its caches and the typhoon page from its list. The
// test clock moves the timers.
#include <QCoreApplication>
#include <tuple>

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
void Drive(CBatchLoadDlg& dlg, kvtest::PacedClock& clock, int steps = 400) {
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

// The main window's page of type P.
template <class P>
P* PageOf(CKumovarDlg& main) {
  for (CWnd* w : main.TabCtrl().GetChildren())
    if (auto* p = dynamic_cast<P*>(w)) return p;
  return nullptr;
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
    auto* page = PageOf<CWeatherTabDlg>(main);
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
    auto* page = PageOf<CTyphoonTabDlg>(main);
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

// The start-up batch retrieval with one category's flag alone reaches the
// data server with that category's requests only: every category has its
// task. Each category is given a host of its own.
TEST_F(BatchTest, StartUpBatchOfEachFlagAloneFetchesItsCategory) {
  std::string error;
  ASSERT_TRUE(server.LoadFixtureTree(KV_SOURCE_DIR "/tests/fixtures", &error)) << error;
  kv::SetProgramFolderForTest(folder->Path().c_str(), "Kumovar");
  // The paced clock: a reply without a length ends a second after its last
  // block once the server has settled, without a second of real time.
  kvtest::PacedClock paced;
  kv::SetClock(&paced);
  // The lists the settings dialogs fetch, and the region list that ships.
  const struct {
    const char* category;
    const char* name;
  } lists[] = {{"pinpoint", "PinpointDlg1.cache"}, {"pinpoint", "PinpointDlg2.cache"}, {"pinpoint", "PinpointDlg3.cache"},
               {"shisu", "ShisuDlg1.cache"},       {"shisu", "ShisuDlg2.cache"},       {"warning", "WarningDlg1.cache"},
               {"tidegraph", "CyouipicCmb1.cache"}};
  for (const auto& l : lists)
    ziptest::WriteFile(Path(l.name), ziptest::ReadFile(commtest::FixtureDir(l.category) + "expected/" + l.name));
  ziptest::WriteFile(Path("AnimeCmb1.cache"), ziptest::ReadFile(KV_SOURCE_DIR "/res/kumovar/AnimeCmb1.cache"));
  // Tab 0 of each tabbed category chooses an area the fixtures serve.
  for (const auto& [section, key, value] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"PINPOINT_TAB", "Combo1Index00", "10"}, {"PINPOINT_TAB", "Combo2Index00", "1"},
           {"PINPOINT_TAB", "Combo3Index00", "2"},  {"SHISU_TAB", "Combo1Index00", "1"},
           {"SHISU_TAB", "Combo2Index00", "0"},     {"WARNING_TAB", "Combo1Index00", "2"}})
    Ini(section, key, value);
  auto host = [](const char* key) {
    std::string h = std::string(key) + ".test";
    for (char& ch : h) ch = (char)std::tolower((unsigned char)ch);
    return h;
  };
  for (const char* key : CSystemConf::kCategoryKeys) Ini("WWWSERVER", (std::string(key) + "Address").c_str(), host(key));

  // The first path of each category's requests.
  const struct {
    const char* key;
    const char* row;
    const char* firstPath;
  } cases[] = {
      {"WeatherTab", "週間天気予報データ取得", "/jp/yoho/319.html"},
      {"PinpointTab", "ピンポイント天気データ取得", "/weather/jp/13/4420/13205.html"},
      {"JpegTab", "衛星写真データ取得", "/himawari/"},
      {"AnimeTab", "降雨アニメ取得", "/jp/radnowc/imgs/radar/000/"},
      {"AmedasTab", "アメダス写真データ取得", "/item-pc/0001/kisyou/"},
      {"CyosekiTab", "潮汐予報データ取得", "/cgi-bin/online/w/w-tide"},
      {"SpasTab", "天気図データ取得", "/jp/g3/"},
      {"TyphoonTab", "台風情報データ取得", "/jp/typh/"},
      {"ShisuTab", "指数予報データ取得", "/weather/jp/expo/clothdried/13/4410/"},
      {"WarningTab", "警報・注意報データ取得", "/weather/jp/keihou/13/319.html"},
      {"KafunTab", "花粉予報データ取得", "/kafun/"},
      {"CyouipicTab", "潮位グラフデータ取得", "/jp/choi/"},
  };
  ASSERT_EQ(std::size(cases), std::size(CSystemConf::kCategoryKeys));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    for (const char* key : CSystemConf::kCategoryKeys)
      Ini("SYSTEM", ("BatchLoad" + std::string(key)).c_str(), std::string(key) == c.key ? "1" : "0");
    server.ClearRequests();
    std::vector<std::string> rows;
    CKumovarDlg main;
    kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
      if (auto* batch = dynamic_cast<CBatchLoadDlg*>(r.dialog)) {
        // Each timer fires when it is due.
        while (!batch->IsModalEnded() && !batch->OkButton().IsWindowVisible()) {
          long due = kv::afx::CTimerQueue::Instance().NextDueIn();
          if (due < 0) break;
          kv::Clock().SleepMs((DWORD)due);
          kv::afx::CTimerQueue::Instance().FireDue();
          QCoreApplication::processEvents();
        }
        for (int i = 0; i < batch->List().GetItemCount(); ++i) rows.push_back(batch->List().GetItemText(i, 1).GetString());
        if (!batch->IsModalEnded()) batch->EndDialog(IDOK);
        return;
      }
      ASSERT_EQ(r.dialog, &main);
      main.EndDialog(IDCANCEL);
    });
    main.DoModal();
    EXPECT_EQ(rows, Names{c.row});
    std::vector<kvtest::RecordedRequest> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path.rfind(c.firstPath, 0), 0u) << requests[0].path;
    for (const auto& req : requests) EXPECT_EQ(req.host, host(c.key)) << req.requestLine;
  }
  kv::SetClock(&clock);
  kv::SetProgramFolderForTest(nullptr);
}
