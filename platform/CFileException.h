// The exception the file classes throw (by value: catch CFileException&).
// It carries the cause, the system's error number and the file name, and
// gives a Japanese message for the user.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CFileException {
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
  };

  explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

  // The message, e.g. "ファイル a.txt が見つかりません。", cut to maxLen - 1 bytes
  // on a character boundary. FALSE when there is no error to describe.
  BOOL GetErrorMessage(char* buffer, UINT maxLen, UINT* helpContext = nullptr) const;
  CString GetErrorMessage() const;

  // The cause for an errno value of a system call.
  static int ErrnoToCause(int err);
  // Throws the exception for an errno value (m_lOsError gets its Win32 number).
  [[noreturn]] static void ThrowErrno(int err, const char* fileName = nullptr);

  int m_cause;
  LONG m_lOsError;  // Win32 error number (WinError.h), -1 when unknown
  CString m_strFileName;
};
