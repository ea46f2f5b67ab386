// The thread's last error in Win32 numbers, set by the file, folder, profile
// and mutex functions of this layer (sockets keep their own, in Winsock
// numbers). errno values of the system calls are translated on the way.
#pragma once
#include "WinTypes.h"

enum : DWORD {
  ERROR_SUCCESS = 0,
  ERROR_INVALID_FUNCTION = 1,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_NOT_SAME_DEVICE = 17,
  ERROR_NO_MORE_FILES = 18,
  ERROR_WRITE_PROTECT = 19,
  ERROR_GEN_FAILURE = 31,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_LOCK_VIOLATION = 33,
  ERROR_HANDLE_EOF = 38,
  ERROR_FILE_EXISTS = 80,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_DISK_FULL = 112,
  ERROR_INSUFFICIENT_BUFFER = 122,
  ERROR_INVALID_NAME = 123,
  ERROR_DIR_NOT_EMPTY = 145,
  ERROR_BUSY = 170,
  ERROR_ALREADY_EXISTS = 183,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_DIRECTORY = 267,
};

DWORD GetLastError();
void SetLastError(DWORD error);

namespace kv {

// Win32 number for an errno value of a file or folder call.
DWORD Win32ErrorFromErrno(int err);
// Sets the last error from errno (or the given value) and returns FALSE, so a
// failing call can end with `return kv::FailWithErrno();`.
BOOL FailWithErrno(int err = -1);

}  // namespace kv
