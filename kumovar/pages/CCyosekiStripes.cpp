#include "CCyosekiStripes.h"

COLORREF CCyosekiStripes::RowBack(DWORD_PTR row) { return (row % 2) ? kOddRowBack : GetSysColor(COLOR_WINDOW); }

void CCyosekiStripes::OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT:
      cd->clrTextBk = RowBack(cd->nmcd.dwItemSpec);
      *pResult = CDRF_NEWFONT;
      break;
    default:
      *pResult = CDRF_DODEFAULT;
      break;
  }
}
