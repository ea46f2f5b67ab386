// The picture of a window as it is on screen now (the whole window with its
// children), as a 24-bit bitmap of the window's size: what a copy from the
// window's device context into a device-independent bitmap gives.
#pragma once
#include "AfxMsg.h"

class CBitmap;
class CWnd;

BOOL AfxCaptureWindow(const CWnd* wnd, CBitmap& picture);
