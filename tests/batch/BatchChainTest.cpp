// The batch retrieval's task chain: rows, skip and stop rules, the version
// check with its download, progress texts; the real weekly forecast and
// update operations against the fixture data server.
#include <algorithm>

#include "BatchTestUtil.h"
#include "CommMessages.h"

using batchtest::BatchTest;
using batchtest::ChainRun;
using batchtest::Stamp;
using Kind = CBatchLoadDlgChain::Next::Kind;
using Names = std::vector<std::string>;

namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& prefix) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
}

}  // namespace

// A tab fetched less than ten whole minutes ago is skipped when
// StartUpAlreadyRec is "1"; either way the dialog closes by itself.
TEST_F(BatchTest, SkipRuleBoundaries) {
  struct Case {
    const char* name;
    const char* alreadyRec;
    std::string stamp;
    bool fetched;
  } cases[] = {
      {"5 minutes ago", "1", Stamp(-5 * 60), false},
      {"9 minutes 59 seconds ago", "1", Stamp(-10 * 60 + 1), false},
      {"exactly 10 minutes ago", "1", Stamp(-10 * 60), true},
      {"an hour in the future", "1", Stamp(3600), false},
      {"never fetched (empty stamp)", "1", "", true},
      {"5 minutes ago, rule off", "0", Stamp(-5 * 60), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    Ini("SYSTEM", "BatchLoadWeatherTab", "1");
    Ini("SYSTEM", "StartUpAlreadyRec", c.alreadyRec);
    Ini("WEATHER_TAB", "LastUpdate00", c.stamp);
    ChainRun run;
    EXPECT_EQ(run.Run(), Kind::End);
    EXPECT_EQ(run.view.rows, Names{"01 週間天気予報データ取得"});
    EXPECT_EQ(run.view.status[0], c.fetched ? "状況[ 1 / 1 ]" : "skip[ 1 / 1 ]");
    EXPECT_EQ(server.RequestCount(), c.fetched ? 2u : 0u);
    EXPECT_EQ(run.chain->GetState(CBatchLoadDlgChain::kWeather), 0);
  }
}

// Tab 2 of 3 fails: its error stays in the row, tab 3 is not fetched, and
// with StartUpErrStop "1" every later chosen category reads "中断" and does not
// run; the successful version check stays as it is and the dialog waits.
TEST_F(BatchTest, FailureCascade) {
  ServeInfo("1.53");
  Ini("SYSTEM", "BootUpdateCheck", "1");
  Ini("SYSTEM", "BatchLoadWeatherTab", "1");
  Ini("WEATHER_TAB", "TabCount", "3");
  Ini("WEATHER_TAB", "ComboIndex01", "11");  // 神奈川県: its pages are not on the server
  Ini("WEATHER_TAB", "ComboIndex02", "10");
  // Two later categories, with operations that only count their calls.
  int later = 0;
  for (int task : {CBatchLoadDlgChain::kJpeg, CBatchLoadDlgChain::kTyphoon})
    CBatchLoadDlgChain::SetOperationForTest(task, [&](CCommProc&, HWND) { return ++later, TRUE; });
  Ini("SYSTEM", "BatchLoadJpegTab", "1");
  Ini("SYSTEM", "BatchLoadTyphoonTab", "1");

  for (const char* errStop : {"1", "0"}) {
    SCOPED_TRACE(std::string("StartUpErrStop ") + errStop);
    server.ClearRequests();
    later = 0;
    Ini("SYSTEM", "StartUpErrStop", errStop);
    Ini("SYSTEM", "LastUpdateTryDateTime", "");
    ChainRun run;
    EXPECT_EQ(run.Run(), Kind::WaitForUser);
    EXPECT_EQ(run.view.rows, (Names{"01 最新バージョンチェック", "02 週間天気予報データ取得", "03 衛星写真データ取得",
                                    "04 台風情報データ取得"}));
    EXPECT_EQ(run.view.status[0], "チェック完了");
    EXPECT_EQ(run.view.status[1], "データがありません");
    EXPECT_TRUE(Contains(run.view.history[1], "状況[ 1 / 3 ]"));
    EXPECT_EQ(Requests("/jp/yoho/319.html"), 1u) << "tab 3 is not fetched";
    EXPECT_EQ(Requests("/jp/yoho/320.html"), 1u);
    EXPECT_EQ(run.chain->GetState(CBatchLoadDlgChain::kVersion), 0);
    EXPECT_EQ(run.chain->GetState(CBatchLoadDlgChain::kWeather), 2);
    if (std::string(errStop) == "1") {
      EXPECT_EQ(run.view.status[2], "中断");
      EXPECT_EQ(run.view.status[3], "中断");
      EXPECT_EQ(later, 0);
    } else {
      EXPECT_EQ(run.view.status[2], "データ受信完了");
      EXPECT_EQ(run.view.status[3], "データ受信完了");
      EXPECT_EQ(later, 2);
    }
    EXPECT_EQ(run.view.selected, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(run.chain->GetCurrentRow(), 4);
  }
}

// Nothing chosen: no row, the waiting update files are installed, and the
// chain ends at once.
TEST_F(BatchTest, NothingChosenInstallsAndCloses) {
  std::filesystem::create_directory(Path("Update"));
  ziptest::WriteFile(Path("Update/Weather.txt"), "new data file");
  ChainRun run;
  EXPECT_EQ(run.Run(), Kind::End);
  EXPECT_TRUE(run.view.rows.empty());
  EXPECT_EQ(run.timers, (std::vector<UINT>{99, 900}));
  EXPECT_EQ(ziptest::ReadFile(Path("Weather.txt")), "new data file");
  EXPECT_FALSE(ziptest::Exists(Path("Update/Weather.txt")));
  EXPECT_EQ(server.RequestCount(), 0u);
}

// The timers of the tasks run in order from the first chosen one, each tick
// arming the next.
TEST_F(BatchTest, TimersFollowTheTasks) {
  Ini("SYSTEM", "BatchLoadWeatherTab", "1");
  ChainRun run;
  EXPECT_EQ(run.Run(), Kind::End);
  std::vector<UINT> expected = {99};
  for (UINT id = 101; id <= 112; ++id) expected.push_back(id);
  expected.push_back(900);
  EXPECT_EQ(run.timers, expected);
}

// The version check: once a day, a newer version kept readable, downloaded
// at once with "2" only when the archive is signed; a failed check does not
// stop the categories.
TEST_F(BatchTest, VersionCheck) {
  struct Case {
    const char* name;
    const char* boot;
    std::string lastTry;
    const char* latest;  // nullptr: the update information is an error page
    bool signedArchive;
    const char* text;
    Kind end;
    size_t downloads;  // requests of the archive and its signature
  } cases[] = {
      {"already checked today", "1", Stamp(-3600), "1.60", true, "本日は既にチェック済みです", Kind::End, 0},
      {"same version", "1", "", "1.53", true, "チェック完了", Kind::End, 0},
      {"newer, check only", "1", "20110407235959", "1.60", true, "バージョンアップがあります", Kind::WaitForUser, 0},
      {"newer, downloaded", "2", "", "1.60", true, "モジュールをダウンロードしました", Kind::End, 2},
      {"newer, archive unsigned", "2", "", "1.60", false, "ダウンロードした書庫の署名を確認できません",
       Kind::WaitForUser, 2},
      {"check fails", "2", "", nullptr, true, "最新Version情報が取得できません", Kind::WaitForUser, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.ClearRequests();
    std::filesystem::remove_all(Path("Update"));
    Ini("SYSTEM", "BootUpdateCheck", c.boot);
    Ini("SYSTEM", "LastUpdateTryDateTime", c.lastTry);
    ServeInfo(c.latest ? c.latest : "x");
    if (!c.latest) server.SetFault(TheUpdateSite().authorsHost, batchtest::kInfoPath, kvtest::Fault::NotFound);
    ServeArchive("kv160.zip", {"Readme.txt=new readme"}, c.signedArchive);
    ChainRun run;
    EXPECT_EQ(run.Run(), c.end);
    EXPECT_EQ(run.view.rows, Names{"01 最新バージョンチェック"});
    EXPECT_EQ(run.view.status[0], c.text);
    EXPECT_EQ(Requests(batchtest::kDownload + "kv160.zip"), c.downloads);
    EXPECT_EQ(ziptest::Exists(Path("Update/Readme.txt")), std::string(c.text) == "モジュールをダウンロードしました");
  }

  // The weekly forecast runs after a failed check.
  server.ClearRequests();
  Ini("SYSTEM", "BootUpdateCheck", "1");
  Ini("SYSTEM", "BatchLoadWeatherTab", "1");
  ChainRun run;
  EXPECT_EQ(run.Run(), Kind::WaitForUser);
  EXPECT_EQ(run.view.status, (Names{"最新Version情報が取得できません", "状況[ 1 / 1 ]"}));
}

// Progress texts of the running row: the weekly forecast's with its tab and
// phase from a real run, and the forms of the other notices.
TEST_F(BatchTest, ProgressTexts) {
  Ini("SYSTEM", "BatchLoadWeatherTab", "1");
  size_t yoho = kvtest::EncodePage(ziptest::ReadFile(commtest::FixtureDir("weekly") + "yoho-319.html"),
                                   kvtest::PageEncoding::Utf8).size();
  char thousands[32];
  snprintf(thousands, sizeof thousands, "%zu", yoho);
  CSystemConf::FormatThousands(thousands);
  {
    ChainRun run;
    run.Run();
    const auto& texts = run.view.history[0];
    EXPECT_EQ(texts.front(), "WEB通信中");
    EXPECT_TRUE(Contains(texts, "受信中 [ 1 / 1 ] Phese(1) 100% 受信済み..  " + std::string(thousands) + " / " +
                                    thousands + " byte"));
    EXPECT_TRUE(Contains(texts, "受信中 [ 1 / 1 ] Phese(2) "));
    EXPECT_EQ(texts.back(), "状況[ 1 / 1 ]");
  }

  struct Case {
    UINT msg;
    WPARAM w;
    LPARAM l;
    const char* text;  // nullptr: the row keeps its text
  } cases[] = {
      {UM_VERSION_PROGRESS, 999, 1234567, "受信中(1/2) 1,234,567 byte 受信済み.."},
      {UM_VERSION_PROGRESS, 50, 2000, "受信中(1/2) 50% 済み..  1,000 / 2,000 byte"},
      {UM_DOWNLOAD_PROGRESS, 0, 5000, "受信中(2/2) 0% 済み..  0 / 5,000 byte"},
      {UM_DOWNLOAD_PROGRESS, 100, 999, "受信中(2/2) 100% 済み..  999 / 999 byte"},
      {UM_HTTP_PROGRESS, 999, 12, "受信中 12 byte 受信済み.."},
      {UM_HTTP_PROGRESS, 33, 3000, "受信中 33% 済み..  990 / 3,000 byte"},
      {UM_TYPHOON_PROGRESS, 999, 1000, "受信中 [3-7] 1,000 byte 受信済み.."},
      {UM_ANIME_PROGRESS, 10, 100, "受信中 [ 3 / 18 ] 10% 受信済み..  10 / 100 byte"},
      {UM_CYOUIPIC_PROGRESS, 999, 1, "受信中 [ 3 / 4 ] 1 byte 受信済み.."},
      {UM_SPAS_PROGRESS, 999, 1, "受信中 [ 3 / 7 ] 1 byte 受信済み.."},
      {UM_VERSION_PROGRESS, 900, 0, nullptr},
      {UM_VERSION_PROGRESS, 101, 0, nullptr},
  };
  Ini("SYSTEM", "BootUpdateCheck", "1");
  ChainRun run;
  run.chain->Init();
  run.chain->OnMessage(UM_TYPHOON_STEP, 3, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.msg) + "/" + std::to_string(c.w));
    run.view.status[0] = "before";
    run.chain->OnMessage(c.msg, c.w, c.l);
    EXPECT_EQ(run.view.status[0], c.text ? c.text : "before");
  }
}

// The categories whose operations are built run in the chain with their
// real operations against the fixture pages.
TEST_F(BatchTest, SingleCategoriesRunTheirOperations) {
  std::string error;
  ASSERT_TRUE(server.LoadFixtureTree(KV_SOURCE_DIR "/tests/fixtures", &error)) << error;
  Ini("SYSTEM", "BatchLoadJpegTab", "1");
  Ini("SYSTEM", "BatchLoadAmedasTab", "1");
  ChainRun run;
  EXPECT_EQ(run.Run(), Kind::End);
  EXPECT_EQ(run.view.rows, (Names{"01 衛星写真データ取得", "02 アメダス写真データ取得"}));
  EXPECT_EQ(run.view.status, (Names{"データ受信完了", "データ受信完了"}));
  EXPECT_TRUE(ziptest::Exists(Path("00Latest.bmp")));
  EXPECT_TRUE(ziptest::Exists(Path("Amedas.bmp")));
}
