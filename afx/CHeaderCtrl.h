// The header of a report-style list view, as the list gives it out with
// GetHeaderCtrl: the columns seen as header items. It has a handle of its
// own, which the list's header notifications carry as hwndFrom (with
// idFrom 0, the header's id); the list owns it.
#pragma once
#include "AfxCommCtrl.h"
#include "CWnd.h"

class CListCtrl;

class CHeaderCtrl : public CWnd {
 public:
  explicit CHeaderCtrl(CListCtrl* list);
  int GetItemCount() const;
  BOOL GetItem(int nPos, HDITEM* item) const;
  // Sets the heading (HDI_TEXT) and width (HDI_WIDTH) of a column.
  BOOL SetItem(int nPos, HDITEM* item);

 private:
  CListCtrl* m_pList;
};
