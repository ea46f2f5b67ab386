// A scripted TCP server on 127.0.0.1 with an ephemeral port, for byte-level
// cases of the mail clients: each accepted connection runs the test's handler
// on a thread of its own, which reads and writes the raw bytes.
// The server is a peer that the tests' paced clock waits for (Pacing.h): it
// has settled when no connection waits to be accepted and the handler, if
// one runs, waits for bytes that the client has not sent.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Pacing.h"

namespace mailtest {

class ScriptServer;

class ScriptConn {
 public:
  ScriptConn(int fd, ScriptServer* server) : m_fd(fd), m_server(server) {}
  // Sends bytes as they are.
  bool Send(const std::string& bytes);
  // Reads up to and including the next CR LF; "" when the peer closed (or
  // nothing came for longer than any test waits).
  std::string ReadLine();
  // Reads up to and including `terminator`, the same way.
  std::string ReadUntil(const std::string& terminator);
  // Waits until the peer closes (true; false after the guard time).
  bool WaitClosed();
  // Sends FIN, waits until the client's kernel has acknowledged it, closes.
  void Close();
  // Everything received on this connection so far.
  std::string Received() const { return m_all; }

 private:
  bool Fill();
  bool WaitReadable();
  int m_fd;
  ScriptServer* m_server;
  std::string m_pending;
  std::string m_all;
};

class ScriptServer : public kvtest::Pacer {
 public:
  using Handler = std::function<void(ScriptConn&)>;
  // Listens at once; serves `connections` connections one after the other.
  explicit ScriptServer(Handler handler, int connections = 1);
  ~ScriptServer() override;
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  int Port() const { return m_port; }
  // Waits for the handlers to end; then the received bytes of connection n.
  void Join();
  std::string Received(size_t n = 0);
  bool Settled() override;

 private:
  friend class ScriptConn;
  int m_listen = -1;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::vector<std::string> m_received;
  int m_conn = -1;          // the connection a handler serves, -1 between them
  bool m_reading = false;   // the handler waits for the client's bytes
};

}  // namespace mailtest
