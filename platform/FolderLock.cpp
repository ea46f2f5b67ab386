#include "FolderLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "FileSys.h"

namespace kv {
namespace {

int OpenFolder(const char* folder) {
  return ::open(OsPath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int Operation(FolderLock::Mode mode) { return mode == FolderLock::kExclusive ? LOCK_EX : LOCK_SH; }

}  // namespace

FolderLock::FolderLock(const char* folder, Mode mode) {
  int fd = OpenFolder(folder);
  if (fd < 0) return;
  while (flock(fd, Operation(mode)) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return;
    }
  }
  m_fd = fd;
}

FolderLock::~FolderLock() {
  if (m_fd >= 0) ::close(m_fd);  // releases the lock
}

bool FolderLock::Available(const char* folder, Mode mode) {
  int fd = OpenFolder(folder);
  if (fd < 0) return false;
  bool free = flock(fd, Operation(mode) | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace kv
