#include "PacedClock.h"

#include <time.h>

#include <cstdio>

#include "Pacing.h"

namespace kvtest {

// A sleep while a peer works is one short real nap that moves no time: the
// caller then looks again at what it waits for (its socket, its file), which
// the peer may have brought meanwhile. So is the first sleep of a thread
// after the peers have settled: the caller looked before it slept, and the
// peers may have settled (their reply arrived) between its look and its
// sleep; only a sleep after a look at the settled state moves the time.
unsigned long long PacedClock::NextId() {
  static std::atomic<unsigned long long> next{1};
  return next++;
}

void PacedClock::SleepMs(DWORD ms) {
  thread_local unsigned long long t_lookedSettled = 0;  // the clock's id
  const unsigned long long budgetUs = (unsigned long long)kWaitBudgetMs * 1000ULL;
  const bool free = m_waitedUs.load() >= budgetUs;
  const bool settled = free || PeersSettled();
  if (!settled || t_lookedSettled != m_id) {
    t_lookedSettled = settled ? m_id : 0;
    timespec nap{0, 100 * 1000L};
    nanosleep(&nap, nullptr);
    if ((m_waitedUs += 100) >= budgetUs && !free)
      fprintf(stderr, "PacedClock: peers have not settled in %u ms of real time; the clock runs free\n",
              kWaitBudgetMs);
    return;
  }
  m_elapsedMs += ms;
}

}  // namespace kvtest
