// Named mutexes for single-instance programs. A mutex is a lock file in the
// user's runtime folder held with flock for as long as its handle is open; the
// file is opened close-on-exec, so a program started by the holder does not
// inherit it, and the kernel frees it when the holder dies, however it ends.
// As on Windows, a second CreateMutex of a held name (in any process of the
// user, this one included) gives a handle and GetLastError() ==
// ERROR_ALREADY_EXISTS.
#pragma once
#include "WinTypes.h"

// A handle, or nullptr (and the last error) when no lock file can be made.
// securityAttributes and initialOwner are ignored.
HANDLE CreateMutex(void* securityAttributes, BOOL initialOwner, const char* name);
// Closes a handle of CreateMutex (a held mutex is freed).
BOOL CloseHandle(HANDLE handle);
