// Popup (context) menus. TrackPopupMenu opens a menu at a screen position
// and waits for the user's choice, so it passes the modal gate: a test's
// hook receives a request of kind PopupMenu whose detail is the
// PopupMenuRequest below and answers with the chosen command id in
// `result` (0: the menu was dismissed). An id that is not an enabled command
// of the menu counts as dismissed.
#pragma once
#include "AfxMsg.h"

class CMenu;
class CWnd;

enum : UINT {
  TPM_LEFTBUTTON = 0x0000,
  TPM_RIGHTBUTTON = 0x0002,
  TPM_LEFTALIGN = 0x0000,
  TPM_CENTERALIGN = 0x0004,
  TPM_RIGHTALIGN = 0x0008,
  TPM_NONOTIFY = 0x0080,
  TPM_RETURNCMD = 0x0100,
};

namespace kv::afx {
struct PopupMenuRequest {
  CMenu* menu;
  int x, y;  // screen position
  UINT flags;
};
}  // namespace kv::afx

// Opens `menu` at (x, y). The chosen command goes to `owner` as WM_COMMAND
// (id, 0) after the menu has closed; with TPM_RETURNCMD it is returned
// instead and nothing is sent. Returns the chosen id with TPM_RETURNCMD,
// otherwise TRUE when a command was chosen; 0 when none was.
BOOL AfxTrackPopupMenu(CMenu* menu, UINT flags, int x, int y, CWnd* owner);

// The mouse cursor's screen position.
BOOL GetCursorPos(POINT* point);
