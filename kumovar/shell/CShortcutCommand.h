// The menu commands that put a shortcut of the main program into the Start
// menu or the Startup folder, or one of the resident scheduler into the
// Startup folder, and take it away again: each click toggles the shortcut
// and the item's check mark and tells the user what happened.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CMenu;
class CWnd;

class CShortcutCommand {
 public:
  struct Entry {
    UINT menuId;
    int folder;             // CSIDL_STARTMENU or CSIDL_STARTUP
    const char* subFolder;  // made below the folder first; nullptr: none
    const char* linkName;
    const char* program;    // file in the program folder that the link starts
    const char* created;
    const char* removed;
  };
  // The entry of menu item `menuId`, nullptr for none.
  static const Entry* Find(UINT menuId);
  // The link file of `entry` (CP932); FALSE when the user has no such folder.
  static BOOL LinkPath(const Entry& entry, CString& folder, CString& link);
  // Runs the command of `menuId` for the main window `owner`, whose menu
  // carries the check mark; `programFolder` ends in "/".
  static void Run(CWnd& owner, UINT menuId, const CString& programFolder);

  static const char kCreateFailed[];
  static const char kRemoveFailed[];
};
