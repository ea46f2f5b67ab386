// Profile strings (INI files) with the Windows behaviour the programs rely on.
//  - A missing file, section or key gives the default (trailing blanks of the
//    default are dropped, as Windows does).
//  - Section and key names match with ASCII letters compared without case
//    (never the trail byte of a double-byte character); the first matching
//    section and key count.
//  - Blanks around names and values are ignored; a value enclosed in a pair of
//    matching quotes is read without them.
//  - Values are cut to the caller's buffer (size - 1 bytes and a NUL).
//  - A write replaces the key's line in place, appends a new key after the
//    last key of its section, and appends a new section at the end of the
//    file; every other byte of the file stays as it was. Files are CP932 with
//    CR LF; a line may also end in LF or in CR alone (a file from an old
//    editor), as Windows reads it. New lines are written with CR LF.
//  - Several processes may write one file at once: a write takes an exclusive
//    lock (a hidden lock file beside the INI file), reads the file afresh,
//    changes the one key and replaces the file atomically (temporary file and
//    rename). No writer loses another's key, and a reader sees either the
//    old or the new file, never a part of one.
//  - Paths are CP932.
#pragma once
#include "WinTypes.h"

// Copies the value (or default) into buffer; returns the number of bytes
// copied without the NUL. With section nullptr it lists the section names,
// with key nullptr the keys of the section, each ended by a NUL and the list
// by a second NUL.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName);
// The value read as a decimal number (an optional sign and leading digits,
// "0x" for hexadecimal; other text reads as 0); the default when the key is
// missing or its value empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);
// Writes one key. value nullptr deletes the key, key nullptr the section.
// A section, key or value holding CR or LF (or a key holding "=", a section
// holding "]") is refused with ERROR_INVALID_PARAMETER: it would change other
// lines of the file.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

namespace kv {

// While one lives on a thread, the reads of that thread take each INI file
// from one copy, read at its first read in the scope, instead of reading the
// whole file again for every key; a write through WritePrivateProfileString
// on that thread puts what it wrote into the copy. For a burst of reads, such
// as the main window and its pages loading their settings at start: they
// then see one version of the file, as though they had all read it at once.
// Scopes nest; the copies go with the outermost one.
class ProfileReadScope {
 public:
  ProfileReadScope();
  ~ProfileReadScope();
  ProfileReadScope(const ProfileReadScope&) = delete;
  ProfileReadScope& operator=(const ProfileReadScope&) = delete;
};

}  // namespace kv
