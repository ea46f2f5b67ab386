// A count that one thread raises and another waits for: a scripted peer
// waits until the client has taken what was sent before it sends more, or a
// test waits until a peer's thread has done its part, without guessing how
// long either takes.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kvtest {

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
  // True once the count has reached `count`; false only when that takes
  // longer than any test should (a hang guard, not a measure of time).
  bool WaitFor(int count, int guardMs = 120000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(guardMs), [&] { return m_count >= count; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_count = 0;
};

}  // namespace kvtest
