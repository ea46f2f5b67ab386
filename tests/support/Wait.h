// Waiting for another thread or process without guessing how long it takes:
// the wait ends when the awaited thing has happened, and a guard time far
// beyond what any working test needs only stops a hang from lasting forever.
#pragma once
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kvtest {

const int kGuardMs = 120000;

// Waits until pred() holds, looking again after each short nap; false only
// when the guard time passed first.
template <typename Pred>
bool WaitUntil(Pred pred, int guardMs = kGuardMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() > end) return pred();
    timespec nap{0, 1000 * 1000L};
    nanosleep(&nap, nullptr);
  }
}

// A count that one thread raises and another waits for: a scripted peer
// waits until the client has taken what was sent before it sends more, or a
// test waits until a peer's thread has done its part.

class Signal {
 public:
  void Raise() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_count;
    m_changed.notify_all();
  }
  int Count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
  }
  // True once the count has reached `count`; false only after the guard time.
  bool WaitFor(int count, int guardMs = kGuardMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(guardMs), [&] { return m_count >= count; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_count = 0;
};

}  // namespace kvtest
