// The scheduler's minute work, with the clock and the fetch operations under
// the test's control: the hourly icon fetch (due, not due, retried after a
// failure, off), the icon's slot, label and picture, the prefecture export,
// the five timers and their categories in order, the dial-up step around a
// retrieval, and ticks that arrive inside the handler's message boxes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AfxModal.h"
#include "AfxTray.h"
#include "CMenu.h"
#include "CAutoRecDlg.h"
#include "CIconPage.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CRecordingTray.h"
#include "CRetrievalRunner.h"
#include "CSchedulerDlg.h"
#include "CTimerQueue.h"
#include "CWinApp.h"
#include "Clock.h"
#include "ProgramFolder.h"
#include "ProgramTestUtil.h"
#include "Profile.h"
#include "RasFake.h"

namespace {

using kv::afx::CTimerQueue;
using kv::afx::ModalKind;
using kv::afx::ModalRequest;
using Op = CRetrievalRunner::Op;

void Pump() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// 8 April 2011, Japan time (the tests run with TZ JST-9).
time_t At(int hour, int minute, int second = 0) { return 1302188400 + hour * 3600 + minute * 60 + second; }

const char* OpName(Op op) {
  static const char* const names[] = {"IconCity", "CityExport", "Weather", "Pinpoint", "Amedas", "Jpeg", "Cyoseki",
                                      "Spas",     "Typhoon",    "Shisu",   "Warning",  "Kafun",  "Anime", "Cyouipic"};
  return names[op];
}

// Narrow literals are Shift_JIS, as the program's texts are.
std::string Text(const CString& s) { return s.GetString(); }

// Records every operation with its tab (or key and path); the icon city's
// fetch succeeds when told to, writing the stamp as the real one does.
class RecordingRunner : public CRetrievalRunner {
 public:
  std::vector<std::string> runs;
  bool iconSucceeds = true;
  std::function<void()> during;  // runs inside each operation
  std::string folder;
  BOOL Run(CCommProc& proc, Op op, const CString& key, const CString& path) override {
    std::string r = OpName(op);
    if (op == kCityExport) r += std::string(" ") + key.GetString() + " " + path.GetString();
    else if (op == kWeather || op == kPinpoint || op == kShisu || op == kWarning || op == kKafun)
      r += " " + std::to_string(proc.m_nTabIndex);
    runs.push_back(r);
    if (during) during();
    if (op == kIconCity && iconSucceeds) {
      WritePrivateProfileString("AUTO_REC", "IconUseLastUpdate", CSystemConf::GetNowStamp(),
                                (folder + "Kumovar.ini").c_str());
      return TRUE;
    }
    return op != kIconCity;
  }
};

class TimedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = kvtest::FreshFolder("timed");
    kv::SetProgramFolderForTest(m_folder.c_str(), "KVtimer");
    m_runner.folder = m_folder;
    Ini("AUTO_REC", "IconUseFlag", "0");
  }
  void TearDown() override { kv::SetProgramFolderForTest(nullptr); }

  void Ini(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, (m_folder + "Kumovar.ini").c_str());
  }
  // A timer at hh:mm with the given category flags ("WeekDataFlag", ...).
  void Timer(int nn, const char* at, std::vector<const char*> flags, const char* dialup = "0") {
    char key[40];
    auto put = [&](const char* name, const char* v) {
      snprintf(key, sizeof key, "%s%02d", name, nn);
      Ini("AUTO_REC_TAB", key, v);
    };
    put("TimerUseFlag", "1");
    put("TimerExecTime", at);
    put("TimerDialup", dialup);
    for (const char* f : flags) put(f, "1");
  }

  // Runs the scheduler; body works it. Message boxes are recorded
  // ("caption|text") and answered from m_answers (IDOK when empty).
  void Run(const std::function<void(CSchedulerDlg&)>& body) {
    CSchedulerDlg dlg;
    dlg.SetRetrievalRunner(&m_runner);
    kv::afx::ScopedModalHook hook([&](ModalRequest& r) {
      if (r.kind == ModalKind::Dialog && r.dialog == &dlg) {
        Pump();
        body(dlg);
        dlg.EndDialog(IDCANCEL);
      } else if (r.kind == ModalKind::MessageBox) {
        m_boxes.push_back(Text(r.caption) + "|" + Text(r.text) + "|" + std::to_string(r.type));
        if (m_onBox) m_onBox();
        r.result = IDOK;
        if (!m_answers.empty()) {
          r.result = m_answers.front();
          m_answers.pop_front();
        }
      } else if (r.kind == ModalKind::Dialog && m_onDialog) {
        m_onDialog(*r.dialog);
      } else if (r.kind == ModalKind::PopupMenu) {
        r.result = m_menuChoice;
      } else {
        ADD_FAILURE() << "unexpected modal request";
      }
    });
    dlg.DoModal();
  }
  // The first tick (timer 100) at a time of day, then minute ticks.
  void FirstTick(time_t t) {
    m_clock.SetNow(t);
    m_clock.Advance(100);
    CTimerQueue::Instance().FireDue();
  }
  void MinuteTick(time_t t) {
    m_clock.SetNow(t - 60);
    m_clock.Advance(60000);
    CTimerQueue::Instance().FireDue();
  }
  std::string Tip() { return m_tray.Shown().empty() ? "" : Text(m_tray.Shown()[0].tip); }
  std::string Log() { return kvtest::ReadText(m_folder + "KVtimer_err.log"); }

  // Sixteen three-hourly lines, today then tomorrow; weather[i] for line i.
  void WriteForecast(const std::vector<std::string>& weather) {
    std::string text = "garbage line without commas\r\n";
    for (size_t i = 0; i < weather.size(); ++i)
      text += (i < 8 ? "4月8日(金)," : "4月9日(土),") + std::to_string(i % 8 * 3) + "時," + weather[i] + ",8,60\r\n";
    kvtest::WriteText(m_folder + "Pinpoint1.auto.cache", text);
  }
  void WriteCities() {
    kvtest::WriteText(m_folder + "PinpointDlg3.cache",
                      std::string("9,0,0,前橋市,/weather/jp/9/a.html\r\n"
                                      "10,1,2,青梅市,/weather/jp/13/b.html\r\n"
                                      "no comma here\r\n"
                                      "10,0,0,千代田区,/weather/jp/13/c.html\r\n"
                                      "100,0,0,別県,/x\r\n"
                                      "10,0,1,中央区,築地,/weather/jp/13/d.html\r\n"));
  }

  std::string m_folder;
  kv::FakeClock m_clock;
  kv::ScopedClock m_useClock{&m_clock};
  CRecordingTray m_tray;
  kv::afx::ScopedTrayHost m_useTray{&m_tray};
  RecordingRunner m_runner;
  std::vector<std::string> m_boxes;
  std::deque<int> m_answers;
  std::function<void()> m_onBox;
  std::function<void(CDialog&)> m_onDialog;
  UINT m_menuChoice = 0;
};

