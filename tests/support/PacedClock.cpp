#include "PacedClock.h"

#include <time.h>

#include <cstdio>

#include "Pacing.h"

namespace kvtest {

// A sleep while a peer works is one short real nap that moves no time: the
// caller then looks again at what it waits for (its socket, its file), which
// the peer may have brought meanwhile.
void PacedClock::SleepMs(DWORD ms) {
  const unsigned long long budgetUs = (unsigned long long)kWaitBudgetMs * 1000ULL;
  if (m_waitedUs.load() < budgetUs && !PeersSettled()) {
    timespec nap{0, 100 * 1000L};
    nanosleep(&nap, nullptr);
    if ((m_waitedUs += 100) >= budgetUs)
      fprintf(stderr, "PacedClock: peers have not settled in %u ms of real time; the clock runs free\n",
              kWaitBudgetMs);
    return;
  }
  m_elapsedMs += ms;
}

}  // namespace kvtest
