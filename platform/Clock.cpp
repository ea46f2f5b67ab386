#include "Clock.h"

#include <time.h>

namespace kv {
namespace {

class SystemClock : public IClock {
 public:
  DWORD TickMs() override {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (DWORD)((unsigned long long)ts.tv_sec * 1000ULL + (unsigned long long)ts.tv_nsec / 1000000ULL);
  }
  time_t Now() override { return time(nullptr); }
  void SleepMs(DWORD ms) override {
    timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
};

SystemClock g_system;
IClock* g_clock = &g_system;

}  // namespace

IClock& Clock() { return *g_clock; }
void SetClock(IClock* clock) { g_clock = clock ? clock : &g_system; }
bool SystemClockInForce() { return g_clock == &g_system; }

}  // namespace kv

DWORD timeGetTime() { return kv::Clock().TickMs(); }
DWORD GetTickCount() { return kv::Clock().TickMs(); }
void Sleep(DWORD ms) { kv::Clock().SleepMs(ms); }

void GetLocalTime(SYSTEMTIME* st) {
  time_t now = kv::Clock().Now();
  struct tm tm;
  localtime_r(&now, &tm);
  st->wYear = (WORD)(tm.tm_year + 1900);
  st->wMonth = (WORD)(tm.tm_mon + 1);
  st->wDayOfWeek = (WORD)tm.tm_wday;
  st->wDay = (WORD)tm.tm_mday;
  st->wHour = (WORD)tm.tm_hour;
  st->wMinute = (WORD)tm.tm_min;
  st->wSecond = (WORD)tm.tm_sec;
  st->wMilliseconds = 0;
}
