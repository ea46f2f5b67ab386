// The clock of the tests that talk to peers. Its time moves only in its own
// sleeps and by Advance, never with the real time a test happens to take, so
// what a test reads of it (a fetch stamp, a time-out, a time shown on a page)
// is the same on a busy machine as on an idle one:
//  - while a registered peer (Pacing.h) still works, a sleep is a short real
//    nap that moves no time: a slow server is never taken for a silent one;
//  - once every peer has settled, a sleep moves the time on at once: a
//    minute's receive time-out against a silent server passes in a few
//    milliseconds.
// A peer that never settles would hold the time forever; after kWaitBudgetMs
// of naps in all, the clock says so on stderr and runs free.
#pragma once
#include <atomic>
#include <ctime>

#include "Clock.h"

namespace kvtest {

class PacedClock : public kv::IClock {
 public:
  // 07:30:06 on 8 April 2011, Japan time.
  static constexpr time_t kStart = 1302215406;
  static constexpr unsigned kWaitBudgetMs = 30000;

  explicit PacedClock(time_t start = kStart) : m_start(start) {}
  DWORD TickMs() override { return (DWORD)(1000 + m_elapsedMs.load()); }
  time_t Now() override { return m_start + (time_t)(m_elapsedMs.load() / 1000); }
  void SleepMs(DWORD ms) override;
  // Moves the time on without waiting for anyone.
  void Advance(DWORD ms) { m_elapsedMs += ms; }
  unsigned long long ElapsedMs() const { return m_elapsedMs.load(); }

 private:
  static unsigned long long NextId();

  time_t m_start;
  const unsigned long long m_id = NextId();  // never reused, unlike an address
  std::atomic<unsigned long long> m_elapsedMs{0};
  std::atomic<unsigned long long> m_waitedUs{0};
};

// A paced clock in force for the life of the object.
class ScopedPacedClock : public PacedClock {
 public:
  explicit ScopedPacedClock(time_t start = kStart) : PacedClock(start) { kv::SetClock(this); }
  ~ScopedPacedClock() override { kv::SetClock(nullptr); }
  ScopedPacedClock(const ScopedPacedClock&) = delete;
  ScopedPacedClock& operator=(const ScopedPacedClock&) = delete;
};

}  // namespace kvtest