TEST_F(TimedTest, IconFetchIsDueEachNewHourAndRetriedUntilItSucceeds) {
  Ini("AUTO_REC", "IconUseFlag", "1");
  Ini("AUTO_REC", "IconUseLastUpdate", "20110408100500");
  WriteCities();
  WriteForecast(std::vector<std::string>(16, "晴れ"));
  Run([&](CSchedulerDlg&) {
    // Started at 10:20 after a fetch at 10:05: no fetch, the cached forecast shows.
    FirstTick(At(10, 20, 30));
    EXPECT_TRUE(m_runner.runs.empty());
    EXPECT_EQ(Tip(), "青梅市 明日9時-晴れ");
    MinuteTick(At(10, 59, 30));
    EXPECT_TRUE(m_runner.runs.empty());

    // 11:00: due; it fails, so every following tick tries again.
    m_runner.iconSucceeds = false;
    MinuteTick(At(11, 0, 30));
    MinuteTick(At(11, 1, 30));
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"IconCity", "IconCity"}));
    m_runner.iconSucceeds = true;
    MinuteTick(At(11, 2, 30));
    MinuteTick(At(11, 3, 30));
    EXPECT_EQ(m_runner.runs.size(), 3u) << "no fetch once the hour's fetch succeeded";
    EXPECT_EQ(kvtest::IniValue(m_folder, "AUTO_REC", "IconUseLastUpdate"), "20110408110230");
  });
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TimedTest, IconOffLeavesTheProgramIconAndTimersStillRun) {
  Ini("AUTO_REC", "IconUseLastUpdate", "");
  WriteCities();
  WriteForecast(std::vector<std::string>(16, "雨"));
  Timer(0, "07:30", {"AmedasFlag"});
  Run([&](CSchedulerDlg&) {
    FirstTick(At(7, 29, 50));
    MinuteTick(At(7, 30, 50));
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"Amedas"}));
    EXPECT_EQ(Tip(), "KVtimer Ver1.53");
    ASSERT_EQ(m_tray.Shown().size(), 1u);
    EXPECT_EQ(m_tray.Shown()[0].icon, AfxGetApp()->LoadIcon(128));
  });
}

