#include "ScriptServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace mailtest {

bool ScriptConn::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += (size_t)n;
  }
  return true;
}

bool ScriptConn::Fill() {
  if (m_fd < 0) return false;
  pollfd p{m_fd, POLLIN, 0};
  if (poll(&p, 1, 5000) <= 0) return false;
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
    pollfd p{m_fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return false;
    char buf[4096];
    ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0) return true;
    m_pending.append(buf, (size_t)n);
    m_all.append(buf, (size_t)n);
  }
}

void ScriptConn::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

ScriptServer::ScriptServer(Handler handler, int connections) {
  m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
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
      pollfd p{m_listen, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) break;
      int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) break;
      ScriptConn conn(fd);
      handler(conn);
      conn.Close();
      std::lock_guard<std::mutex> lock(m_mutex);
      m_received.push_back(conn.Received());
    }
  });
}

ScriptServer::~ScriptServer() {
  Join();
  if (m_listen >= 0) ::close(m_listen);
}

void ScriptServer::Join() {
  if (m_thread.joinable()) m_thread.join();
}

std::string ScriptServer::Received(size_t n) {
  Join();
  std::lock_guard<std::mutex> lock(m_mutex);
  return n < m_received.size() ? m_received[n] : std::string();
}

FastClock::FastClock() : m_startMs(RealMs()), m_start(time(nullptr)) {}

long long FastClock::RealMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

DWORD FastClock::TickMs() { return (DWORD)RealMs(); }

time_t FastClock::Now() { return m_start + (time_t)((RealMs() - m_startMs) * 100 / 1000); }

void FastClock::SleepMs(DWORD ms) {
  timespec ts{(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace mailtest
