// Combo boxes: drop-down lists (CBS_DROPDOWNLIST) and drop-downs with an
// edit field (CBS_DROPDOWN, CBS_SIMPLE). CBN_SELCHANGE reaches the parent
// only when the user changes the selection (Qt's `activated`), never for
// SetCurSel. CBS_SORT keeps AddString's items in order.
#pragma once
#include "CWnd.h"

class CComboBox : public CWnd {
 public:
  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  // Case-insensitive prefix search after `startAfter` (-1: from the top).
  int FindString(int startAfter, LPCTSTR text) const;
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int SelectString(int startAfter, LPCTSTR text);
  BOOL GetDroppedState() const;
  void ShowDropDown(BOOL show = TRUE);
};