TEST_F(TimedTest, TrayShowsTheChosenSlotWithItsLabelAndPicture) {
  WriteCities();
  // Line 11 (tomorrow 9 o'clock) and its neighbours differ, so a slot off by
  // one shows.
  std::vector<std::string> weather = {"晴", "晴時々曇", "曇一時雨", "雪", "霧", "晴", "曇", "雨",
                                      "晴", "曇",       "雨",       "曇のち晴", "晴", "晴", "晴", "晴"};
  WriteForecast(weather);
  Ini("AUTO_REC", "IconUseCombo1Index", "10");
  Ini("AUTO_REC", "IconUseCombo2Index", "1");
  Ini("AUTO_REC", "IconUseCombo3Index", "2");
  struct Case {
    const char* date;
    const char* time;
    const char* label;
    UINT icon;
  } cases[] = {
      {"1", "3", "青梅市 明日9時-曇のち晴", 130},  // both: the later test, for 曇, decides
      {"0", "1", "青梅市 今日3時-晴時々曇", 130},
      {"0", "2", "青梅市 今日6時-曇一時雨", 131},
      {"0", "3", "青梅市 今日9時-雪", 131},
      {"0", "9", "青梅市 今日9時-雪", 131},   // not a slot: read as 9 o'clock, never tomorrow's line
      {"2", "-1", "青梅市 明日9時-曇のち晴", 130},  // neither day nor slot: the defaults, tomorrow at 9
      {"0", "07", "青梅市 今日21時-雨", 131},       // decimal text of slot 7
      {"0", "4", "青梅市 今日12時-霧", 131},  // no known weather: the picture stays
  };
  Run([&](CSchedulerDlg& d) {
    CSystemConf& conf = d.SystemConf();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      conf.m_AutoRec.IconUseDate = c.date;
      conf.m_AutoRec.IconUseTime = c.time;
      d.UpdateTrayIcon();
      EXPECT_EQ(Tip(), c.label);
      CString title, item;
      d.GetWindowText(title);
      EXPECT_EQ(Text(title), c.label);
      d.TrayMenu()->GetMenuString(105, item, MF_BYCOMMAND);
      EXPECT_EQ(Text(item), c.label);
      ASSERT_EQ(m_tray.Shown().size(), 1u);
      EXPECT_EQ(m_tray.Shown()[0].icon, AfxGetApp()->LoadIcon(c.icon));
      EXPECT_EQ(m_tray.Calls()[m_tray.Calls().size() - 2].op, CRecordingTray::Op::Remove) << "deleted, then added";
    }
    // A city not in the list gives an empty name.
    conf.m_AutoRec.IconUseCombo3Index = 7;
    conf.m_AutoRec.IconUseTime = "0";
    d.UpdateTrayIcon();
    EXPECT_EQ(Tip(), " 今日0時-晴");
  });
}

