// Named mutexes for single-instance programs. A mutex is a lock file in the
// user's runtime folder with a write lock on its open file description
// (fcntl F_OFD_SETLK) held for as long as its handle is open; the file is
// opened close-on-exec, so a program started by the holder does not inherit
// it, and the kernel frees it when the holder dies, however it ends.
// As on Windows, a second CreateMutex of a held name (in any process of the
// user, this one included) gives a handle and GetLastError() ==
// ERROR_ALREADY_EXISTS.
#pragma once
#include "WinTypes.h"

enum : DWORD { SYNCHRONIZE = 0x00100000 };

// A handle, or nullptr (and the last error) when no lock file can be made.
// securityAttributes and initialOwner are ignored.
HANDLE CreateMutex(void* securityAttributes, BOOL initialOwner, const char* name);
// A handle when a mutex of this name is held now (by any process of the user,
// this one included), else nullptr with ERROR_FILE_NOT_FOUND. It only looks:
// the lock is never taken, not even for a moment, so a program that starts
// at the same time never finds its name held because of the look. The handle
// holds nothing; close it with CloseHandle. desiredAccess and inheritHandle
// are ignored.
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, const char* name);
// Closes a handle of CreateMutex or OpenMutex (a held mutex is freed).
BOOL CloseHandle(HANDLE handle);
