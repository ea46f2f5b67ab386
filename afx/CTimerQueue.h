// The timers of SetTimer/KillTimer. Due times are counted on the injectable
// clock (kv::Clock().TickMs()), so tests move time with a FakeClock and call
// FireDue; in a running program a Qt timer wakes the queue when the next
// timer is due. A timer fires at most once per FireDue (missed periods are
// not caught up, as WM_TIMER behaves) and is then due again on its own
// schedule: the previous due time plus whole intervals, the first of them
// still ahead. A wake-up that comes late therefore never shifts the later
// ones, so a minute timer keeps hitting every clock minute for weeks.
// Intervals below 10 ms count as 10 ms.
#pragma once
#include <map>
#include <utility>

#include <QPointer>
#include <QTimer>

#include "AfxMsg.h"

namespace kv::afx {

class CTimerQueue {
 public:
  static CTimerQueue& Instance();

  // Sets or replaces timer `id` of `hwnd`.
  void Set(HWND hwnd, UINT_PTR id, UINT elapseMs);
  BOOL Kill(HWND hwnd, UINT_PTR id);
  void KillAll(HWND hwnd);
  bool IsSet(HWND hwnd, UINT_PTR id) const;
  // Interval of a timer, or 0 when it is not set.
  UINT Interval(HWND hwnd, UINT_PTR id) const;

  // Sends WM_TIMER to every timer due now; returns how many fired.
  int FireDue();
  // Milliseconds until the next timer is due (0 when one is due), -1 when
  // no timer is set.
  long NextDueIn() const;

 private:
  CTimerQueue() = default;
  void Rearm();
  struct Entry {
    UINT interval;
    DWORD due;
  };
  // The first due time of the timer's schedule after `now` (a firing time).
  static DWORD NextDue(const Entry& e, DWORD now);
  std::map<std::pair<HWND, UINT_PTR>, Entry> m_timers;
  QPointer<QTimer> m_pulse;
};

}  // namespace kv::afx
