#include "ScriptServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "PacedClock.h"
#include "Wait.h"

namespace {

using kvtest::kGuardMs;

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
  for (int waited = 0; waited < kGuardMs; waited += 50) {
    if (headerEnd != std::string::npos && (long)(got.size() - headerEnd) >= ContentLength(got.substr(0, headerEnd)))
      break;
    if (!WaitReadable(m_fd, 50)) continue;
    ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
    if (n <= 0) {
      m_server->AddRequest(got);
      return got;
    }
    got.append(buf, (size_t)n);
    if (headerEnd == std::string::npos) {
      size_t at = got.find("\r\n\r\n");
      if (at != std::string::npos) headerEnd = at + 4;
    }
  }
  // Take what else the client sends before it waits for the reply. Under a
  // paced clock the client's first sleep says it has sent all; a client on
  // the system clock (behind a real proxy) gets a short real pause instead.
  if (dynamic_cast<kvtest::PacedClock*>(&kv::Clock())) {
    {
      std::lock_guard<std::mutex> lock(m_server->m_mutex);
      m_server->m_trailingFd = m_fd;
      m_server->m_clientWaited = false;
    }
    kvtest::WaitUntil([&] {
      if (!WaitReadable(m_fd, 0)) return m_server->ClientWaits(m_fd);
      ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
      if (n <= 0) return true;
      got.append(buf, (size_t)n);
      return false;
    });
    std::lock_guard<std::mutex> lock(m_server->m_mutex);
    m_server->m_trailingFd = -1;
  } else {
    while (WaitReadable(m_fd, 20)) {
      ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
      if (n <= 0) break;
      got.append(buf, (size_t)n);
    }
  }
  m_server->AddRequest(got);
  return got;
}

std::string ScriptPeer::ReadToClose() {
  std::string got;
  char buf[8192];
  for (int waited = 0; waited < kGuardMs; waited += 50) {
    if (!WaitReadable(m_fd, 50)) continue;
    ssize_t n = ::recv(m_fd, buf, sizeof(buf), 0);
    if (n <= 0) break;
    got.append(buf, (size_t)n);
  }
  return got;
}

void ScriptPeer::Write(const std::string& bytes) {
  {
    std::lock_guard<std::mutex> lock(m_server->m_mutex);
    m_server->m_currentAcked = false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += (size_t)n;
  }
}

void ScriptPeer::Close() {
  if (m_fd < 0) return;
  ::shutdown(m_fd, SHUT_WR);
  kvtest::WaitUntil([&] { return kvtest::Unacknowledged(m_fd) == 0; });
  std::lock_guard<std::mutex> lock(m_server->m_mutex);
  if (m_server->m_currentFd == m_fd) m_server->m_currentFd = -1;
  ::close(m_fd);
  m_fd = -1;
}

void ScriptPeer::Reset() {
  if (m_fd < 0) return;
  sockaddr_in peer{};
  socklen_t len = sizeof(peer);
  int port = getpeername(m_fd, (sockaddr*)&peer, &len) == 0 ? ntohs(peer.sin_port) : 0;
  linger l{1, 0};
  setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
  std::lock_guard<std::mutex> lock(m_server->m_mutex);
  if (m_server->m_currentFd == m_fd) m_server->m_currentFd = -1;
  ::close(m_fd);
  m_fd = -1;
  if (port) m_server->m_resets.push_back(port);
}

void ScriptPeer::Idle() {
  if (m_idle) return;
  m_idle = true;
  std::lock_guard<std::mutex> lock(m_server->m_mutex);
  ++m_server->m_idle;
}

ScriptServer::ScriptServer(Script script, int expected) : m_script(std::move(script)), m_expected(expected) {
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
  kvtest::AddPacer(this);
}

ScriptServer::~ScriptServer() {
  kvtest::RemovePacer(this);
  m_stop = true;
  m_thread.join();
  ::close(m_listen);
}

void ScriptServer::Run() {
  while (!m_stop) {
    if (!WaitReadable(m_listen, 20)) continue;
    int fd, index;
    {
      // Accepted under the lock: Settled sees the connection either waiting
      // on the listener or counted, never between the two.
      std::lock_guard<std::mutex> lock(m_mutex);
      fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      index = m_accepted++;
      m_currentFd = fd;
      m_currentAcked = true;
    }
    ScriptPeer peer(fd, this);
    m_script(peer, index);
    peer.Close();
    peer.Idle();
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_ended;
    m_changed.notify_all();
  }
}

bool ScriptServer::ClientWaits(int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_trailingFd == fd && m_clientWaited;
}

bool ScriptServer::Settled() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_trailingFd >= 0) {
    // The client sleeps with nothing more on its way: it has sent all and
    // waits for the reply, which the script is about to write.
    if (!WaitReadable(m_trailingFd, 0)) m_clientWaited = true;
    return false;
  }
  if (WaitReadable(m_listen, 0)) return false;
  if (m_accepted < m_expected) return false;
  if (m_idle < m_accepted) return false;
  // An idle script's last bytes may still be on their way (once they have
  // arrived, only a later write can put more on the way).
  if (m_currentFd >= 0 && !m_currentAcked) {
    if (kvtest::Unacknowledged(m_currentFd) > 0) return false;
    m_currentAcked = true;
  }
  for (size_t i = 0; i < m_resets.size();) {
    if (kvtest::ResetReachedClient(m_resets[i], m_port))
      m_resets.erase(m_resets.begin() + (long)i);
    else
      ++i;
  }
  return m_resets.empty();
}

int ScriptServer::Accepted() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_accepted;
}

int ScriptServer::Connections() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_accepted + (WaitReadable(m_listen, 0) ? 1 : 0);
}

bool ScriptServer::WaitForScripts(int count) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(kGuardMs), [&] { return m_ended >= count; });
}

bool ScriptServer::WaitSettled() {
  return kvtest::WaitUntil([&] { return Settled(); });
}

void ScriptServer::AddRequest(const std::string& r) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_requests.push_back(r);
}

std::vector<std::string> ScriptServer::Requests() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}
