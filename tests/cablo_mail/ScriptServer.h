// A scripted TCP server on 127.0.0.1 with an ephemeral port, for byte-level
// cases of the mail clients: each accepted connection runs the test's handler
// on a thread of its own, which reads and writes the raw bytes.
#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"

namespace mailtest {

class ScriptConn {
 public:
  explicit ScriptConn(int fd) : m_fd(fd) {}
  // Sends bytes as they are.
  bool Send(const std::string& bytes);
  // Reads up to and including the next CR LF; "" when the peer closed or
  // nothing came for five seconds.
  std::string ReadLine();
  // Reads up to and including `terminator`, the same way.
  std::string ReadUntil(const std::string& terminator);
  // Waits until the peer closes (true) or five seconds pass (false).
  bool WaitClosed();
  // Closes the connection.
  void Close();
  // Everything received on this connection so far.
  std::string Received() const { return m_all; }

 private:
  bool Fill();
  int m_fd;
  std::string m_pending;
  std::string m_all;
};

class ScriptServer {
 public:
  using Handler = std::function<void(ScriptConn&)>;
  // Listens at once; serves `connections` connections one after the other.
  explicit ScriptServer(Handler handler, int connections = 1);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  int Port() const { return m_port; }
  // Waits for the handlers to end; then the received bytes of connection n.
  void Join();
  std::string Received(size_t n = 0);

 private:
  int m_listen = -1;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::string> m_received;
};

// A clock for tests of time-outs: sleeps are real, but its wall clock runs a
// hundred times faster, so a one-minute receive time-out passes in 0.6 s.
class FastClock : public kv::IClock {
 public:
  FastClock();
  DWORD TickMs() override;
  time_t Now() override;
  void SleepMs(DWORD ms) override;

 private:
  long long RealMs();
  long long m_startMs;
  time_t m_start;
};

}  // namespace mailtest
