// The notification-area icon (tray icon) of a program whose only visible
// part it is. Shell_NotifyIcon keeps the icons of the process by window and
// icon id with the Windows rules (adding an id twice, or changing or
// deleting an id never added, fails) and hands each change to the tray host:
// the desktop's system tray in a program, a recording fake in tests. A click
// on an icon reaches its window as the icon's callback message, posted with
// wParam = icon id and lParam = the mouse message (WM_LBUTTONDOWN, ...).
#pragma once
#include <vector>

#include "AfxMsg.h"
#include "CString.h"

enum : DWORD { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
enum : UINT { NIF_MESSAGE = 0x1, NIF_ICON = 0x2, NIF_TIP = 0x4 };
enum : UINT {
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
};

// The record of one icon, in the form with a 64-byte tip (88 bytes on the
// 32-bit system it comes from).
struct NOTIFYICONDATA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  char szTip[64];  // CP932, NUL-terminated
};

// Adds, changes or deletes the icon (hWnd, uID) of the record; only the
// fields named by uFlags are taken. FALSE when the rules above refuse it.
BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data);

namespace kv::afx {

// One icon as a host shows it: the fields in force after a change.
struct TrayIconState {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;  // 0: the window is not told of clicks
  HICON icon = nullptr;
  CString tip;
};

// What shows the icons.
class ITrayHost {
 public:
  virtual ~ITrayHost() = default;
  virtual void Show(const TrayIconState& icon) = 0;
  virtual void Update(const TrayIconState& icon) = 0;
  virtual void Remove(const TrayIconState& icon) = 0;
};

// Installs the host (not owned; nullptr: the system tray); returns the
// previous one. Icons already shown stay with the host that showed them.
ITrayHost* SetTrayHost(ITrayHost* host);
ITrayHost& GetTrayHost();

// The icons of the process now, in the order they were added.
std::vector<TrayIconState> TrayIcons();

// A mouse action on icon (hwnd, id): its window gets the callback message
// (posted), when the icon has one. FALSE when there is no such icon.
BOOL NotifyTrayMouse(HWND hwnd, UINT id, UINT mouseMessage);

// Installs a tray host for the life of a scope.
class ScopedTrayHost {
 public:
  explicit ScopedTrayHost(ITrayHost* host) : m_previous(SetTrayHost(host)) {}
  ~ScopedTrayHost() { SetTrayHost(m_previous); }
  ScopedTrayHost(const ScopedTrayHost&) = delete;
  ScopedTrayHost& operator=(const ScopedTrayHost&) = delete;

 private:
  ITrayHost* m_previous;
};

}  // namespace kv::afx
