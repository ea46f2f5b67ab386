// The user's special folders that the shortcuts of the main program live in,
// in their desktop form: the Start menu is the user's applications folder
// ($XDG_DATA_HOME/applications, by default ~/.local/share/applications) and
// the Startup folder is the autostart folder ($XDG_CONFIG_HOME/autostart, by
// default ~/.config/autostart). A shortcut is a ".desktop" file there.
#pragma once
#include "CString.h"
#include "WinTypes.h"

enum : int { CSIDL_STARTMENU = 0x000B, CSIDL_STARTUP = 0x0007 };

// TRUE and the folder (CP932, without trailing "/") when the user has one.
BOOL GetSpecialFolderPath(HWND owner, int folder, CString& path);

// The shortcut files that the menu's check marks reflect.
extern const char kStartMenuSubFolder[];  // "Kumovar"
extern const char kMainShortcutName[];    // "Kumovar.desktop"
extern const char kSchedulerShortcutName[];  // "KV スケジューラ.desktop"
