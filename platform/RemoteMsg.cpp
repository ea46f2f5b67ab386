#include "RemoteMsg.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "RuntimeFolder.h"
#include "WinMsg.h"

namespace kv {
namespace {

const char kMagic[4] = {'K', 'V', 'M', '1'};

struct Record {
  char magic[4];
  uint32_t handle;
  uint32_t msg;
  uint32_t reserved;
  int64_t wParam;
  int64_t lParam;
};
static_assert(sizeof(Record) == 32, "fixed record");

struct Listener {
  HWND hwnd;
  std::string path;
};

std::map<int, Listener>& Listeners() {
  static std::map<int, Listener> m;
  return m;
}

bool Exchanged(UINT msg) { return msg == UM_ACTIVATE_MAIN || msg == WM_CLOSE; }

bool FillAddress(const std::string& path, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof *addr);
  addr->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof addr->sun_path) return false;
  std::memcpy(addr->sun_path, path.c_str(), path.size());
  return true;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

// Reads one record from an accepted connection, waiting a little for it.
bool ReadRecord(int conn, Record* r) {
  pollfd p{conn, POLLIN, 0};
  if (poll(&p, 1, 200) <= 0) return false;
  ssize_t n = recv(conn, r, sizeof *r, 0);
  return n == (ssize_t)sizeof *r && std::memcmp(r->magic, kMagic, sizeof kMagic) == 0;
}

}  // namespace

std::string MessageSocketPath(HWND hwnd) {
  std::string folder = RuntimeFolder();
  if (folder.empty()) return std::string();
  return folder + "/msg-" + std::to_string((unsigned long)getuid()) + "-" + std::to_string(HandleToLong(hwnd)) +
         ".sock";
}

int ListenForRemoteMessages(HWND hwnd) {
  std::string path = MessageSocketPath(hwnd);
  sockaddr_un addr;
  if (!hwnd || !FillAddress(path, &addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  unlink(path.c_str());  // a socket left by a run that died
  if (bind(fd, (sockaddr*)&addr, sizeof addr) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  Listeners()[fd] = Listener{hwnd, path};
  return fd;
}

int HandleRemoteMessages(int fd) {
  auto it = Listeners().find(fd);
  if (it == Listeners().end()) return 0;
  HWND hwnd = it->second.hwnd;
  int posted = 0;
  for (;;) {
    int conn = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EINTR) continue;
      break;  // EAGAIN: nothing more waits
    }
    Record r;
    if (SameUser(conn) && ReadRecord(conn, &r) && r.handle == (uint32_t)HandleToLong(hwnd) && Exchanged(r.msg)) {
      if (PostMessage(hwnd, r.msg, (WPARAM)r.wParam, (LPARAM)r.lParam)) ++posted;
    }
    close(conn);
  }
  return posted;
}

void StopListeningForRemoteMessages(int fd) {
  auto it = Listeners().find(fd);
  if (it == Listeners().end()) return;
  unlink(it->second.path.c_str());
  Listeners().erase(it);
  close(fd);
}

BOOL PostRemoteMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd || !Exchanged(msg)) return FALSE;
  sockaddr_un addr;
  if (!FillAddress(MessageSocketPath(hwnd), &addr)) return FALSE;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return FALSE;
  BOOL ok = FALSE;
  if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0 && SameUser(fd)) {
    Record r{};
    std::memcpy(r.magic, kMagic, sizeof kMagic);
    r.handle = (uint32_t)HandleToLong(hwnd);
    r.msg = msg;
    r.wParam = (int64_t)wParam;
    r.lParam = (int64_t)lParam;
    ok = send(fd, &r, sizeof r, MSG_NOSIGNAL) == (ssize_t)sizeof r ? TRUE : FALSE;
  }
  close(fd);
  return ok;
}

void InstallRemotePoster() { SetRemotePoster(PostRemoteMessage); }

}  // namespace kv
