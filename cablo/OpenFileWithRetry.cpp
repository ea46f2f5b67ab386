#include "OpenFileWithRetry.h"

#include "Clock.h"

namespace {

// Runs attempt until it succeeds or 10 seconds (whole seconds of the clock in
// force) have passed since the first try.
template <class Attempt>
int Retry(Attempt attempt) {
  kv::IClock& clock = kv::Clock();
  time_t first = clock.Now();
  for (;;) {
    if (attempt()) return 1;
    if (clock.Now() - first >= 10) return 0;
    // A millisecond between attempts keeps the wait from burning a processor.
    clock.SleepMs(1);
  }
}

}  // namespace

int OpenFileWithRetry(CFile& file, const char* path, UINT openFlags) {
  return Retry([&] { return path && *path && file.Open(path, openFlags); });
}

int LockFileWithRetry(CFile& file) {
  return Retry([&] { return file.TryLockShare() != FALSE; });
}
