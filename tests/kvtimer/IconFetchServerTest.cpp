// The hourly icon fetch with the real fetch operations against the fixture
// data server (through the program's proxy): the icon city's forecast
// becomes the tray icon, and every city of its prefecture is exported.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <string>

#include "AfxModal.h"
#include "CRecordingTray.h"
#include "CSchedulerDlg.h"
#include "CTimerQueue.h"
#include "CWinApp.h"
#include "Clock.h"
#include "FileSys.h"
#include "FixtureServer.h"
#include "PacedClock.h"
#include "ProgramFolder.h"
#include "ProgramTestUtil.h"
#include "Profile.h"

namespace {

std::string Fixture(const char* name) { return std::string(KV_SOURCE_DIR) + "/tests/fixtures/pinpoint/" + name; }

TEST(IconFetchServerTest, FetchesTheIconCityAndThePrefectureAndShowsTheForecast) {
  unsetenv("http_proxy");
  kvtest::FixtureServer server;
  std::string error;
  ASSERT_TRUE(server.LoadRoutes(Fixture("routes.txt"), &error)) << error;
  ASSERT_TRUE(server.Start()) << server.LastError();

  std::string folder = kvtest::FreshFolder("iconfetch");
  kv::SetProgramFolderForTest(folder.c_str(), "KVtimer");
  for (const char* list : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
    kvtest::WriteText(folder + list, kvtest::ReadText(Fixture("expected/") + list));
  const std::string ini = folder + "Kumovar.ini";
  auto put = [&](const char* s, const char* k, const std::string& v) {
    WritePrivateProfileString(s, k, v.c_str(), ini.c_str());
  };
  put("PROXY", "UseProxyFlag", "1");
  put("PROXY", "ProxyServerName", "127.0.0.1");
  put("PROXY", "ProxyServerPort", std::to_string(server.Port()));
  put("WWWSERVER", "PinpointTabAddress", "www.pinpoint.test");
  put("AUTO_REC", "IconUseFlag", "1");
  put("AUTO_REC", "IconUseAlldata", "1");
  put("AUTO_REC", "IconUseCombo1Index", "10");
  put("AUTO_REC", "IconUseCombo2Index", "1");
  put("AUTO_REC", "IconUseCombo3Index", "2");

  kvtest::ScopedPacedClock clock;
  CRecordingTray tray;
  kv::afx::ScopedTrayHost useTray(&tray);
  CSchedulerDlg dlg;
  kv::afx::ScopedModalHook hook([&](kv::afx::ModalRequest& r) {
    ASSERT_EQ(r.dialog, &dlg) << r.text.GetString();
    // Timer 100 comes 100 ms after the start and runs the fetch.
    for (int step = 0; step < 100 && kvtest::IniValue(folder, "AUTO_REC", "IconUseLastUpdate").empty(); ++step) {
      clock.Advance(10);
      QCoreApplication::processEvents();
      kv::afx::CTimerQueue::Instance().FireDue();
    }
    dlg.EndDialog(IDCANCEL);
  });
  dlg.DoModal();
  server.Stop();

  // Stamped with the minute of the start (the fetch's waits are moments).
  EXPECT_EQ(kvtest::IniValue(folder, "AUTO_REC", "IconUseLastUpdate").substr(0, 12), "201104080730");
  EXPECT_EQ(kvtest::ReadText(folder + "Pinpoint1.auto.cache"), kvtest::ReadText(Fixture("expected/Pinpoint1.cache")));
  // Every city of prefecture 10 (five in the list), the icon city included.
  for (const char* city : {"10_0_0", "10_0_1", "10_1_0", "10_1_1", "10_1_2"})
    EXPECT_TRUE(kv::FileExists((folder + "pinpoint_all/" + city + "_Pinpoint1.auto.csv").c_str())) << city;
  EXPECT_FALSE(kv::FileExists((folder + "pinpoint_all/0_0_0_Pinpoint1.auto.csv").c_str()));
  ASSERT_EQ(tray.Calls().back().op, CRecordingTray::Op::Remove);  // the end removes the icon
  // The icon before the end: tomorrow 9 o'clock of the icon city, fine.
  const kv::afx::TrayIconState& shown = tray.Calls()[tray.Calls().size() - 2].icon;
  EXPECT_STREQ(shown.tip, "青梅市 明日9時-晴れ");
  EXPECT_EQ(shown.icon, AfxGetApp()->LoadIcon(129));
  kv::SetProgramFolderForTest(nullptr);
}

}  // namespace
