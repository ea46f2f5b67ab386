// A loopback TCP server that plays a script for every connection it accepts,
// for byte-exact replies and faults: a close before any data, a reset in the
// middle of a reply, silence, a header split over several writes, a
// connection kept open, a challenge on every attempt.
// Connections are served one after another on the server's own thread.
// The server is a peer that the tests' paced clock waits for (Pacing.h).
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Pacing.h"

class ScriptPeer {
 public:
  explicit ScriptPeer(int fd, class ScriptServer* server) : m_fd(fd), m_server(server) {}
  // Reads one request: the header up to its blank line and, when it names a
  // Content-Length, that many bytes more, plus whatever else the client sends
  // before it waits for the reply (a trailing CR LF after a body).
  std::string ReadRequest();
  // Reads until the client closes.
  std::string ReadToClose();
  void Write(const std::string& bytes);
  // Sends FIN and returns once the client's kernel has acknowledged it.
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

class ScriptServer : public kvtest::Pacer {
 public:
  using Script = std::function<void(ScriptPeer&, int index)>;
  // Time does not run on a paced clock while a connection waits to be
  // accepted, while a script works (until it ends or turns idle), while a
  // reset is on its way, or before `expected` connections have been accepted.
  explicit ScriptServer(Script script, int expected = 1);
  ~ScriptServer() override;

  int Port() const { return m_port; }
  int Accepted();
  // Accepted connections plus one that waits to be accepted, if any.
  int Connections();
  // Every request read by ReadRequest, in order.
  std::vector<std::string> Requests();
  bool Settled() override;
  // Waits until `count` scripts have ended / until the server has settled;
  // false only after a guard time that no working test comes near.
  bool WaitForScripts(int count);
  bool WaitSettled();

 private:
  friend class ScriptPeer;
  void Run();
  bool ClientWaits(int fd);
  void AddRequest(const std::string& r);

  Script m_script;
  int m_expected;
  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;  // guards everything below
  std::condition_variable m_changed;
  int m_accepted = 0;
  int m_idle = 0;   // connections whose script turned idle or ended
  int m_ended = 0;  // scripts that ended
  std::vector<int> m_resets;  // client ports of resets not yet taken in
  int m_currentFd = -1;       // the connection a script serves, until it closes
  bool m_currentAcked = true; // all it wrote has been acknowledged
  int m_trailingFd = -1;      // a ReadRequest waits for the client to wait
  bool m_clientWaited = false;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};
