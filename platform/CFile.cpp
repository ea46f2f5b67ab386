#include "CFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileSys.h"

namespace {

// The lock that a share mode takes (LOCK_SH, LOCK_EX or 0 for none).
int LockFor(UINT flags) {
  UINT share = flags & 0x70;
  bool writes = (flags & 0x03) != CFile::modeRead;
  switch (share) {
    case CFile::shareDenyNone: return 0;
    case CFile::shareDenyWrite: return writes ? LOCK_EX : LOCK_SH;
    default: return LOCK_EX;  // exclusive, deny read, and compatibility mode
  }
}

// ENOENT on a path whose folder is missing is a bad path, as on Windows.
int RefineMissing(int err, const std::string& osPath) {
  if (err != ENOENT) return err;
  struct stat st;
  std::string parent = kv::OsParent(osPath);
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ENOTDIR;
  return err;
}

}  // namespace

CFile::CFile(const char* fileName, UINT openFlags) {
  CFileException e;
  if (!Open(fileName, openFlags, &e)) throw e;
}

CFile::~CFile() { CloseDescriptor(); }

int CFile::OpenDescriptor(const char* fileName, UINT openFlags) {
  CloseDescriptor();
  m_strFileName = fileName ? fileName : "";
  m_openFlags = openFlags;
  std::string os = kv::OsPath(m_strFileName);
  int flags = O_CLOEXEC;
  switch (openFlags & 0x03) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (openFlags & modeCreate) {
    if (!kv::CheckCreatedName(m_strFileName)) return ENOTDIR;
    flags |= O_CREAT;
  }
  int fd = open(os.c_str(), flags, 0666);
  if (fd < 0) return RefineMissing(errno, os);
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return EACCES;
  }
  if (int lock = LockFor(openFlags)) {
    if (flock(fd, lock | LOCK_NB) != 0) {
      int e = errno;
      close(fd);
      return e == EWOULDBLOCK ? EWOULDBLOCK : e;
    }
  }
  // Emptied only once the lock is held, so a file that another holder may
  // not see changed keeps its content when the open is refused.
  if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && (flags & (O_WRONLY | O_RDWR))) {
    if (ftruncate(fd, 0) != 0) {
      int e = errno;
      close(fd);
      return e;
    }
  }
  m_fd = fd;
  return 0;
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  int err = OpenDescriptor(fileName, openFlags);
  if (err == 0) return TRUE;
  if (error) {
    error->m_cause = CFileException::ErrnoToCause(err);
    error->m_lOsError = (LONG)kv::Win32ErrorFromErrno(err);
    error->m_strFileName = m_strFileName;
  }
  return FALSE;
}

void CFile::CloseDescriptor() {
  if (m_fd >= 0) {
    close(m_fd);  // releases the share lock
    m_fd = -1;
  }
}

void CFile::ThrowErrno(int err) const { CFileException::ThrowErrno(err, m_strFileName); }

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  m_fd = -1;
  if (close(fd) != 0 && errno != EINTR) ThrowErrno(errno);
}

void CFile::Abort() { CloseDescriptor(); }

UINT CFile::Read(void* buffer, UINT count) {
  if (m_fd < 0) ThrowErrno(EBADF);
  size_t done = 0;
  char* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t r = read(m_fd, p + done, count - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (r == 0) break;
    done += (size_t)r;
  }
  return (UINT)done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (m_fd < 0) ThrowErrno(EBADF);
  const char* p = static_cast<const char*>(buffer);
  size_t left = count;
  while (left > 0) {
    ssize_t w = write(m_fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno == EBADF ? EACCES : errno);
    }
    p += w;
    left -= (size_t)w;
  }
}

void CFile::Flush() {
  if (m_fd < 0) ThrowErrno(EBADF);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (m_fd < 0) ThrowErrno(EBADF);
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t r = lseek(m_fd, (off_t)offset, whence);
  if (r < 0) ThrowErrno(errno == EINVAL ? ESPIPE : errno);
  return (ULONGLONG)r;
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) ThrowErrno(EBADF);
  off_t r = lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) ThrowErrno(errno);
  return (ULONGLONG)r;
}

ULONGLONG CFile::GetLength() const {
  if (m_fd < 0) ThrowErrno(EBADF);
  struct stat st;
  if (fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return (ULONGLONG)st.st_size;
}

void CFile::SetLength(ULONGLONG length) {
  if (m_fd < 0) ThrowErrno(EBADF);
  if (ftruncate(m_fd, (off_t)length) != 0) ThrowErrno(errno);
}

BOOL CFile::TryLockShare() { return m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0; }

void CFile::UnlockShare() {
  if (m_fd >= 0) flock(m_fd, LOCK_UN);
}

CString CFile::GetFileName() const {
  int slash = m_strFileName.ReverseFind('/');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Remove(const char* fileName) {
  if (!DeleteFile(fileName)) {
    DWORD e = GetLastError();
    int cause = e == ERROR_FILE_NOT_FOUND ? CFileException::fileNotFound
                : e == ERROR_PATH_NOT_FOUND ? CFileException::badPath
                : e == ERROR_ACCESS_DENIED ? CFileException::accessDenied
                                           : CFileException::genericException;
    throw CFileException(cause, (LONG)e, fileName);
  }
}

void CFile::Rename(const char* oldName, const char* newName) {
  if (!MoveFile(oldName, newName)) {
    DWORD e = GetLastError();
    int cause = e == ERROR_FILE_NOT_FOUND ? CFileException::fileNotFound
                : e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME ? CFileException::badPath
                : e == ERROR_ALREADY_EXISTS || e == ERROR_ACCESS_DENIED ? CFileException::accessDenied
                                                                        : CFileException::genericException;
    throw CFileException(cause, (LONG)e, oldName);
  }
}
