// Clock and sleep, injectable so that timers, time stamps, receive time-outs
// and the scheduler's times of day are tested without waiting.
#pragma once
#include <ctime>

#include "WinTypes.h"

namespace kv {

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start (wraps like timeGetTime).
  virtual DWORD TickMs() = 0;
  // Wall clock, seconds since the epoch.
  virtual time_t Now() = 0;
  virtual void SleepMs(DWORD ms) = 0;
};

// The clock in force: the system clock unless a test installed another.
IClock& Clock();
// Installs a clock (nullptr restores the system clock). Not owned.
void SetClock(IClock* clock);
// True while the system clock is in force: a wait may then block in the
// system for real time; under another clock it is that clock's sleep.
bool SystemClockInForce();

// A clock for tests: time moves only when told to, and a sleep advances it.
class FakeClock : public IClock {
 public:
  explicit FakeClock(time_t now = 1302215406 /* 07:30:06 on 8 April 2011, Japan time */, DWORD tick = 1000)
      : m_now(now), m_tick(tick) {}
  DWORD TickMs() override { return m_tick; }
  time_t Now() override { return m_now + (time_t)(m_elapsedMs / 1000); }
  void SleepMs(DWORD ms) override { Advance(ms); }
  void Advance(DWORD ms) { m_tick += ms; m_elapsedMs += ms; ++m_sleeps; }
  void SetNow(time_t now) { m_now = now; m_elapsedMs = 0; }
  int Sleeps() const { return m_sleeps; }

 private:
  time_t m_now;
  DWORD m_tick;
  unsigned long long m_elapsedMs = 0;
  int m_sleeps = 0;
};

// Installs a clock for the life of a scope.
class ScopedClock {
 public:
  explicit ScopedClock(IClock* c) { SetClock(c); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace kv

// The Win32 names the code uses, routed through the clock in force.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD ms);

struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
// Local time of the clock in force.
void GetLocalTime(SYSTEMTIME* st);
