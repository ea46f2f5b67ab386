// Helpers of the batch tests: a program folder whose settings point at the
// fixture data server (weekly forecast pages and the download site), a
// recording view of the chain's rows, and stamps relative to the paced test
// clock (its time moves only as the test advances it and the client waits).
#pragma once
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "ArchiveTool.h"
#include "CBatchLoadDlgChain.h"
#include "CommTestUtil.h"
#include "FixtureServer.h"
#include "PacedClock.h"
#include "UpdateSite.h"

namespace batchtest {

const std::string kInfoPath = "/authors/kvdev/updateinfo/Kumovar.txt";
const std::string kDownload = "/authors/kvdev/download/";
const std::string kSign = KV_SIGN_TOOL;
const std::string kTestSecret = KV_SOURCE_DIR "/tests/core_update/data/test-update-secret.key";

// Local time stamp (YYYYMMDDhhmmss) of the clock in force plus `seconds`.
inline std::string Stamp(long seconds) {
  time_t t = kv::Clock().Now() + seconds;
  struct tm tm;
  localtime_r(&t, &tm);
  char buf[16];
  strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  return buf;
}

// The rows as the view shows them, and every status text each row had.
class RecordingView : public CBatchLoadDlgChain::View {
 public:
  void AddRow(const CString& number, const CString& text) override {
    rows.push_back(std::string(number) + " " + std::string(text));
    status.emplace_back();
    history.emplace_back();
  }
  void SetStatus(int row, const CString& text) override {
    ASSERT_GE(row, 0);
    ASSERT_LT(row, (int)status.size());
    status[row] = text.GetString();
    history[row].push_back(text.GetString());
  }
  void SelectRow(int row) override { selected.push_back(row); }

  std::vector<std::string> rows, status;
  std::vector<std::vector<std::string>> history;
  std::vector<int> selected;
};

// The chain with a window of its own for the operations' messages, run from
// its first timer to the end or to the wait for the user.
class ChainRun {
 public:
  ChainRun()
      : m_hwnd(CreateMessageTarget([this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
          if (chain) chain->OnMessage(m, w, l);
          return 0;
        })) {
    chain = std::make_unique<CBatchLoadDlgChain>(&view, m_hwnd);
  }
  ~ChainRun() { DestroyMessageTarget(m_hwnd); }
  CBatchLoadDlgChain::Next::Kind Run() {
    chain->Init();
    UINT id = CBatchLoadDlgChain::kTimerStart;
    for (;;) {
      timers.push_back(id);
      CBatchLoadDlgChain::Next next = chain->OnTimer(id);
      if (next.kind != CBatchLoadDlgChain::Next::Timer) return next.kind;
      id = next.timer;
    }
  }

  RecordingView view;
  std::unique_ptr<CBatchLoadDlgChain> chain;
  std::vector<UINT> timers;

 private:
  HWND m_hwnd;
};

// The fixture data server with the weekly pages of area 319 (東京都, combo
// index 10 of the area list) and a program folder whose proxy points at it.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::SetClock(&clock);
    std::string error;
    ASSERT_TRUE(server.LoadRoutes(commtest::FixtureDir("weekly") + "routes.txt", &error)) << error;
    ASSERT_TRUE(server.Start()) << server.LastError();
    folder = std::make_unique<commtest::ProgramFolder>();
    Ini("PROXY", "UseProxyFlag", "1");
    Ini("PROXY", "ProxyServerName", "127.0.0.1");
    Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
    Ini("WWWSERVER", "WeatherTabAddress", "www.weather.test");
    Ini("WEATHER_TAB", "ComboIndex00", "10");
    Ini("SYSTEM", "NowVersion", "1.53");
    Ini("SYSTEM", "BootUpdateCheck", "0");
    Ini("SYSTEM", "StartUpDataRec", "1");
    Ini("SYSTEM", "StartUpAlreadyRec", "0");
    Ini("SYSTEM", "StartUpErrStop", "0");
    for (const char* key : CSystemConf::kCategoryKeys) Ini("SYSTEM", ("BatchLoad" + std::string(key)).c_str(), "0");
    ziptest::WriteFile(*folder / "WeatherDlg.cache",
                       ziptest::ReadFile(commtest::FixtureDir("weekly") + "expected/WeatherDlg.cache"));
  }
  void TearDown() override {
    for (int t = 0; t < CBatchLoadDlgChain::kTaskCount; ++t) CBatchLoadDlgChain::SetOperationForTest(t, nullptr);
    server.Stop();
    folder.reset();
    kv::SetClock(nullptr);
  }

  void Ini(const char* section, const char* key, const std::string& value) { folder->Ini(section, key, value); }
  std::string Path(const std::string& name) const { return *folder / name; }
  void ServeInfo(const std::string& version, const std::string& archive = "kv160.zip") {
    server.ServeText(TheUpdateSite().authorsHost, kInfoPath, version + "\r\n" + archive + "\r\nnotes\r\n",
                     kvtest::PageEncoding::ShiftJis);
  }
  // A signed (or, with sign false, unsigned) archive on the download site.
  void ServeArchive(const std::string& name, const std::vector<std::string>& entries, bool sign = true) {
    ziptest::TempDir work;
    std::string zip = work / name;
    ASSERT_TRUE(ziptest::MakeZip(zip, entries));
    kvtest::Fixture f;
    f.body = ziptest::ReadFile(zip);
    server.Serve(TheUpdateSite().authorsHost, kDownload + name, f);
    if (!sign) {
      kvtest::Fixture missing;
      missing.fault = kvtest::Fault::NotFound;
      server.Serve(TheUpdateSite().authorsHost, kDownload + name + ".sig", missing);
      return;
    }
    ASSERT_TRUE(ziptest::Run({kSign, "sign", kTestSecret, zip}));
    f.body = ziptest::ReadFile(zip + ".sig");
    server.Serve(TheUpdateSite().authorsHost, kDownload + name + ".sig", f);
  }
  // Requests whose target contains `what`.
  size_t Requests(const std::string& what) const {
    size_t n = 0;
    for (const auto& r : server.Requests())
      if (r.target.find(what) != std::string::npos) ++n;
    return n;
  }

  kvtest::PacedClock clock;
  ziptest::ScopedTestKey key;
  kvtest::FixtureServer server;
  std::unique_ptr<commtest::ProgramFolder> folder;
};

}  // namespace batchtest
