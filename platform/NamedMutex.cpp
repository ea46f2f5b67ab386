#include "NamedMutex.h"

#include <fcntl.h>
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

// The lock file of a name, or "" (and the last error) without a usable
// runtime folder.
std::string LockFileFor(const char* name) {
  std::string folder = kv::RuntimeFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return std::string();
  }
  return folder + "/" + FileNameFor(name);
}

// The whole file, as a write lock of its open file description. Such a lock
// conflicts with every other open of the file, in this process too, and can
// be tested without being taken (F_OFD_GETLK), which flock cannot.
struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  return lock;
}

}  // namespace

HANDLE CreateMutex(void* /*securityAttributes*/, BOOL /*initialOwner*/, const char* name) {
  if (!name || !*name) {
    // An unnamed mutex is never shared: nothing to lock.
    SetLastError(ERROR_SUCCESS);
    return new MutexHandle{-1};
  }
  std::string path = LockFileFor(name);
  if (path.empty()) return nullptr;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    kv::FailWithErrno();
    return nullptr;
  }
  struct flock lock = WholeFile(F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    int e = errno;
    close(fd);
    if (e != EAGAIN && e != EACCES) {
      kv::FailWithErrno(e);
      return nullptr;
    }
    SetLastError(ERROR_ALREADY_EXISTS);
    return new MutexHandle{-1};
  }
  SetLastError(ERROR_SUCCESS);
  return new MutexHandle{fd};
}

HANDLE OpenMutex(DWORD /*desiredAccess*/, BOOL /*inheritHandle*/, const char* name) {
  if (!name || !*name) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  std::string path = LockFileFor(name);
  if (path.empty()) return nullptr;
  // No lock file: nobody has ever held the name.
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) {
      SetLastError(ERROR_FILE_NOT_FOUND);
    } else {
      kv::FailWithErrno();
    }
    return nullptr;
  }
  struct flock lock = WholeFile(F_WRLCK);
  int rc = fcntl(fd, F_OFD_GETLK, &lock);
  int e = errno;
  close(fd);
  if (rc != 0) {
    kv::FailWithErrno(e);
    return nullptr;
  }
  if (lock.l_type == F_UNLCK) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return new MutexHandle{-1};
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