TEST_F(TimedTest, IconFetchExportsThePrefectureOnlyWhenChosen) {
  Ini("AUTO_REC", "IconUseFlag", "1");
  WriteCities();
  for (const char* all : {"0", "1"}) {
    SCOPED_TRACE(all);
    Ini("AUTO_REC", "IconUseAlldata", all);
    Ini("AUTO_REC", "IconUseLastUpdate", "");
    m_runner.runs.clear();
    Run([&](CSchedulerDlg&) { FirstTick(At(8, 0, 10)); });
    std::vector<std::string> expected = {"IconCity"};
    if (all[0] == '1') {
      expected.push_back("CityExport 10,1,2 /weather/jp/13/b.html");
      expected.push_back("CityExport 10,0,0 /weather/jp/13/c.html");
      // A city name with a comma: the path is still the line's last field.
      expected.push_back("CityExport 10,0,1 /weather/jp/13/d.html");
    }
    EXPECT_EQ(m_runner.runs, expected);
  }
}

TEST_F(TimedTest, TimersRunTheirCategoriesInOrderAtTheirMinute) {
  Timer(1, "07:30",
        {"CyouipicFlag", "AnimeFlag", "KafunFlag", "WarningFlag", "ShisuFlag", "TyphoonFlag", "SpasFlag",
         "CyosekiFlag", "JpegFlag", "AmedasFlag", "PinpointFlag", "WeekDataFlag"});
  Timer(0, "07:30", {"TyphoonFlag"});
  Timer(2, "07:45", {"JpegFlag"});
  Timer(3, "07:30", {"JpegFlag"});
  Ini("AUTO_REC_TAB", "TimerUseFlag03", "0");
  Ini("WEATHER_TAB", "TabCount", "2");
  Ini("PINPOINT_TAB", "TabCount", "1");
  Ini("SHISU_TAB", "TabCount", "3");
  Ini("WARNING_TAB", "TabCount", "99");  // read as the largest count, 10
  Ini("KAFUN_TAB", "SelectedTabIndex", "4");
  Run([&](CSchedulerDlg&) {
    FirstTick(At(7, 29, 59));
    EXPECT_TRUE(m_runner.runs.empty());
    MinuteTick(At(7, 30, 58));  // late in the minute still counts
    std::vector<std::string> expected = {"Typhoon",   "Weather 0", "Weather 1", "Pinpoint 0", "Amedas",
                                         "Jpeg",      "Cyoseki",   "Spas",      "Typhoon",    "Shisu 0",
                                         "Shisu 1",   "Shisu 2"};
    for (int tab = 0; tab < 10; ++tab) expected.push_back("Warning " + std::to_string(tab));
    expected.insert(expected.end(), {"Kafun 4", "Anime", "Cyouipic"});
    EXPECT_EQ(m_runner.runs, expected);
    m_runner.runs.clear();
    MinuteTick(At(7, 31, 58));
    EXPECT_TRUE(m_runner.runs.empty()) << "once per day";
    // A minute without a tick (the clock jumped) is not caught up.
    MinuteTick(At(7, 46, 0));
    EXPECT_TRUE(m_runner.runs.empty());
  });
}

