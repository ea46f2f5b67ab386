#include "NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "FileSys.h"
#include "RuntimeFolder.h"
#include "WinError.h"

namespace {

struct MutexHandle {
  int fd;
};

// A file name for the mutex name: "/" and control bytes are replaced.
std::string FileNameFor(const char* name) {
  std::string utf8 = kv::OsPath(name);
  std::string out;
  for (char c : utf8) out += (c == '/' || (unsigned char)c < 0x20) ? '_' : c;
  return out + ".mutex";
}

}  // namespace

HANDLE CreateMutex(void* /*securityAttributes*/, BOOL /*initialOwner*/, const char* name) {
  if (!name || !*name) {
    // An unnamed mutex is never shared: nothing to lock.
    SetLastError(ERROR_SUCCESS);
    return new MutexHandle{-1};
  }
  std::string folder = kv::RuntimeFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::string path = folder + "/" + FileNameFor(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    kv::FailWithErrno();
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int e = errno;
    close(fd);
    if (e != EWOULDBLOCK) {
      kv::FailWithErrno(e);
      return nullptr;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return new MutexHandle{-1};
  }
  SetLastError(ERROR_SUCCESS);
  return new MutexHandle{fd};
}

BOOL CloseHandle(HANDLE handle) {
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  MutexHandle* m = static_cast<MutexHandle*>(handle);
  if (m->fd >= 0) close(m->fd);
  delete m;
  return TRUE;
}
