// Colours of a dialog and its static controls, asked of the dialog's window
// procedure as on the original system: WM_CTLCOLORDLG for the dialog itself
// and WM_CTLCOLORSTATIC for static texts and read-only edits (wParam: the
// CCtlColorDC that the answer may set text and background colours on;
// lParam: the control's handle). The answer is a brush: solid paints the
// background, the hollow stock brush leaves it to what lies below, nullptr
// keeps the default colours. AfxApplyCtlColors asks once per control and
// puts the answers on the widgets; a dialog calls it when its colours are
// fixed (at the end of its OnInitDialog).
#pragma once
#include "AfxCommCtrl.h"
#include "AfxMsg.h"

class CWnd;

enum : UINT { WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSTATIC = 0x0138 };
enum : UINT { CTLCOLOR_EDIT = 1, CTLCOLOR_DLG = 4, CTLCOLOR_STATIC = 6 };
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { HOLLOW_BRUSH = 5, NULL_BRUSH = 5 };

struct KvBrush;
typedef KvBrush* HBRUSH;

HBRUSH CreateSolidBrush(COLORREF color);
BOOL DeleteObject(HBRUSH brush);
// HOLLOW_BRUSH only; the stock brush is never deleted.
HBRUSH GetStockObject(int which);

// What a colour request may set for the control's text.
class CCtlColorDC {
 public:
  COLORREF SetTextColor(COLORREF c);
  COLORREF SetBkColor(COLORREF c);
  int SetBkMode(int mode);
  bool HasTextColor() const { return m_hasText; }
  bool HasBkColor() const { return m_hasBk; }
  COLORREF TextColor() const { return m_text; }
  COLORREF BkColor() const { return m_bk; }
  int BkMode() const { return m_mode; }

 private:
  COLORREF m_text = 0, m_bk = 0;
  bool m_hasText = false, m_hasBk = false;
  int m_mode = OPAQUE;
};

void AfxApplyCtlColors(CWnd* dialog);
