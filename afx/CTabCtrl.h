// The tab control. Pages are child dialogs of the control, placed by their
// owner in the control's client coordinates (the whole control); the tabs
// occupy the top rows (see CTabCtrlWidget). TCS_MULTILINE may be added or
// removed with ModifyStyle at any time.
#pragma once
#include "CWnd.h"

class CTabCtrlWidget;

struct TCHITTESTINFO {
  POINT pt;
  UINT flags;
};
enum : UINT { TCHT_NOWHERE = 1, TCHT_ONITEMICON = 2, TCHT_ONITEMLABEL = 4, TCHT_ONITEM = 6 };

class CTabCtrl : public CWnd {
 public:
  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);

  LONG InsertItem(int nItem, LPCTSTR text);
  LONG InsertItem(int nItem, TCITEM* item);
  BOOL SetItem(int nItem, TCITEM* item);
  BOOL GetItem(int nItem, TCITEM* item) const;
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  // Selects without notifying; returns the previous selection or -1.
  int SetCurSel(int nItem);
  BOOL GetItemRect(int nItem, RECT* rect) const;
  int GetRowCount() const;
  int HitTest(TCHITTESTINFO* info) const;
  // larger FALSE: the page area inside a window rectangle; TRUE: the reverse.
  void AdjustRect(BOOL larger, RECT* rect) const;

  CTabCtrlWidget* Widget() const;

 protected:
  void OnStyleChanged(DWORD oldStyle) override;
};