TEST_F(TimedTest, EightWeeksRunEachTimerOncePerDayAndTheIconOncePerHour) {
  // Eight weeks of minute ticks on the test clock: ticks at the first and at
  // the last second of their minute, two ticks in one minute, and once the
  // wall clock set back forty minutes, over an hour's start and a timer's
  // minute. Each timer runs once on each day, the icon once in each hour.
  Ini("AUTO_REC", "IconUseFlag", "1");
  Ini("AUTO_REC", "IconUseLastUpdate", "");
  struct TimerCase {
    const char* at;
    const char* flag;
    const char* op;
  } timers[] = {{"00:00", "AmedasFlag", "Amedas"},
                {"07:30", "JpegFlag", "Jpeg"},
                {"07:30", "CyosekiFlag", "Cyoseki"},
                {"12:15", "SpasFlag", "Spas"},
                {"23:45", "TyphoonFlag", "Typhoon"}};
  for (int nn = 0; nn < 5; ++nn) Timer(nn, timers[nn].at, {timers[nn].flag});
  std::map<std::string, int> perDay, perHour;
  m_runner.during = [&] {
    const std::string stamp = CSystemConf::GetNowStamp().GetString();
    if (m_runner.runs.back() == "IconCity") ++perHour[stamp.substr(0, 10)];
    else ++perDay[m_runner.runs.back() + " " + stamp.substr(0, 8)];
  };
  const int kDays = 56;
  const time_t start = At(0, 0);
  const time_t stepBackAt = start + 20 * 86400 + 8 * 3600 + 5 * 60;  // day 20, 08:05
  Run([&](CSchedulerDlg&) {
    FirstTick(start - 10);  // timer 100 at 23:59:50 the day before
    bool steppedBack = false;
    int k = 0;
    for (time_t minute = start; minute < start + kDays * 86400; minute += 60, ++k) {
      switch (k % 7) {
        case 0: MinuteTick(minute); break;       // early: the minute's first second
        case 1: MinuteTick(minute + 59); break;  // late: its last second
        case 2:                                  // twice in one minute
          MinuteTick(minute + 1);
          MinuteTick(minute + 58);
          break;
        default: MinuteTick(minute + 30); break;
      }
      if (!steppedBack && minute == stepBackAt) {
        steppedBack = true;
        minute -= 40 * 60;  // next tick at 07:26
      }
    }
  });
  EXPECT_TRUE(m_boxes.empty());
  for (const TimerCase& t : timers) {
    for (int day = 0; day < kDays; ++day) {
      const time_t noon = start + day * 86400 + 12 * 3600;
      struct tm tm;
      localtime_r(&noon, &tm);
      char date[16];
      strftime(date, sizeof date, "%Y%m%d", &tm);
      const std::string key = std::string(t.op) + " " + date;
      ASSERT_EQ(perDay[key], 1) << key;
    }
  }
  EXPECT_EQ(perDay.size(), 5u * kDays);
  ASSERT_EQ(perHour.size(), (size_t)kDays * 24 + 1);  // and the hour before the start
  for (const auto& [hour, count] : perHour) ASSERT_EQ(count, 1) << hour;
}

