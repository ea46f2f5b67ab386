// The clipboard: opened for a window, emptied, given a picture or a text,
// closed. Pictures go to the system clipboard as images; the clipboard keeps
// its own copy, so the caller's bitmap may go at once.
#pragma once
#include "AfxMsg.h"
#include "CString.h"

class CBitmap;

enum : UINT { CF_TEXT = 1, CF_BITMAP = 2 };

// FALSE when the clipboard is already open (for another window).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while the clipboard is open.
BOOL EmptyClipboard();
BOOL SetClipboardBitmap(const CBitmap& bitmap);
BOOL SetClipboardText(LPCTSTR text);

// What the clipboard holds now (tests and paste): FALSE when it holds no picture.
BOOL GetClipboardBitmap(CBitmap& bitmap);
