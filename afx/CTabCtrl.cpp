#include "CTabCtrl.h"

#include <cstring>

#include "AfxRes.h"
#include "CTabCtrlWidget.h"

QWidget* CTabCtrl::CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent) {
  auto* w = new CTabCtrlWidget(parent);
  w->SetMultiLine((item.style & TCS_MULTILINE) != 0);
  w->SetRaggedRight((item.style & TCS_RAGGEDRIGHT) != 0);
  w->SetChooser(
      [w](int) {
        CWnd* c = CWnd::FromWidget(w);
        if (!c) return false;
        NMHDR h{};
        h.code = TCN_SELCHANGING;
        return c->NotifyParent(h) != 0;
      },
      [w] {
        if (CWnd* c = CWnd::FromWidget(w)) {
          NMHDR h{};
          h.code = TCN_SELCHANGE;
          c->NotifyParent(h);
        }
      });
  return w;
}

CTabCtrlWidget* CTabCtrl::Widget() const { return dynamic_cast<CTabCtrlWidget*>(GetWidget()); }

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR text) {
  CTabCtrlWidget* w = Widget();
  if (!w) return -1;
  CTabCtrlWidget::Item it;
  it.text = text ? text : "";
  return w->Insert(nItem, it);
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* item) {
  CTabCtrlWidget* w = Widget();
  if (!w || !item) return -1;
  CTabCtrlWidget::Item it;
  if ((item->mask & TCIF_TEXT) && item->pszText) it.text = item->pszText;
  if (item->mask & TCIF_IMAGE) it.image = item->iImage;
  if (item->mask & TCIF_PARAM) it.param = item->lParam;
  if (item->mask & TCIF_STATE) it.state = item->dwState & item->dwStateMask;
  return w->Insert(nItem, it);
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* item) {
  CTabCtrlWidget* w = Widget();
  CTabCtrlWidget::Item* it = w ? w->At(nItem) : nullptr;
  if (!it || !item) return FALSE;
  if (item->mask & TCIF_IMAGE) it->image = item->iImage;
  if (item->mask & TCIF_PARAM) it->param = item->lParam;
  if (item->mask & TCIF_STATE) it->state = (it->state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
  if (item->mask & TCIF_TEXT) w->SetText(nItem, item->pszText ? item->pszText : "");
  return TRUE;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* item) const {
  CTabCtrlWidget* w = Widget();
  CTabCtrlWidget::Item* it = w ? w->At(nItem) : nullptr;
  if (!it || !item) return FALSE;
  if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
    std::strncpy(item->pszText, it->text, (size_t)item->cchTextMax - 1);
    item->pszText[item->cchTextMax - 1] = '\0';
  }
  if (item->mask & TCIF_IMAGE) item->iImage = it->image;
  if (item->mask & TCIF_PARAM) item->lParam = it->param;
  if (item->mask & TCIF_STATE) item->dwState = it->state & item->dwStateMask;
  return TRUE;
}

BOOL CTabCtrl::DeleteItem(int nItem) {
  CTabCtrlWidget* w = Widget();
  return w && w->Erase(nItem) ? TRUE : FALSE;
}

BOOL CTabCtrl::DeleteAllItems() {
  CTabCtrlWidget* w = Widget();
  if (!w) return FALSE;
  w->Clear();
  return TRUE;
}

int CTabCtrl::GetItemCount() const {
  CTabCtrlWidget* w = Widget();
  return w ? w->Count() : 0;
}

int CTabCtrl::GetCurSel() const {
  CTabCtrlWidget* w = Widget();
  return w ? w->CurSel() : -1;
}

int CTabCtrl::SetCurSel(int nItem) {
  CTabCtrlWidget* w = Widget();
  if (!w || nItem < 0 || nItem >= w->Count()) return -1;
  return w->SetCurSel(nItem);
}

BOOL CTabCtrl::GetItemRect(int nItem, RECT* rect) const {
  CTabCtrlWidget* w = Widget();
  if (!w || nItem < 0 || nItem >= w->Count() || !rect) return FALSE;
  QRect r = w->ItemRect(nItem);
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

int CTabCtrl::GetRowCount() const {
  CTabCtrlWidget* w = Widget();
  return w ? w->RowCount() : 0;
}

int CTabCtrl::HitTest(TCHITTESTINFO* info) const {
  CTabCtrlWidget* w = Widget();
  int i = w ? w->HitTest(QPoint(info->pt.x, info->pt.y)) : -1;
  info->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
  return i;
}

void CTabCtrl::AdjustRect(BOOL larger, RECT* rect) const {
  CTabCtrlWidget* w = Widget();
  int top = w ? w->TabsBottom() : CTabCtrlWidget::kTop + CTabCtrlWidget::kRowHeight;
  if (larger) {
    *rect = RECT{rect->left - 4, rect->top - top - 2, rect->right + 4, rect->bottom + 4};
  } else {
    *rect = RECT{rect->left + 4, rect->top + top + 2, rect->right - 4, rect->bottom - 4};
  }
}

void CTabCtrl::OnStyleChanged(DWORD oldStyle) {
  CTabCtrlWidget* w = Widget();
  if (!w) return;
  if ((oldStyle ^ GetStyle()) & TCS_MULTILINE) w->SetMultiLine((GetStyle() & TCS_MULTILINE) != 0);
  if ((oldStyle ^ GetStyle()) & TCS_RAGGEDRIGHT) w->SetRaggedRight((GetStyle() & TCS_RAGGEDRIGHT) != 0);
}
