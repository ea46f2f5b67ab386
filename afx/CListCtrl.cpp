#include "CListCtrl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <cstring>

#include "AfxRes.h"
#include "CHeaderCtrl.h"
#include "CListCtrlWidget.h"

namespace {
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

CListCtrl::CListCtrl() = default;

CListCtrl::~CListCtrl() = default;

QWidget* CListCtrl::CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent) {
  return new CListCtrlWidget(parent, item.style);
}

CListCtrlWidget* CListCtrl::Widget() const { return dynamic_cast<CListCtrlWidget*>(GetWidget()); }

void CListCtrl::OnStyleChanged(DWORD) {
  if (CListCtrlWidget* w = Widget()) w->SetStyle(GetStyle());
}

// ---- columns -------------------------------------------------------------------

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int) {
  CListCtrlWidget* w = Widget();
  return w ? w->InsertColumn(nCol, CString(heading ? heading : ""), nFormat, nWidth) : -1;
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* column) {
  if (!column) return -1;
  return InsertColumn(nCol, (column->mask & LVCF_TEXT) ? column->pszText : "",
                      (column->mask & LVCF_FMT) ? column->fmt : LVCFMT_LEFT, (column->mask & LVCF_WIDTH) ? column->cx : -1);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
  CListCtrlWidget* w = Widget();
  return w && w->DeleteColumn(nCol) ? TRUE : FALSE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
  CListCtrlWidget* w = Widget();
  if (!w || nCol < 0 || nCol >= w->ColumnCount()) return 0;
  return w->header()->sectionSize(nCol);
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  CListCtrlWidget* w = Widget();
  if (!w || nCol < 0 || nCol >= w->ColumnCount() || cx < 0) return FALSE;
  w->header()->resizeSection(nCol, cx);
  return TRUE;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
  if (!Widget()) return nullptr;
  if (!m_pHeader) m_pHeader = std::make_unique<CHeaderCtrl>(this);
  return m_pHeader.get();
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
  CListCtrlWidget* w = Widget();
  if (!w) return 0;
  DWORD old = w->ExtendedStyle();
  w->SetExtendedStyle(exStyle);
  return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
  CListCtrlWidget* w = Widget();
  return w ? w->ExtendedStyle() : 0;
}

CImageList* CListCtrl::SetImageList(CImageList* images, int nImageList) {
  CListCtrlWidget* w = Widget();
  if (!w || nImageList != LVSIL_SMALL) return nullptr;
  CImageList* old = w->SmallImages();
  w->SetSmallImages(images);
  return old;
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
  CListCtrlWidget* w = Widget();
  return w && nImageList == LVSIL_SMALL ? w->SmallImages() : nullptr;
}

// ---- rows ------------------------------------------------------------------------

int CListCtrl::InsertItem(int nItem, LPCTSTR text) { return InsertItem(nItem, text, -1); }

int CListCtrl::InsertItem(int nItem, LPCTSTR text, int nImage) {
  CListCtrlWidget* w = Widget();
  return w ? w->InsertRow(nItem, CString(text ? text : ""), nImage, 0) : -1;
}

