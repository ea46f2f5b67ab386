#include "CIFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Clock.h"
#include "Encoding.h"

namespace {

std::string SystemPath(const char* path) { return kv::Cp932ToUtf8(path ? path : ""); }

}  // namespace

CIFile::CIFile() : m_fd(-1) {}

CIFile::~CIFile() { Close(); }

int CIFile::Open(const char* path, int mode) {
  Close();
  if (!path || !*path) return 0;
  int flags = O_CLOEXEC;
  int lock = LOCK_EX;
  switch (mode) {
    case modeAppendWrite: flags |= O_WRONLY | O_CREAT; break;
    case modeRewrite: flags |= O_WRONLY | O_CREAT; break;
    case modeRead: flags |= O_RDONLY; lock = LOCK_SH; break;
    default: return 0;
  }
  std::string sys = SystemPath(path);
  int fd;
  do {
    fd = ::open(sys.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || flock(fd, lock | LOCK_NB) != 0) {
    ::close(fd);
    return 0;
  }
  // Emptied only once the file is ours, so a holder's content is never cut.
  if (mode == modeRewrite && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return 0;
  }
  m_fd = fd;
  return 1;
}

void CIFile::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);  // releases the lock
    m_fd = -1;
  }
}

long CIFile::Read(void* buffer, long length) {
  if (m_fd < 0 || length < 0) return -1;
  long done = 0;
  while (done < length) {
    ssize_t n = ::read(m_fd, (char*)buffer + done, (size_t)(length - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

int CIFile::Write(const void* buffer, long length) {
  if (m_fd < 0 || length < 0) return 0;
  long done = 0;
  while (done < length) {
    ssize_t n = ::write(m_fd, (const char*)buffer + done, (size_t)(length - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    done += n;
  }
  return 1;
}

long CIFile::SeekToEnd() { return m_fd < 0 ? -1 : (long)lseek(m_fd, 0, SEEK_END); }

long CIFile::Seek(long position) { return m_fd < 0 ? -1 : (long)lseek(m_fd, position, SEEK_SET); }

long CIFile::GetPosition() const { return m_fd < 0 ? -1 : (long)lseek(m_fd, 0, SEEK_CUR); }

long CIFile::GetLength() const {
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return -1;
  return (long)st.st_size;
}

long CIFile::FileSize(const char* path) {
  struct stat st;
  if (!path || stat(SystemPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return (long)st.st_size;
}

bool CIFile::Exists(const char* path) {
  struct stat st;
  return path && *path && stat(SystemPath(path).c_str(), &st) == 0;
}

int CIFile::Remove(const char* path) {
  if (!path) return 0;
  return ::unlink(SystemPath(path).c_str()) == 0 ? 1 : 0;
}

int OpenFileWithRetry(CIFile& file, const char* path, int mode) {
  kv::IClock& clock = kv::Clock();
  time_t first = clock.Now();
  for (;;) {
    if (file.Open(path, mode)) return 1;
    if (clock.Now() - first >= 10) return 0;
    // A millisecond between attempts keeps the wait from burning a processor.
    clock.SleepMs(1);
  }
}
