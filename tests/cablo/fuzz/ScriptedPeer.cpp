#include "ScriptedPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace fuzzpeer {

namespace {

int Listener(int* port) {
  static int fd = -1;
  static int bound = 0;
  if (fd < 0) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    if (fd < 0 || bind(fd, (sockaddr*)&sa, sizeof sa) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, (sockaddr*)&sa, &len) != 0)
      abort();
    bound = ntohs(sa.sin_port);
  }
  *port = bound;
  return fd;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_family == b.sin_family && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The descriptor of this process whose local address is `local`: the
// client's end of the connection. The last one found is tried first.
int FindSocket(const sockaddr_in& local, int except) {
  static int last = -1;
  auto matches = [&](int fd) {
    if (fd == except) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    return getsockname(fd, (sockaddr*)&sa, &len) == 0 && SameAddress(sa, local);
  };
  if (last >= 0 && matches(last)) return last;
  for (int fd = 3; fd < 4096; ++fd)
    if (matches(fd)) return last = fd;
  return -1;
}

}  // namespace

Script SplitInput(const unsigned char* data, size_t size, size_t leading) {
  Script s;
  if (size == 0) return s;
  s.settings = data[0];
  std::string part;
  std::vector<std::string> parts;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == 0x1E) {
      parts.push_back(part);
      part.clear();
    } else {
      part += (char)data[i];
    }
  }
  parts.push_back(part);
  for (size_t i = 0; i < parts.size(); ++i) (i < leading ? s.leading : s.replies).push_back(parts[i]);
  while (s.leading.size() < leading) s.leading.emplace_back();
  return s;
}

size_t PieceSize(unsigned bits) {
  static const size_t kSizes[8] = {0, 1, 2, 3, 7, 64, 512, 4096};
  return kSizes[bits & 7];
}

ScriptedPeer::ScriptedPeer(const std::vector<std::string>& replies, size_t pieceSize)
    : m_replies(replies), m_pieceSize(pieceSize) {}

ScriptedPeer::~ScriptedPeer() {
  if (m_fd >= 0) close(m_fd);
}

int ScriptedPeer::Port() {
  int port;
  Listener(&port);
  return port;
}

void ScriptedPeer::OnAction(const char* action) {
  if (strcmp(action, "Connect-OK") == 0) {
    Accept();
  } else if (strcmp(action, "Cutoff") == 0 && m_fd >= 0) {
    Drain();
    close(m_fd);
    m_fd = -1;
    m_closed = false;
  } else if (strcmp(action, "Recv") == 0 && m_fd >= 0) {
    Drain();
    if (m_next < m_replies.size()) {
      ++m_next;
      m_offset = 0;
      SendPiece();
    } else if (!m_closed) {
      shutdown(m_fd, SHUT_WR);
      m_closed = true;
    }
  }
}

void ScriptedPeer::OnBlockTaken(long answer) {
  if (answer == 0 && m_fd >= 0 && m_next > 0) SendPiece();
}

void ScriptedPeer::OnSent() { Drain(); }

const std::string& ScriptedPeer::Received() {
  Drain();
  return m_received;
}

void ScriptedPeer::Accept() {
  int port;
  int listener = Listener(&port);
  for (;;) {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    int tcp = accept4(listener, (sockaddr*)&peer, &len, SOCK_CLOEXEC);
    if (tcp < 0) abort();
    int client = FindSocket(peer, tcp);
    if (client < 0) {  // a connection left from an earlier input
      close(tcp);
      continue;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0 || dup2(pair[0], client) < 0) abort();
    close(pair[0]);
    close(tcp);
    m_fd = pair[1];
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    return;
  }
}

void ScriptedPeer::SendPiece() {
  const std::string& reply = m_replies[m_next - 1];
  if (m_offset >= reply.size()) return;
  size_t n = m_pieceSize == 0 ? reply.size() - m_offset : std::min(m_pieceSize, reply.size() - m_offset);
  ssize_t sent = send(m_fd, reply.data() + m_offset, n, MSG_NOSIGNAL);
  if (sent > 0) m_offset += (size_t)sent;
}

void ScriptedPeer::Drain() {
  if (m_fd < 0) return;
  char buf[4096];
  for (;;) {
    ssize_t n = recv(m_fd, buf, sizeof buf, 0);
    if (n <= 0) return;
    m_received.append(buf, (size_t)n);
  }
}

void JumpingClock::SleepMs(DWORD) {
  if (m_peer->Connected()) {
    Advance(20000);
  } else {
    usleep(1000);
    Advance(1);
  }
}

}  // namespace fuzzpeer