int CListCtrl::InsertItem(const LVITEM* item) {
  CListCtrlWidget* w = Widget();
  if (!w || !item || item->iSubItem != 0) return -1;
  int row = w->InsertRow(item->iItem, CString((item->mask & LVIF_TEXT) && item->pszText ? item->pszText : ""),
                         (item->mask & LVIF_IMAGE) ? item->iImage : -1, (item->mask & LVIF_PARAM) ? item->lParam : 0);
  if (row >= 0 && (item->mask & LVIF_STATE)) SetItemState(row, item->state, item->stateMask);
  return row;
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
  CListCtrlWidget* w = Widget();
  if (!w || !item || item->iItem < 0 || item->iItem >= w->RowCount()) return FALSE;
  if ((item->mask & LVIF_TEXT) && !w->SetCell(item->iItem, item->iSubItem, CString(item->pszText ? item->pszText : "")))
    return FALSE;
  if (item->mask & LVIF_IMAGE) w->SetImage(item->iItem, item->iImage);
  if (item->mask & LVIF_PARAM) w->SetParam(item->iItem, item->lParam);
  if (item->mask & LVIF_STATE) SetItemState(item->iItem, item->state, item->stateMask);
  return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
  CListCtrlWidget* w = Widget();
  if (!w || !item || item->iItem < 0 || item->iItem >= w->RowCount()) return FALSE;
  if ((item->mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    CString t = w->Cell(item->iItem, item->iSubItem);
    std::strncpy(item->pszText, t.GetString(), (size_t)item->cchTextMax - 1);
    item->pszText[item->cchTextMax - 1] = '\0';
  }
  if (item->mask & LVIF_IMAGE) item->iImage = w->Image(item->iItem);
  if (item->mask & LVIF_PARAM) item->lParam = w->Param(item->iItem);
  if (item->mask & LVIF_STATE) item->state = GetItemState(item->iItem, item->stateMask);
  return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR text) {
  CListCtrlWidget* w = Widget();
  return w && w->SetCell(nItem, nSubItem, CString(text ? text : "")) ? TRUE : FALSE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  CListCtrlWidget* w = Widget();
  return w ? w->Cell(nItem, nSubItem) : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPSTR buffer, int nLen) const {
  if (!buffer || nLen <= 0) return 0;
  CString t = GetItemText(nItem, nSubItem);
  std::strncpy(buffer, t.GetString(), (size_t)nLen - 1);
  buffer[nLen - 1] = '\0';
  return (int)std::strlen(buffer);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR data) {
  CListCtrlWidget* w = Widget();
  return w && w->SetParam(nItem, (LPARAM)data) ? TRUE : FALSE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  CListCtrlWidget* w = Widget();
  return w ? (DWORD_PTR)w->Param(nItem) : 0;
}

int CListCtrl::GetItemCount() const {
  CListCtrlWidget* w = Widget();
  return w ? w->RowCount() : 0;
}

BOOL CListCtrl::DeleteItem(int nItem) {
  CListCtrlWidget* w = Widget();
  return w && w->DeleteRow(nItem) ? TRUE : FALSE;
}

BOOL CListCtrl::DeleteAllItems() {
  CListCtrlWidget* w = Widget();
  if (!w) return FALSE;
  w->DeleteAllRows();
  return TRUE;
}

// ---- selection ---------------------------------------------------------------------

BOOL CListCtrl::SetItemState(int nItem, UINT state, UINT mask) {
  CListCtrlWidget* w = Widget();
  if (!w || nItem < -1 || nItem >= w->RowCount()) return FALSE;
  int first = nItem < 0 ? 0 : nItem, last = nItem < 0 ? w->RowCount() - 1 : nItem;
  for (int r = first; r <= last; ++r) {
    QModelIndex index = w->model()->index(r, 0);
    if (mask & LVIS_SELECTED) {
      // A single-selection list holds one selected row: selecting another
      // one takes the selection away from the row before it.
      QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Deselect;
      if (state & LVIS_SELECTED)
        how = w->selectionMode() == QAbstractItemView::SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                         : QItemSelectionModel::Select;
      w->selectionModel()->select(index, how | QItemSelectionModel::Rows);
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) w->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  return TRUE;
}

UINT CListCtrl::GetItemState(int nItem, UINT mask) const {
  CListCtrlWidget* w = Widget();
  if (!w || nItem < 0 || nItem >= w->RowCount()) return 0;
  UINT state = 0;
  QModelIndex index = w->model()->index(nItem, 0);
  if (w->selectionModel()->isRowSelected(nItem, QModelIndex())) state |= LVIS_SELECTED;
  if (w->selectionModel()->currentIndex().row() == nItem && w->selectionModel()->currentIndex().isValid()) state |= LVIS_FOCUSED;
  (void)index;
  return state & mask;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  CListCtrlWidget* w = Widget();
  if (!w) return -1;
  for (int r = nItem + 1; r < w->RowCount(); ++r) {
    UINT s = GetItemState(r, LVIS_SELECTED | LVIS_FOCUSED);
    if ((nFlags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
    if ((nFlags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
    return r;
  }
  return -1;
}

int CListCtrl::GetSelectedCount() const {
  CListCtrlWidget* w = Widget();
  return w ? (int)w->selectionModel()->selectedRows().size() : 0;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  CListCtrlWidget* w = Widget();
  if (!w || nItem < 0 || nItem >= w->RowCount()) return FALSE;
  w->scrollToItem(w->topLevelItem(nItem));
  return TRUE;
}

// ---- rectangles ------------------------------------------------------------------------

BOOL CListCtrl::GetItemRect(int nItem, RECT* rect, UINT) const {
  CListCtrlWidget* w = Widget();
  if (!w || !rect) return FALSE;
  QRect r = w->CellRect(nItem, -1);
  if (r.isNull()) return FALSE;
  *rect = ToRect(r);
  return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int area, RECT& rect) const {
  CListCtrlWidget* w = Widget();
  if (!w) return FALSE;
  QRect r = w->CellRect(nItem, nSubItem == 0 && area == LVIR_BOUNDS ? -1 : nSubItem);
  if (r.isNull()) return FALSE;
  rect = ToRect(r);
  return TRUE;
}

// ---- sorting and hit-testing -------------------------------------------------------------

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR data) {
  CListCtrlWidget* w = Widget();
  if (!w || !pfnCompare) return FALSE;
  w->SortRows([w, pfnCompare, data](int a, int b) { return pfnCompare(w->Param(a), w->Param(b), (LPARAM)data) < 0; });
  return TRUE;
}

int CListCtrl::HitTest(POINT pt, UINT* pFlags) const {
  CListCtrlWidget* w = Widget();
  int row = w ? w->RowAt(QPoint(pt.x, pt.y)) : -1;
  if (pFlags) *pFlags = row < 0 ? LVHT_NOWHERE : LVHT_ONITEMLABEL;
  return row;
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const {
  if (!info) return -1;
  info->iItem = HitTest(info->pt, &info->flags);
  info->iSubItem = 0;
  return info->iItem;
}
