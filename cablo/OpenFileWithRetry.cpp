#include "OpenFileWithRetry.h"

#include "Clock.h"

int OpenFileWithRetry(CFile& file, const char* path, UINT openFlags) {
  kv::IClock& clock = kv::Clock();
  time_t first = clock.Now();
  for (;;) {
    if (path && *path && file.Open(path, openFlags)) return 1;
    if (clock.Now() - first >= 10) return 0;
    // A millisecond between attempts keeps the wait from burning a processor.
    clock.SleepMs(1);
  }
}
