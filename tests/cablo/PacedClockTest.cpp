// The tests' paced clock: time moves only in sleeps taken after the caller
// has looked at a settled state, so a reply that arrives between a client's
// look and its sleep never costs the client time.
#include "PacedClock.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Pacing.h"

namespace {

struct Peer : kvtest::Pacer {
  Peer() { kvtest::AddPacer(this); }
  ~Peer() override { kvtest::RemovePacer(this); }
  bool Settled() override { return settled; }
  std::atomic<bool> settled{false};
};

TEST(PacedClock, TimeMovesOnlyAfterALookAtTheSettledPeers) {
  kvtest::PacedClock clock;
  Peer peer;
  clock.SleepMs(10);
  clock.SleepMs(10);
  EXPECT_EQ(0u, clock.ElapsedMs()) << "the peer works";
  peer.settled = true;  // its reply arrived while the client slept
  clock.SleepMs(10);
  EXPECT_EQ(0u, clock.ElapsedMs()) << "the client looks once more first";
  clock.SleepMs(10);
  clock.SleepMs(20);
  EXPECT_EQ(30u, clock.ElapsedMs());
  peer.settled = false;
  clock.SleepMs(10);
  peer.settled = true;
  clock.SleepMs(10);
  EXPECT_EQ(30u, clock.ElapsedMs());
  clock.SleepMs(10);
  EXPECT_EQ(40u, clock.ElapsedMs());

  // Another clock (a later test's) starts with no look of its own.
  kvtest::PacedClock next;
  next.SleepMs(10);
  EXPECT_EQ(0u, next.ElapsedMs());
  next.SleepMs(10);
  EXPECT_EQ(10u, next.ElapsedMs());
}

}  // namespace
