// A trace of window events for tests that watch a whole program from
// outside: when the environment variable KV_AFX_TRACE names a file, the
// layer appends one line per traced event ("restore <caption>",
// "foreground <caption>", ...). Without the variable nothing is written.
#pragma once
#include "WinTypes.h"

void AfxTrace(const char* event, const char* cp932Detail);

class CWnd;
// When KV_AFX_SCREENSHOT names a PNG file, the program's main window is saved
// there once it has been shown for a moment (KV_AFX_SCREENSHOT_MS, 1500 by
// default); with KV_AFX_SCREENSHOT_EXIT=1 the window is then closed as by its
// close button. The start-up benchmark uses this; the demo plays a script
// of steps instead (AfxScript.h).
void AfxScheduleScreenshot(CWnd* window);