TEST_F(TimedTest, DialupAroundARetrievalFollowsItsOwnFlag) {
  kv::RasFake ras;
  kv::ScopedRasSystem useRas(&ras);
  ras.AddEntry({"isp", "stored", "stored-pw", true, 0});
  CSystemConf conf;
  conf.WriteIni("DIALUP", "DialupName", "isp");
  conf.WriteIni("DIALUP", "DialupId", "me");
  conf.WriteIni("DIALUP", "DialupPW", "s3cret");
  Ini("AUTO_REC", "IconUseDialup", "1");  // the icon's flag does not count for a timer
  Timer(0, "08:00", {"AmedasFlag"}, "1");
  Timer(1, "08:15", {"JpegFlag"}, "0");
  size_t connectionsDuringRun = 0;
  m_runner.during = [&] { connectionsDuringRun = ras.Connections().size(); };
  Run([&](CSchedulerDlg&) {
    FirstTick(At(7, 59, 0));
    MinuteTick(At(8, 0, 0));
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"Amedas"}));
    EXPECT_EQ(connectionsDuringRun, 1u);
    ASSERT_EQ(ras.Dials().size(), 1u);
    EXPECT_EQ(ras.Dials()[0].user, "me");
    EXPECT_EQ(ras.Dials()[0].password, "s3cret");
    EXPECT_TRUE(ras.Connections().empty()) << "hung up afterwards";
    MinuteTick(At(8, 15, 0));
    EXPECT_EQ(ras.Dials().size(), 1u);
    EXPECT_EQ(ras.HangUps().size(), 1u);
  });
  EXPECT_EQ(Log().find("s3cret"), std::string::npos);
  EXPECT_NE(Log().find(",ダイヤルアップ実行開始\r\n"), std::string::npos);
  EXPECT_EQ(kvtest::IniValue(m_folder, "DIALUP", "DialupPW").find("s3cret"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TimedTest, DialupQuestionConnectedEntryAndFailures) {
  kv::RasFake ras;
  kv::ScopedRasSystem useRas(&ras);
  ras.AddEntry({"isp", "", "", true, 0});
  ras.AddEntry({"locked", "", "", false, 0});
  Ini("DIALUP", "DialupName", "isp");
  Ini("DIALUP", "ConnectMode", "1");
  Timer(0, "09:00", {"JpegFlag"}, "1");
  Run([&](CSchedulerDlg& d) {
    FirstTick(At(8, 59, 0));
    // Asked, answered No: no dial; the retrieval still runs.
    m_answers = {IDNO};
    MinuteTick(At(9, 0, 0));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "KVtimer|ダイアルアップしますか？[isp]|" + std::to_string(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(ras.Dials().empty());
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"Jpeg"}));

    // Already connected: not asked, not dialled, hung up all the same.
    ras.AddConnection("isp");
    d.RunTimer(0);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(ras.Dials().empty());
    EXPECT_TRUE(ras.Connections().empty());

    // Yes, but the entry's stored parameters cannot be read.
    d.SystemConf().WriteIni("DIALUP", "DialupName", "locked");
    m_answers = {IDYES};
    d.RunTimer(0);
    EXPECT_TRUE(ras.Connections().empty());
  });
  EXPECT_NE(Log().find(",ダイヤルアップ実行開始\r\n"), std::string::npos);
  EXPECT_NE(Log().find(",ダイヤル情報取得エラー\r\n"), std::string::npos);
}

TEST_F(TimedTest, DialupFlagsWithoutTheServiceNeverStopTheRetrievals) {
  // Both dial-up flags set, and no dial-up service (as always on Linux):
  // every retrieval runs at its minute, no box waits for a click, and the
  // log says once that the flags are ignored.
  Ini("AUTO_REC", "IconUseFlag", "1");
  Ini("AUTO_REC", "IconUseDialup", "1");
  Ini("AUTO_REC", "IconUseLastUpdate", "");
  Ini("DIALUP", "ConnectMode", "1");
  Timer(0, "09:00", {"JpegFlag"}, "1");
  Timer(1, "09:01", {"AmedasFlag"}, "1");
  Run([&](CSchedulerDlg&) {
    FirstTick(At(8, 59, 0));
    MinuteTick(At(9, 0, 0));
    MinuteTick(At(9, 1, 0));
    MinuteTick(At(10, 0, 0));
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"IconCity", "IconCity", "Jpeg", "Amedas", "IconCity"}));
  });
  EXPECT_TRUE(m_boxes.empty());
  const std::string line = ",RASAPI32.DLL のロードに失敗しました\r\n";
  const std::string log = Log();
  ASSERT_NE(log.find(line), std::string::npos);
  EXPECT_EQ(log.find(line), log.rfind(line)) << "one line, not one per tick";
  EXPECT_EQ(log.find("ダイヤルアップ実行開始"), std::string::npos);
}

