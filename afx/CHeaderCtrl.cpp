#include "CHeaderCtrl.h"

#include <QHeaderView>
#include <cstring>

#include "CListCtrl.h"
#include "CListCtrlWidget.h"

CHeaderCtrl::CHeaderCtrl(CListCtrl* list) : m_pList(list) { CreateHandle(); }

int CHeaderCtrl::GetItemCount() const {
  CListCtrlWidget* w = m_pList ? m_pList->Widget() : nullptr;
  return w ? w->ColumnCount() : -1;
}

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* item) const {
  CListCtrlWidget* w = m_pList ? m_pList->Widget() : nullptr;
  if (!w || !item || nPos < 0 || nPos >= w->ColumnCount()) return FALSE;
  if (item->mask & HDI_WIDTH) item->cxy = w->header()->sectionSize(nPos);
  if (item->mask & HDI_FORMAT) item->fmt = w->ColumnFormat(nPos);
  if ((item->mask & HDI_TEXT) && item->pszText && item->cchTextMax > 0) {
    CString text = w->ColumnHeading(nPos);
    std::strncpy(item->pszText, text.GetString(), (size_t)item->cchTextMax - 1);
    item->pszText[item->cchTextMax - 1] = '\0';
  }
  return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* item) {
  CListCtrlWidget* w = m_pList ? m_pList->Widget() : nullptr;
  if (!w || !item || nPos < 0 || nPos >= w->ColumnCount()) return FALSE;
  if (item->mask & HDI_TEXT) w->SetColumnHeading(nPos, CString(item->pszText ? item->pszText : ""));
  if (item->mask & HDI_WIDTH) w->header()->resizeSection(nPos, item->cxy);
  return TRUE;
}
