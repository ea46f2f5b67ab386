#include "CTreeCtrl.h"

#include <QLineEdit>

#include "CTreeCtrlWidget.h"

namespace {
QTreeWidgetItem* ItemOf(HTREEITEM h) { return CTreeCtrlWidget::ItemOf(h); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return CTreeCtrlWidget::HandleOf(item); }
}  // namespace

CTreeCtrl::CTreeCtrl() = default;

CTreeCtrl::~CTreeCtrl() = default;

QWidget* CTreeCtrl::CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent) {
  return new CTreeCtrlWidget(parent, item.style);
}

CTreeCtrlWidget* CTreeCtrl::Widget() const { return dynamic_cast<CTreeCtrlWidget*>(GetWidget()); }

void CTreeCtrl::OnStyleChanged(DWORD) {
  if (CTreeCtrlWidget* w = Widget()) w->SetStyle(GetStyle());
}

CImageList* CTreeCtrl::SetImageList(CImageList* images, int nImageList) {
  CTreeCtrlWidget* w = Widget();
  if (!w || nImageList != TVSIL_NORMAL) return nullptr;
  CImageList* old = w->Images();
  w->SetImages(images);
  return old;
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const {
  CTreeCtrlWidget* w = Widget();
  return w && nImageList == TVSIL_NORMAL ? w->Images() : nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  CTreeCtrlWidget* w = Widget();
  return w ? HandleOf(w->Insert(CString(text ? text : ""), nImage, nSelectedImage, hParent, hInsertAfter)) : nullptr;
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  return InsertItem(text, 0, 0, hParent, hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  CTreeCtrlWidget* w = Widget();
  if (!w) return FALSE;
  if (hItem == TVI_ROOT) return DeleteAllItems();
  QTreeWidgetItem* it = ItemOf(hItem);
  if (!w->Owns(it)) return FALSE;
  if (w->Editor()) w->EndEdit(true);
  delete it;
  return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
  CTreeCtrlWidget* w = Widget();
  if (!w) return FALSE;
  if (w->Editor()) w->EndEdit(true);
  w->clear();
  return TRUE;
}

UINT CTreeCtrl::GetCount() const {
  CTreeCtrlWidget* w = Widget();
  if (!w) return 0;
  UINT n = 0;
  QTreeWidgetItemIterator it(w);
  for (; *it; ++it) ++n;
  return n;
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  CTreeCtrlWidget* w = Widget();
  return w && w->Owns(ItemOf(hItem)) ? w->Text(ItemOf(hItem)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR text) {
  CTreeCtrlWidget* w = Widget();
  if (!w || !w->Owns(ItemOf(hItem))) return FALSE;
  w->SetText(ItemOf(hItem), CString(text ? text : ""));
  return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  CTreeCtrlWidget* w = Widget();
  if (!w || !w->Owns(ItemOf(hItem))) return FALSE;
  nImage = w->Image(ItemOf(hItem), false);
  nSelectedImage = w->Image(ItemOf(hItem), true);
  return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  CTreeCtrlWidget* w = Widget();
  if (!w || !w->Owns(ItemOf(hItem))) return FALSE;
  w->SetImage(ItemOf(hItem), nImage, nSelectedImage);
  return TRUE;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  CTreeCtrlWidget* w = Widget();
  return w && w->Owns(ItemOf(hItem)) ? (DWORD_PTR)w->Param(ItemOf(hItem)) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR data) {
  CTreeCtrlWidget* w = Widget();
  if (!w || !w->Owns(ItemOf(hItem))) return FALSE;
  w->SetParam(ItemOf(hItem), (LPARAM)data);
  return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT mask) const {
  CTreeCtrlWidget* w = Widget();
  QTreeWidgetItem* it = ItemOf(hItem);
  if (!w || !w->Owns(it)) return 0;
  UINT state = 0;
  if (it->isSelected()) state |= TVIS_SELECTED;
  if (it->isExpanded()) state |= TVIS_EXPANDED;
  return state & mask;
}

HTREEITEM CTreeCtrl::GetRootItem() const {
  CTreeCtrlWidget* w = Widget();
  return w && w->topLevelItemCount() > 0 ? HandleOf(w->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  CTreeCtrlWidget* w = Widget();
  return w && w->Owns(ItemOf(hItem)) ? HandleOf(ItemOf(hItem)->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  CTreeCtrlWidget* w = Widget();
  if (!w) return nullptr;
  if (hItem == TVI_ROOT || hItem == nullptr) return GetRootItem();
  QTreeWidgetItem* it = ItemOf(hItem);
  return w->Owns(it) && it->childCount() > 0 ? HandleOf(it->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  CTreeCtrlWidget* w = Widget();
  QTreeWidgetItem* it = ItemOf(hItem);
  if (!w || !w->Owns(it)) return nullptr;
  QTreeWidgetItem* parent = it->parent();
  int pos = parent ? parent->indexOfChild(it) : w->indexOfTopLevelItem(it);
  int count = parent ? parent->childCount() : w->topLevelItemCount();
  if (pos < 0 || pos + 1 >= count) return nullptr;
  return HandleOf(parent ? parent->child(pos + 1) : w->topLevelItem(pos + 1));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  CTreeCtrlWidget* w = Widget();
  return w && w->Owns(ItemOf(hItem)) && ItemOf(hItem)->childCount() > 0 ? TRUE : FALSE;
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT code) {
  CTreeCtrlWidget* w = Widget();
  QTreeWidgetItem* it = ItemOf(hItem);
  if (!w || !w->Owns(it)) return FALSE;
  switch (code) {
    case TVE_EXPAND: it->setExpanded(true); break;
    case TVE_COLLAPSE: it->setExpanded(false); break;
    case TVE_TOGGLE: it->setExpanded(!it->isExpanded()); break;
    default: return FALSE;
  }
  return TRUE;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
  CTreeCtrlWidget* w = Widget();
  if (!w) return nullptr;
  QList<QTreeWidgetItem*> sel = w->selectedItems();
  return sel.isEmpty() ? nullptr : HandleOf(sel.first());
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  CTreeCtrlWidget* w = Widget();
  if (!w) return FALSE;
  if (!hItem) {
    w->clearSelection();
    return TRUE;
  }
  QTreeWidgetItem* it = ItemOf(hItem);
  if (!w->Owns(it)) return FALSE;
  w->setCurrentItem(it);
  return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  CTreeCtrlWidget* w = Widget();
  if (!w || !w->Owns(ItemOf(hItem))) return FALSE;
  w->scrollToItem(ItemOf(hItem));
  return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(POINT pt, UINT* pFlags) const {
  CTreeCtrlWidget* w = Widget();
  if (!w) {
    if (pFlags) *pFlags = TVHT_NOWHERE;
    return nullptr;
  }
  return HandleOf(w->HitTest(QPoint(pt.x, pt.y), pFlags));
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
  if (!info) return nullptr;
  info->hItem = HitTest(info->pt, &info->flags);
  return info->hItem;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, RECT* rect, BOOL) const {
  CTreeCtrlWidget* w = Widget();
  QTreeWidgetItem* it = ItemOf(hItem);
  if (!w || !rect || !w->Owns(it)) return FALSE;
  QRect r = w->visualItemRect(it);
  if (r.isNull()) return FALSE;
  QPoint tl = w->viewport()->mapTo(w, r.topLeft());
  *rect = RECT{tl.x(), tl.y(), tl.x() + r.width(), tl.y() + r.height()};
  return TRUE;
}

BOOL CTreeCtrl::EditLabel(HTREEITEM hItem) {
  CTreeCtrlWidget* w = Widget();
  return w && w->BeginEdit(ItemOf(hItem)) ? TRUE : FALSE;
}

BOOL CTreeCtrl::EndEditLabelNow(BOOL cancel) {
  CTreeCtrlWidget* w = Widget();
  return w && w->EndEdit(cancel != FALSE) ? TRUE : FALSE;
}

QLineEdit* CTreeCtrl::GetEditControlWidget() const {
  CTreeCtrlWidget* w = Widget();
  return w ? w->Editor() : nullptr;
}
