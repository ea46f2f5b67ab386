// Shortcuts of the desktop: a ".desktop" entry (freedesktop.org desktop
// entry) stands where a shell link stood. The entry starts the target with
// its arguments; the target and every argument are quoted by the desktop
// entry rules, so a program folder holding blanks, quotes, "$", "%" or
// backslashes still names exactly that file and no shell ever sees the text.
#pragma once
#include <string>

#include "CString.h"
#include "WinTypes.h"


// One argument of an Exec line (UTF-8 in, UTF-8 out): quoted when it holds a
// reserved character (or is empty), with '"', '`', '$' and '\' escaped
// inside the quotes, and every '%' doubled (field codes start with '%').
std::string QuoteExecArgument(const std::string& utf8);

// A value of type string of a key file: backslash, line breaks and tabs
// escaped, so a value is always one line.
std::string EscapeDesktopValue(const std::string& utf8);

// The text of the entry (UTF-8). `name` is the shown name; `description`
// becomes the comment; `arguments` are split at blanks into words (the
// callers pass fixed switches such as "/s"); an empty working folder or icon
// path leaves its key out.
std::string BuildDesktopEntry(const CString& name, const CString& target, const CString& description,
                              const CString& arguments, const CString& workingFolder, const CString& iconPath);

// Writes the entry `linkPath` (CP932 paths and texts) atomically, so a
// reader never sees half an entry. The shown name is the link's file name
// without ".desktop". TRUE when the file was written; the icon index and
// the show command have no desktop form and are accepted as they are.
BOOL CreateShortcut(const CString& linkPath, const CString& target, const CString& description,
                    const CString& arguments, const CString& workingFolder, const CString& iconPath, int iconIndex,
                    int showCommand);

// Makes `path` and every missing folder above it; TRUE when it is a folder then.
BOOL CreateFolderPath(const CString& path);
