#include "ScriptServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <stdexcept>

namespace {

unsigned long long RealMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (unsigned long long)ts.tv_sec * 1000ULL + (unsigned long long)ts.tv_nsec / 1000000ULL;
}

bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

long ContentLength(const std::string& header) {
  std::string lower = header;
  for (char& c : lower) c = (char)tolower((unsigned char)c);
  size_t at = lower.find("\ncontent-length:");
  if (at == std::string::npos) return 0;
  return atol(lower.c_str() + at + 16);
}

}  // namespace

std::string ScriptPeer::ReadRequest() {
  std::string got;
  char buf[8192];
  size_t headerEnd = std::string::npos;
  unsigned long long deadline = RealMs() + 10000;
  while (RealMs() < deadline) {
    if (headerEnd != std::string::npos) {
      long need = ContentLength(got.substr(0, headerEnd));
      if ((long)(got.size() - headerEnd) >= need) {
        // Take what else is already on its way (the line break after a body).
        while (WaitReadable(m_fd, 20)) {
          ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
          if (n <= 0) break;
          got.append(buf, (size_t)n);
        }
        break;
      }
    }
    if (!WaitReadable(m_fd, 50)) continue;
    ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
    if (n <= 0) break;
    got.append(buf, (size_t)n);
    if (headerEnd == std::string::npos) {
      size_t at = got.find("\r\n\r\n");
      if (at != std::string::npos) headerEnd = at + 4;
    }
  }
  m_server->AddRequest(got);
  return got;
}

std::string ScriptPeer::ReadToClose() {
  std::string got;
  char buf[8192];
  unsigned long long deadline = RealMs() + 20000;
  while (RealMs() < deadline) {
    if (!WaitReadable(m_fd, 50)) continue;
    ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
    if (n <= 0) break;
    got.append(buf, (size_t)n);
  }
  return got;
}

void ScriptPeer::Write(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += (size_t)n;
  }
}

void ScriptPeer::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void ScriptPeer::Reset() {
  if (m_fd < 0) return;
  linger l{1, 0};
  setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
  ::close(m_fd);
  m_fd = -1;
}

void ScriptPeer::Idle() {
  m_server->MarkIdle(!m_idle);
  m_idle = true;
}

ScriptServer::ScriptServer(Script script, int expected) : m_script(std::move(script)), m_expected(expected) {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = 0;
  if (bind(m_listen, (sockaddr*)&sa, sizeof(sa)) != 0 || listen(m_listen, 16) != 0)
    throw std::runtime_error("scripted server cannot listen");
  socklen_t len = sizeof(sa);
  getsockname(m_listen, (sockaddr*)&sa, &len);
  m_port = ntohs(sa.sin_port);
  m_thread = std::thread([this] { Run(); });
}

ScriptServer::~ScriptServer() {
  m_stop = true;
  m_thread.join();
  ::close(m_listen);
}

void ScriptServer::Run() {
  while (!m_stop) {
    if (!WaitReadable(m_listen, 20)) continue;
    m_accepting = true;
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      m_accepting = false;
      continue;
    }
    int index = m_accepted.fetch_add(1);
    m_accepting = false;
    ScriptPeer peer(fd, this);
    m_script(peer, index);
    peer.Close();
    peer.Idle();
  }
}

void ScriptServer::MarkIdle(bool count) {
  m_idleSinceMs = RealMs();
  if (count) m_idle.fetch_add(1);
}

bool ScriptServer::Settled() {
  // A connection waiting to be accepted, or being accepted, is work to come.
  if (m_accepting.load() || WaitReadable(m_listen, 0)) return false;
  int accepted = m_accepted.load();
  if (accepted < m_expected) return false;
  // Each accepted connection counts once, when its script turns idle or ends.
  if (m_idle.load() < accepted) return false;
  // A moment for the last FIN or RST to reach the client.
  return RealMs() - m_idleSinceMs.load() >= 3;
}

void ScriptServer::AddRequest(const std::string& r) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_requests.push_back(r);
}

std::vector<std::string> ScriptServer::Requests() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

void PacedClock::SleepMs(DWORD ms) {
  if (!m_settled() && m_waitedMs < 20000) {
    timespec ts{0, 1000000L};
    nanosleep(&ts, nullptr);
    ++m_waitedMs;
    return;
  }
  m_elapsedMs += ms;
}
