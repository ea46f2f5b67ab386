// A binary file on a CP932 path, with the open modes and share modes of the
// class library the programs were designed against.
//  - Access: modeRead, modeWrite, modeReadWrite. modeCreate makes the file
//    (and empties it unless modeNoTruncate is given); without it the file must
//    exist. Files are always opened close-on-exec.
//  - Sharing is kept between processes and between objects with an advisory
//    lock (flock) held while the file is open: shareExclusive, shareCompat and
//    shareDenyRead take it exclusively; shareDenyWrite takes it shared for a
//    reader and exclusively for a writer; shareDenyNone takes none. A refused
//    open fails with CFileException::sharingViolation.
//  - Errors throw CFileException by value, except Open, which reports them
//    through its result and optional exception record.
#pragma once
#include "CFileException.h"
#include "CString.h"
#include "WinTypes.h"

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  // Opens the file or throws CFileException.
  CFile(const char* fileName, UINT openFlags);
  virtual ~CFile();
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE on failure; the cause then goes into *error when given.
  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
  // Closes the file; throws when pending data cannot be written.
  virtual void Close();
  // Closes the file and ignores every error.
  virtual void Abort();

  virtual UINT Read(void* buffer, UINT count);
  virtual void Write(const void* buffer, UINT count);
  virtual void Flush();
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG length);

  // For a file opened with shareDenyNone and held open by several writers
  // that each write a record at a time: takes the exclusive share lock (the
  // one shareExclusive holds while open) without waiting, FALSE when another
  // holds a lock on the file; UnlockShare gives it back.
  BOOL TryLockShare();
  void UnlockShare();

  CString GetFilePath() const { return m_strFileName; }
  // The name without its folder.
  CString GetFileName() const;
  bool IsOpen() const { return m_fd >= 0; }
  int GetHandle() const { return m_fd; }

  // Delete and rename, throwing CFileException on failure. Rename never
  // replaces an existing file.
  static void Remove(const char* fileName);
  static void Rename(const char* oldName, const char* newName);

 protected:
  // Opens the descriptor with its lock; returns 0 or the errno value.
  int OpenDescriptor(const char* fileName, UINT openFlags);
  [[noreturn]] void ThrowErrno(int err) const;
  void CloseDescriptor();

  int m_fd = -1;
  UINT m_openFlags = 0;
  CString m_strFileName;
};
