// Striped rows for report lists: every odd row (the second, fourth and so
// on, rows counted from 0) on a pale lavender, even rows on the window
// colour. The tide, pinpoint and index pages draw their lists this way.
//
// A page binds the list's NM_CUSTOMDRAW to a member that forwards here:
//   ON_NOTIFY(NM_CUSTOMDRAW, IDC_LIST, &CMyTabDlg::OnCustomdrawList)
//   void CMyTabDlg::OnCustomdrawList(NMHDR* p, LRESULT* r) { CCyosekiStripes::OnCustomdrawList(p, r); }
// It uses nothing of the page: the colour of a row follows from its number.
#pragma once
#include "AfxCommCtrl.h"

class CCyosekiStripes {
 public:
  // The background of the odd rows.
  static constexpr COLORREF kOddRowBack = RGB(240, 240, 255);

  // The custom-draw handler: asks for item drawing at the control's
  // pre-paint, sets each row's text background at the item's pre-paint
  // (CDRF_NEWFONT: the list draws the row with it), default for the rest.
  // pNMHDR is the list view's NMLVCUSTOMDRAW record.
  static void OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult);

  // The background of a row.
  static COLORREF RowBack(DWORD_PTR row);
};
