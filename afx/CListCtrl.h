// List views in report style (LVS_REPORT): columns with a heading, a format
// and a width; rows whose first cell carries the row's small image; extended
// styles (grid lines, full-row select, one-click activation); lists that
// keep their rows sorted by the first cell (LVS_SORTASCENDING, without regard
// to ASCII case; rows of equal text keep their order).
//
// The parent receives NM_CUSTOMDRAW (NMLVCUSTOMDRAW) while the list paints,
// and the header's HDN_ENDTRACKA and HDN_DIVIDERDBLCLICKA (NMHEADER) after
// the user changed a column's width (see CListCtrlWidget). Nothing is
// notified for changes the program makes.
#pragma once
#include <memory>

#include "AfxCommCtrl.h"
#include "CWnd.h"

class CHeaderCtrl;
class CImageList;
class CListCtrlWidget;

class CListCtrl : public CWnd {
 public:
  CListCtrl();
  ~CListCtrl() override;
  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);

  // Columns. InsertColumn returns the new column's index or -1.
  int InsertColumn(int nCol, LPCTSTR heading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  int InsertColumn(int nCol, const LVCOLUMN* column);
  BOOL DeleteColumn(int nCol);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int cx);
  CHeaderCtrl* GetHeaderCtrl();

  DWORD SetExtendedStyle(DWORD exStyle);
  DWORD GetExtendedStyle() const;
  // LVSIL_SMALL is the list of the report rows; the list stays the caller's.
  CImageList* SetImageList(CImageList* images, int nImageList);
  CImageList* GetImageList(int nImageList) const;

  // Rows. InsertItem returns the row's index (its sorted place in a sorted
  // list) or -1.
  int InsertItem(int nItem, LPCTSTR text);
  int InsertItem(int nItem, LPCTSTR text, int nImage);
  int InsertItem(const LVITEM* item);
  BOOL SetItem(const LVITEM* item);
  BOOL GetItem(LVITEM* item) const;
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR text);
  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPSTR buffer, int nLen) const;
  BOOL SetItemData(int nItem, DWORD_PTR data);
  DWORD_PTR GetItemData(int nItem) const;
  int GetItemCount() const;
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();

  // Selection.
  BOOL SetItemState(int nItem, UINT state, UINT mask);
  UINT GetItemState(int nItem, UINT mask) const;
  int GetNextItem(int nItem, int nFlags) const;
  int GetSelectedCount() const;
  BOOL EnsureVisible(int nItem, BOOL partialOK);

  // Sorting with a callback that compares two rows' item data (a negative
  // answer puts the first before the second); rows that compare equal keep
  // their order.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR data);
  // The row at a point of the list's client coordinates, or -1.
  int HitTest(POINT pt, UINT* pFlags = nullptr) const;
  int HitTest(LVHITTESTINFO* info) const;

  // Rectangles in the list's client coordinates.
  BOOL GetItemRect(int nItem, RECT* rect, UINT code) const;
  BOOL GetSubItemRect(int nItem, int nSubItem, int area, RECT& rect) const;

  CListCtrlWidget* Widget() const;

 protected:
  void OnStyleChanged(DWORD oldStyle) override;

 private:
  std::unique_ptr<CHeaderCtrl> m_pHeader;
};