TEST_F(TimedTest, TicksInsideTheHandlersMessageBoxAreSkipped) {
  // The dial-up question runs a modal loop in which timers fire; minutes
  // that pass while it is open must not start a second fetch.
  kv::RasFake ras;
  kv::ScopedRasSystem useRas(&ras);
  ras.AddEntry({"isp", "", "", true, 0});
  Ini("DIALUP", "DialupName", "isp");
  Ini("DIALUP", "ConnectMode", "1");
  Ini("AUTO_REC", "IconUseFlag", "1");
  Ini("AUTO_REC", "IconUseDialup", "1");
  Ini("AUTO_REC", "IconUseLastUpdate", "");
  int nested = 0;
  m_answers = {IDNO};
  m_onBox = [&] {
    if (nested++ < 3) MinuteTick(At(10, 1 + nested, 0));
  };
  Run([&](CSchedulerDlg&) { FirstTick(At(10, 0, 0)); });
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"IconCity"}));
}

TEST_F(TimedTest, SettingsTakeEffectAfterOK) {
  m_menuChoice = 114;
  m_onDialog = [&](CDialog& dlg) {
    auto& settings = static_cast<CAutoRecDlg&>(dlg);
    CTimerPage& page = settings.TimerPage();
    auto* time = static_cast<CComboBox*>(page.GetDlgItem(1005));
    time->SetCurSel(1 + 8 * 4);  // 08:00
    static_cast<CButton*>(page.GetDlgItem(1024))->Click();
    static_cast<CButton*>(settings.GetDlgItem(IDOK))->Click();
  };
  Run([&](CSchedulerDlg& d) {
    FirstTick(At(7, 58, 0));
    ASSERT_TRUE(m_tray.Click(d.m_hWnd, 0, WM_RBUTTONDOWN));
    Pump();
    MinuteTick(At(7, 59, 0));
    MinuteTick(At(8, 0, 0));
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"Jpeg"}));
  });
}

TEST_F(TimedTest, AnotherIconCityIsFetchedAtTheNextTick) {
  Ini("AUTO_REC", "IconUseFlag", "1");
  Ini("AUTO_REC", "IconUseLastUpdate", "20110408100500");
  std::string prefectures;
  for (int p = 0; p <= 10; ++p) prefectures += std::to_string(p) + ",県" + std::to_string(p) + ",/p/\r\n";
  kvtest::WriteText(m_folder + "PinpointDlg1.cache", prefectures);
  kvtest::WriteText(m_folder + "PinpointDlg2.cache", "10,0,23区,/c/\r\n10,1,多摩,/d/\r\n");
  WriteCities();
  WriteForecast(std::vector<std::string>(16, "晴れ"));
  m_menuChoice = 114;
  m_onDialog = [&](CDialog& dlg) {
    auto& settings = static_cast<CAutoRecDlg&>(dlg);
    CIconPage& page = settings.IconPage();
    auto* area = static_cast<CComboBox*>(page.GetDlgItem(1009));
    area->SetCurSel(0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1009, CBN_SELCHANGE), 0);  // 千代田区
    static_cast<CButton*>(settings.GetDlgItem(IDOK))->Click();
  };
  Run([&](CSchedulerDlg& d) {
    FirstTick(At(10, 20, 0));
    EXPECT_EQ(Tip(), "青梅市 明日9時-晴れ");
    ASSERT_TRUE(m_tray.Click(d.m_hWnd, 0, WM_RBUTTONDOWN));
    Pump();
    // The fetch fails: the old label stays rather than the new name over the old forecast.
    m_runner.iconSucceeds = false;
    MinuteTick(At(10, 21, 0));
    EXPECT_EQ(m_runner.runs, (std::vector<std::string>{"IconCity"}));
    EXPECT_EQ(Tip(), "青梅市 明日9時-晴れ");
    m_runner.iconSucceeds = true;
    MinuteTick(At(10, 22, 0));
    EXPECT_EQ(Tip(), "千代田区 明日9時-晴れ");
    MinuteTick(At(10, 23, 0));
    EXPECT_EQ(m_runner.runs.size(), 2u);
  });
}

}  // namespace
