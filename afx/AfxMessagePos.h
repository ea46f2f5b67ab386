// Where the mouse was when the message being handled arose, in screen
// coordinates, as GetMessagePos gives it: controls record the position of
// the click behind each notification they send, so a handler can hit-test
// the item under the click (a right click that opens a context menu).
#pragma once
#include "AfxMsg.h"

#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#endif

enum : int { VK_RETURN = 0x0D, VK_ESCAPE = 0x1B, VK_DELETE = 0x2E, VK_F2 = 0x71 };

// The screen position of the latest mouse message (x in the low word, y in
// the high word, each a signed 16-bit value).
DWORD GetMessagePos();

namespace kv::afx {
// Called by the controls when a mouse event arrives.
void SetMessagePos(int x, int y);
// The virtual key of a Qt key (0 for keys the programs do not ask for).
WORD VirtualKeyOf(int qtKey);
}  // namespace kv::afx
