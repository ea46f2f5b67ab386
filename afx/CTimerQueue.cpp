#include "CTimerQueue.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "Clock.h"
#include "WinMsg.h"

namespace kv::afx {

namespace {
// Signed distance on the wrapping millisecond tick.
long Until(DWORD due, DWORD now) { return (long)(int32_t)(due - now); }
}  // namespace

DWORD CTimerQueue::NextDue(const Entry& e, DWORD now) {
  // Whole periods missed since the due time are skipped, not delivered.
  const DWORD late = now - e.due;
  return e.due + (late / e.interval + 1) * e.interval;
}

CTimerQueue& CTimerQueue::Instance() {
  static CTimerQueue q;
  return q;
}

void CTimerQueue::Set(HWND hwnd, UINT_PTR id, UINT elapseMs) {
  if (elapseMs < 10) elapseMs = 10;
  DWORD now = kv::Clock().TickMs();
  m_timers[{hwnd, id}] = Entry{elapseMs, now + elapseMs};
  Rearm();
}

BOOL CTimerQueue::Kill(HWND hwnd, UINT_PTR id) {
  BOOL found = m_timers.erase({hwnd, id}) ? TRUE : FALSE;
  Rearm();
  return found;
}

void CTimerQueue::KillAll(HWND hwnd) {
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->first.first == hwnd)
      it = m_timers.erase(it);
    else
      ++it;
  }
  Rearm();
}

bool CTimerQueue::IsSet(HWND hwnd, UINT_PTR id) const { return m_timers.count({hwnd, id}) != 0; }

UINT CTimerQueue::Interval(HWND hwnd, UINT_PTR id) const {
  auto it = m_timers.find({hwnd, id});
  return it == m_timers.end() ? 0 : it->second.interval;
}

int CTimerQueue::FireDue() {
  DWORD now = kv::Clock().TickMs();
  // Collect first: handlers set and kill timers while we deliver.
  std::vector<std::pair<HWND, UINT_PTR>> due;
  for (auto& [key, e] : m_timers)
    if (Until(e.due, now) <= 0) due.push_back(key);
  int fired = 0;
  for (auto& key : due) {
    auto it = m_timers.find(key);
    if (it == m_timers.end() || Until(it->second.due, now) > 0) continue;  // killed or re-set meanwhile
    it->second.due = NextDue(it->second, now);
    ++fired;
    ::SendMessage(key.first, WM_TIMER, key.second, 0);
  }
  Rearm();
  return fired;
}

long CTimerQueue::NextDueIn() const {
  if (m_timers.empty()) return -1;
  DWORD now = kv::Clock().TickMs();
  long best = -1;
  for (auto& [key, e] : m_timers) {
    long d = Until(e.due, now);
    if (d < 0) d = 0;
    if (best < 0 || d < best) best = d;
  }
  return best;
}

void CTimerQueue::Rearm() {
  if (!QCoreApplication::instance()) return;
  if (!m_pulse) {
    m_pulse = new QTimer(QCoreApplication::instance());
    m_pulse->setSingleShot(true);
    m_pulse->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_pulse, &QTimer::timeout, [] { CTimerQueue::Instance().FireDue(); });
  }
  long next = NextDueIn();
  if (next < 0) {
    m_pulse->stop();
    return;
  }
  // With a test clock nothing moves by itself; a slow pulse keeps the
  // program responsive without spinning.
  m_pulse->start((int)std::min<long>(next, 60000));
}

}  // namespace kv::afx
