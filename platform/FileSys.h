// Files and folders with the Win32 behaviour the programs rely on.
// Every path is CP932 (the program's text); it becomes UTF-8 at the system
// call, and names read from the system come back as CP932. The separator is
// "/". Failures set GetLastError() (WinError.h).
//  - CopyFile writes a temporary file beside the target and renames it over
//    the target: a file that another process has open or mapped keeps its old
//    content, and a half-written copy never carries the target's name. The
//    copy keeps the source's mode bits (an executable stays executable) and
//    its modification time.
//  - MoveFile never replaces an existing target.
//  - Names Windows cannot hold (<>:"/\|?* and control characters, CON, PRN,
//    AUX, NUL, COM1-9, LPT1-9) are refused wherever a name is created.
//  - Folder listings come back in a stable order: "." and "..", then the
//    names in byte order of their CP932 text.
#pragma once
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "CString.h"
#include "WinError.h"
#include "WinTypes.h"

enum : DWORD {
  FILE_ATTRIBUTE_READONLY = 0x01,
  FILE_ATTRIBUTE_HIDDEN = 0x02,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_ARCHIVE = 0x20,
  FILE_ATTRIBUTE_NORMAL = 0x80,
  INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF,
};

// Copies src over dst (see above). With failIfExists an existing dst is left
// alone and the call fails with ERROR_FILE_EXISTS.
BOOL CopyFile(const char* src, const char* dst, BOOL failIfExists);
// Renames a file or folder; fails with ERROR_ALREADY_EXISTS when dst exists.
// Across file systems a file is copied and the source deleted.
BOOL MoveFile(const char* src, const char* dst);
// Deletes a file (not a folder).
BOOL DeleteFile(const char* path);
// Makes one folder; ERROR_ALREADY_EXISTS when it is there already.
BOOL CreateDirectory(const char* path, void* securityAttributes);
// Removes an empty folder; ERROR_DIR_NOT_EMPTY otherwise.
BOOL RemoveDirectory(const char* path);
// FILE_ATTRIBUTE_* of a path, or INVALID_FILE_ATTRIBUTES when it is missing.
DWORD GetFileAttributes(const char* path);

// The C run-time's folder enumeration. The pattern's last element may hold
// "*" and "?" (ASCII letters match without case; "*.*" matches every name,
// also names without a dot). "." and ".." are listed first, as on Windows.
// Symbolic links are reported as what they are (a link, not its target), so a
// tree walk never leaves the folder it deletes.
enum : unsigned {
  _A_NORMAL = 0x00,
  _A_RDONLY = 0x01,
  _A_HIDDEN = 0x02,
  _A_SYSTEM = 0x04,
  _A_SUBDIR = 0x10,
  _A_ARCH = 0x20,
};
struct _finddata_t {
  unsigned attrib;
  time_t time_create;
  time_t time_access;
  time_t time_write;
  unsigned long size;
  char name[260];
};
// Returns a search handle, or -1 (errno ENOENT) when nothing matches or the
// folder cannot be read.
intptr_t _findfirst(const char* pattern, _finddata_t* data);
// 0 and the next entry, or -1 (errno ENOENT) at the end.
int _findnext(intptr_t handle, _finddata_t* data);
int _findclose(intptr_t handle);

namespace kv {

// A CP932 path as the UTF-8 path of the system calls.
std::string OsPath(const char* cp932);
// A name from the system (UTF-8) as CP932.
CString FromOsName(const std::string& utf8);

// True when a file or folder of this name (one path element, CP932) can exist
// on Windows.
bool IsValidWindowsName(const char* name);
// True when the last element of the path is a valid name (see above); sets
// ERROR_INVALID_NAME otherwise.
bool CheckCreatedName(const char* path);

bool PathExists(const char* path);
// A path that exists and is not a folder.
bool FileExists(const char* path);
bool FolderExists(const char* path);
// Size in bytes; -1 when the file is missing.
long long GetFileSize(const char* path);

struct FolderEntry {
  CString name;        // CP932, without folder
  bool isFolder = false;
  bool isLink = false;  // a symbolic link (isFolder is then false)
  unsigned long long size = 0;
  time_t writeTime = 0;
  unsigned mode = 0;    // permission bits
};
// Entries of a folder without "." and "..", in byte order of their CP932
// names. False (and the last error) when the folder cannot be read.
bool ListFolder(const char* folder, std::vector<FolderEntry>* entries);

// fopen on a CP932 path (binary as on Linux; the mode's "b" and "t" are
// accepted and ignored). Opened close-on-exec.
FILE* FOpen(const char* path, const char* mode);

// Writes `data` to path atomically: a temporary file beside it, flushed to
// disk, then renamed over it. `mode` gives the permission bits of a new file;
// an existing file keeps its own.
bool WriteFileAtomic(const char* path, const std::string& data, unsigned mode = 0666);
// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::string* data);

// Parent folder of a path in UTF-8 form ("." when it has no "/").
std::string OsParent(const std::string& osPath);

}  // namespace kv
