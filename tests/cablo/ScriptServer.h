// A loopback TCP server that plays a script for every connection it accepts,
// for byte-exact replies and faults: a close before any data, a reset in the
// middle of a reply, silence, a header split over several writes, a
// connection kept open, a challenge on every attempt.
// Connections are served one after another on the server's own thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"

class ScriptPeer {
 public:
  explicit ScriptPeer(int fd, class ScriptServer* server) : m_fd(fd), m_server(server) {}
  // Reads one request: the header up to its blank line and, when it names a
  // Content-Length, that many bytes more, plus whatever else has already
  // arrived within a few milliseconds (a trailing CR LF after a body).
  std::string ReadRequest();
  // Reads until the client closes.
  std::string ReadToClose();
  void Write(const std::string& bytes);
  // Sends FIN.
  void Close();
  // Ends the connection with RST.
  void Reset();
  // From now on the script only waits for the client: time may run.
  void Idle();

 private:
  friend class ScriptServer;
  int m_fd;
  ScriptServer* m_server;
  bool m_idle = false;
};

class ScriptServer {
 public:
  using Script = std::function<void(ScriptPeer&, int index)>;
  // Time does not run on a PacedClock while a connection waits to be
  // accepted, while a script works (until it ends or turns idle), or before
  // `expected` connections have been accepted.
  explicit ScriptServer(Script script, int expected = 1);
  ~ScriptServer();

  int Port() const { return m_port; }
  int Accepted() const { return m_accepted.load(); }
  // Every request read by ReadRequest, in order.
  std::vector<std::string> Requests();
  // True when no script is still working (see above).
  bool Settled();

 private:
  friend class ScriptPeer;
  void Run();
  void AddRequest(const std::string& r);
  void MarkIdle(bool count);

  Script m_script;
  int m_expected;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_accepted{0};
  std::atomic<bool> m_accepting{false};
  std::atomic<int> m_idle{0};
  std::atomic<unsigned long long> m_idleSinceMs{0};
  std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

// A clock for tests with a scripted server: while the server is still working
// time stands still (the client polls with short real sleeps), and once it has
// settled every sleep moves time on at once, so a minute's time-out passes in
// a few milliseconds without ever overtaking the server.
class PacedClock : public kv::IClock {
 public:
  explicit PacedClock(std::function<bool()> settled) : m_settled(std::move(settled)) {}
  DWORD TickMs() override { return (DWORD)(1000 + m_elapsedMs); }
  time_t Now() override { return m_start + (time_t)(m_elapsedMs / 1000); }
  void SleepMs(DWORD ms) override;
  unsigned long long ElapsedMs() const { return m_elapsedMs; }

 private:
  std::function<bool()> m_settled;
  time_t m_start = 1302215406;
  unsigned long long m_elapsedMs = 0;
  unsigned long long m_waitedMs = 0;
};
