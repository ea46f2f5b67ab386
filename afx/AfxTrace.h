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
// close button. The demo uses this on machines without a display.
void AfxScheduleScreenshot(CWnd* window);
// Every other modal dialog is saved as it ends, beside that file with its
// template id added to the name (screenshot-269.png for dialog 269), so a
// dialog that closes by itself (the start-up batch retrieval) is seen too.
void AfxScreenshotBeforeClose(CWnd* window, UINT templateId);
