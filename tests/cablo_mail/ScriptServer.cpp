#include "ScriptServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Wait.h"

namespace mailtest {
namespace {

using kvtest::kGuardMs;

bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

}  // namespace

bool ScriptConn::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

// Waits for the client's bytes; meanwhile the server counts as settled
// unless some have arrived.
bool ScriptConn::WaitReadable() {
  {
    std::lock_guard<std::mutex> lock(m_server->m_mutex);
    m_server->m_reading = true;
  }
  bool readable = Readable(m_fd, kGuardMs);
  std::lock_guard<std::mutex> lock(m_server->m_mutex);
  m_server->m_reading = false;
  return readable;
}

bool ScriptConn::Fill() {
  if (m_fd < 0 || !WaitReadable()) return false;
  char buf[4096];
  ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
  if (n <= 0) return false;
  m_pending.append(buf, (size_t)n);
  m_all.append(buf, (size_t)n);
  return true;
}

std::string ScriptConn::ReadUntil(const std::string& terminator) {
  for (;;) {
    size_t pos = m_pending.find(terminator);
    if (pos != std::string::npos) {
      std::string out = m_pending.substr(0, pos + terminator.size());
      m_pending.erase(0, pos + terminator.size());
      return out;
    }
    if (!Fill()) return "";
  }
}

std::string ScriptConn::ReadLine() { return ReadUntil("\r\n"); }

bool ScriptConn::WaitClosed() {
  for (;;) {
    if (m_fd < 0) return true;
    if (!WaitReadable()) return false;
    char buf[4096];
    ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0) return true;
    m_pending.append(buf, (size_t)n);
    m_all.append(buf, (size_t)n);
  }
}

void ScriptConn::Close() {
  if (m_fd < 0) return;
  ::shutdown(m_fd, SHUT_WR);
  kvtest::WaitUntil([&] { return kvtest::Unacknowledged(m_fd) == 0; });
  ::close(m_fd);
  m_fd = -1;
}

ScriptServer::ScriptServer(Handler handler, int connections) {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  int one = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  ::bind(m_listen, (sockaddr*)&a, sizeof a);
  ::listen(m_listen, 4);
  socklen_t len = sizeof a;
  getsockname(m_listen, (sockaddr*)&a, &len);
  m_port = ntohs(a.sin_port);
  m_thread = std::thread([this, handler, connections] {
    for (int i = 0; i < connections; ++i) {
      if (!Readable(m_listen, kGuardMs)) break;
      int fd;
      {
        // Accepted under the lock: Settled sees the connection either
        // waiting on the listener or served, never between the two.
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) break;
        m_conn = fd;
      }
      ScriptConn conn(fd, this);
      handler(conn);
      conn.Close();
      std::lock_guard<std::mutex> lock(m_mutex);
      m_conn = -1;
      m_received.push_back(conn.Received());
    }
  });
  kvtest::AddPacer(this);
}

ScriptServer::~ScriptServer() {
  Join();
  kvtest::RemovePacer(this);
  if (m_listen >= 0) ::close(m_listen);
}

bool ScriptServer::Settled() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_listen >= 0 && Readable(m_listen, 0)) return false;
  if (m_conn < 0) return true;
  return m_reading && !Readable(m_conn, 0) && kvtest::Unacknowledged(m_conn) == 0;
}

void ScriptServer::Join() {
  if (m_thread.joinable()) m_thread.join();
}

std::string ScriptServer::Received(size_t n) {
  Join();
  std::lock_guard<std::mutex> lock(m_mutex);
  return n < m_received.size() ? m_received[n] : std::string();
}

}  // namespace mailtest
