#include "Socket.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "Clock.h"

namespace kv {
namespace ws {
namespace {

thread_local int t_lastError = 0;

// Sockets whose peer has reset the connection.
std::mutex g_resetMutex;
std::set<SOCKET>& ResetSockets() {
  static std::set<SOCKET> s;
  return s;
}

bool IsReset(SOCKET s) {
  std::lock_guard<std::mutex> lock(g_resetMutex);
  return ResetSockets().count(s) != 0;
}

void MarkReset(SOCKET s) {
  std::lock_guard<std::mutex> lock(g_resetMutex);
  ResetSockets().insert(s);
}

void ForgetSocket(SOCKET s) {
  std::lock_guard<std::mutex> lock(g_resetMutex);
  ResetSockets().erase(s);
}

int Fail(int wsaError) {
  t_lastError = wsaError;
  return SOCKET_ERROR;
}

int FailErrno() { return Fail(ErrorFromErrno(errno)); }

int HostError(int h) {
  switch (h) {
    case HOST_NOT_FOUND: return WSAHOST_NOT_FOUND;
    case TRY_AGAIN: return WSATRY_AGAIN;
    case NO_RECOVERY: return WSANO_RECOVERY;
    case NO_DATA: return WSANO_DATA;
    default: return WSANO_RECOVERY;
  }
}

// Per-thread storage for the look-up results, like Winsock's per-thread hostent.
struct HostStore {
  hostent entry;
  char buffer[8192];
};
thread_local HostStore t_host;

}  // namespace

int ErrorFromErrno(int err) {
  switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
#if EAGAIN != EWOULDBLOCK
    case EWOULDBLOCK:
#endif
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case EPIPE: case ESHUTDOWN: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

int WSAStartup(WORD versionRequested, WSADATA* data) {
  BYTE major = (BYTE)(versionRequested & 0xff);
  BYTE minor = (BYTE)(versionRequested >> 8);
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  if (data) {
    memset(data, 0, sizeof(*data));
    data->wVersion = MAKEWORD(1, 1);
    data->wHighVersion = MAKEWORD(1, 1);
    strcpy(data->szDescription, "POSIX sockets");
    strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 1024;
    data->iMaxUdpDg = 65467;
  }
  return 0;
}

int WSACleanup() { return 0; }

int WSAGetLastError() { return t_lastError; }
void WSASetLastError(int error) { t_lastError = error; }

SOCKET socket(int af, int type, int protocol) {
  int fd = ::socket(af, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    FailErrno();
    return INVALID_SOCKET;
  }
  ForgetSocket(fd);  // a number reused from a socket closed behind our back
  return fd;
}

int connect(SOCKET s, const sockaddr* name, int nameLength) {
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0) return FailErrno();
  // A socket the caller made non-blocking answers at once, as Winsock does.
  if (flags & O_NONBLOCK) {
    if (::connect(s, name, (socklen_t)nameLength) == 0) return 0;
    return FailErrno();
  }
  // A blocking one connects in the background while the limit runs.
  if (fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return FailErrno();
  auto finish = [&](int wsaError) {
    fcntl(s, F_SETFL, flags);
    return wsaError ? Fail(wsaError) : 0;
  };
  // An interrupted connect goes on in the background, as one in progress.
  if (::connect(s, name, (socklen_t)nameLength) == 0) return finish(0);
  if (errno != EINPROGRESS && errno != EINTR) return finish(ErrorFromErrno(errno));
  IClock& clock = Clock();
  const DWORD start = clock.TickMs();
  for (;;) {
    const DWORD elapsed = clock.TickMs() - start;
    if (elapsed >= kConnectLimitMs) return finish(WSAETIMEDOUT);
    // Under the system clock the wait blocks in poll for the rest of the
    // limit; under a test clock it is that clock's sleep in short steps.
    const bool realWait = SystemClockInForce();
    pollfd p{s, POLLOUT, 0};
    int ready = ::poll(&p, 1, realWait ? (int)(kConnectLimitMs - elapsed) : 0);
    if (ready < 0 && errno != EINTR) return finish(ErrorFromErrno(errno));
    if (ready > 0) {
      int error = 0;
      socklen_t len = sizeof error;
      if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
      // A reset (or a reset after the peer's FIN) can only end a connection
      // that was made: the peer accepted and reset it before this look.
      // Reading the error took it from the socket, so the reset is kept for
      // the next send or receive, where Winsock reports it.
      if (error == ECONNRESET || error == EPIPE) {
        MarkReset(s);
        return finish(0);
      }
      return finish(error ? ErrorFromErrno(error) : 0);
    }
    if (!realWait) clock.SleepMs(10);
  }
}

int send(SOCKET s, const char* buffer, int length, int flags) {
  ssize_t n;
  do {
    n = ::send(s, buffer, (size_t)(length < 0 ? 0 : length), flags | MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int err = errno;
    if (err == ECONNRESET) MarkReset(s);
    if (IsReset(s)) return Fail(WSAECONNRESET);
    return Fail(ErrorFromErrno(err));
  }
  return (int)n;
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  if (IsReset(s)) return Fail(WSAECONNRESET);
  ssize_t n;
  do {
    n = ::recv(s, buffer, (size_t)(length < 0 ? 0 : length), flags);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int err = errno;
    if (err == ECONNRESET) MarkReset(s);
    return Fail(ErrorFromErrno(err));
  }
  return (int)n;
}

int shutdown(SOCKET s, int how) {
  int h = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
  if (::shutdown(s, h) < 0) return FailErrno();
  return 0;
}

int closesocket(SOCKET s) {
  ForgetSocket(s);
  if (::close(s) < 0) return FailErrno();
  return 0;
}

int ioctlsocket(SOCKET s, long command, u_long* argument) {
  if (command != FIONBIO || !argument) return Fail(WSAEINVAL);
  int fl = fcntl(s, F_GETFL);
  if (fl < 0) return FailErrno();
  int want = *argument ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK);
  if (want != fl && fcntl(s, F_SETFL, want) < 0) return FailErrno();
  return 0;
}

int select(int nfds, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet, const timeval* timeout) {
  timeval copy{};
  timeval* t = nullptr;
  if (timeout) {
    copy = *timeout;
    t = &copy;
  }
  int r = ::select(nfds, readSet, writeSet, exceptSet, t);
  return r < 0 ? FailErrno() : r;
}

hostent* gethostbyname(const char* name) {
  if (!name) {
    Fail(WSAEFAULT);
    return nullptr;
  }
  hostent* result = nullptr;
  int herr = 0;
  int rc = ::gethostbyname_r(name, &t_host.entry, t_host.buffer, sizeof(t_host.buffer), &result, &herr);
  if (rc != 0 || !result) {
    Fail(rc == ERANGE ? WSAENOBUFS : HostError(herr));
    return nullptr;
  }
  return result;
}

hostent* gethostbyaddr(const char* address, int length, int type) {
  if (!address) {
    Fail(WSAEFAULT);
    return nullptr;
  }
  if (type != AF_INET || length != 4) {
    Fail(WSAEAFNOSUPPORT);
    return nullptr;
  }
  hostent* result = nullptr;
  int herr = 0;
  int rc = ::gethostbyaddr_r(address, (socklen_t)length, type, &t_host.entry, t_host.buffer,
                             sizeof(t_host.buffer), &result, &herr);
  if (rc != 0 || !result) {
    Fail(rc == ERANGE ? WSAENOBUFS : HostError(herr));
    return nullptr;
  }
  return result;
}

unsigned long inet_addr(const char* text) {
  if (!text) return INADDR_NONE;
  return (unsigned long)::inet_addr(text);
}

}  // namespace ws
}  // namespace kv
