// SetTimer/KillTimer on the injectable clock: a timer fires once per period
// that has passed, handlers may kill or re-arm timers, and a destroyed
// window's timers end with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDialog.h"
#include "CTimerQueue.h"
#include "Clock.h"

namespace {

class CTimerDlg : public CDialog {
 public:
  CTimerDlg() : CDialog(501) {}
  std::vector<UINT_PTR> fired;
  UINT_PTR killOnFire = 0;
  UINT_PTR rearmOnFire = 0;

 protected:
  void OnTimer(UINT_PTR id) {
    fired.push_back(id);
    if (id == killOnFire) KillTimer(id);
    if (id == rearmOnFire) SetTimer(id, 10);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

int Fire() { return kv::afx::CTimerQueue::Instance().FireDue(); }

TEST(Timers, FireOnTheInjectedClock) {
  kv::FakeClock clock;
  kv::ScopedClock use(&clock);
  CTimerDlg dlg;
  ASSERT_TRUE(dlg.Create(501));
  dlg.SetTimer(100, 5000);
  dlg.SetTimer(99, 100);
  clock.Advance(99);
  EXPECT_EQ(Fire(), 0);
  clock.Advance(1);
  EXPECT_EQ(Fire(), 1);
  EXPECT_EQ(dlg.fired, (std::vector<UINT_PTR>{99}));
  // A long gap fires each timer once; missed periods are not caught up.
  dlg.fired.clear();
  clock.Advance(10000);
  EXPECT_EQ(Fire(), 2);
  EXPECT_EQ(Fire(), 0);
  EXPECT_EQ(dlg.fired.size(), 2u);
  EXPECT_EQ(kv::afx::CTimerQueue::Instance().NextDueIn(), 100);
  EXPECT_TRUE(dlg.KillTimer(99));
  EXPECT_FALSE(dlg.KillTimer(99));
  dlg.DestroyWindow();
  EXPECT_EQ(kv::afx::CTimerQueue::Instance().NextDueIn(), -1);  // timer 100 went with its window
}

TEST(Timers, HandlersKillAndRearmThemselves) {
  kv::FakeClock clock;
  kv::ScopedClock use(&clock);
  CTimerDlg dlg;
  ASSERT_TRUE(dlg.Create(501));
  dlg.killOnFire = 100;  // a one-shot timer
  dlg.rearmOnFire = 99;  // a chain: each step arms the next at 10 ms
  dlg.SetTimer(100, 5000);
  dlg.SetTimer(99, 100);
  clock.Advance(100);
  Fire();
  EXPECT_EQ(kv::afx::CTimerQueue::Instance().Interval(dlg.m_hWnd, 99), 10u);
  clock.Advance(10);
  Fire();
  clock.Advance(5000);
  Fire();
  clock.Advance(5000);
  Fire();
  EXPECT_EQ(std::count(dlg.fired.begin(), dlg.fired.end(), (UINT_PTR)100), 1);
  EXPECT_EQ(std::count(dlg.fired.begin(), dlg.fired.end(), (UINT_PTR)99), 4);
  dlg.DestroyWindow();
}

TEST(Timers, KeepTheirScheduleWhenWakeUpsComeLate) {
  kv::FakeClock clock;
  kv::ScopedClock use(&clock);
  CTimerDlg dlg;
  ASSERT_TRUE(dlg.Create(501));
  dlg.SetTimer(101, 60000);
  // Two weeks of minutes, every wake-up up to 40 ms late: each comes one
  // schedule point after the last, never later and later.
  const int minutes = 14 * 24 * 60;
  DWORD lateBefore = 0;
  for (int m = 0; m < minutes; ++m) {
    const DWORD late = (DWORD)(m * 7 % 41);
    clock.Advance(60000 - lateBefore + late);
    ASSERT_EQ(Fire(), 1) << "minute " << m;
    ASSERT_EQ(kv::afx::CTimerQueue::Instance().NextDueIn(), (long)(60000 - late)) << "minute " << m;
    lateBefore = late;
  }
  // A wake-up three and a half periods late fires once and the next is due
  // at the following point of the schedule, half a period on.
  clock.Advance(60000 - lateBefore + 3 * 60000 + 30000);
  EXPECT_EQ(Fire(), 1);
  EXPECT_EQ(kv::afx::CTimerQueue::Instance().NextDueIn(), 30000);
  EXPECT_EQ(dlg.fired.size(), (size_t)minutes + 1);
  dlg.DestroyWindow();
}

TEST(Timers, SurviveTheTickWrapping) {
  kv::FakeClock clock(1302215406, 0xFFFFFF00u);
  kv::ScopedClock use(&clock);
  CTimerDlg dlg;
  ASSERT_TRUE(dlg.Create(501));
  dlg.SetTimer(7, 0x200);  // due after the counter wrapped to a small value
  clock.Advance(0x100);
  EXPECT_EQ(Fire(), 0);
  clock.Advance(0x100);
  EXPECT_EQ(Fire(), 1);
  dlg.SetTimer(8, 0);  // below the minimum: 10 ms
  EXPECT_EQ(kv::afx::CTimerQueue::Instance().Interval(dlg.m_hWnd, 8), 10u);
  dlg.DestroyWindow();
}

}  // namespace
