// Tree views: nodes with a text, an image (another one while selected), item
// data and children; lines and expand buttons by style; label editing
// (TVS_EDITLABELS) started with F2, a second click on the selected node or
// EditLabel, confirmed by Enter or by leaving the editor, cancelled by
// Escape.
//
// The parent receives, for user actions only: NM_CLICK, NM_DBLCLK and
// NM_RCLICK (NMHDR; GetMessagePos tells where), TVN_KEYDOWN (NMTVKEYDOWN)
// and TVN_BEGINLABELEDIT / TVN_ENDLABELEDIT (NMTVDISPINFO). A right click
// does not select the node under it.
#pragma once
#include "AfxTreeView.h"
#include "CWnd.h"

class CImageList;
class CTreeCtrlWidget;
class QLineEdit;

class CTreeCtrl : public CWnd {
 public:
  CTreeCtrl();
  ~CTreeCtrl() override;

  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);

  // The list stays the caller's.
  CImageList* SetImageList(CImageList* images, int nImageList);
  CImageList* GetImageList(int nImageList) const;

  HTREEITEM InsertItem(LPCTSTR text, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR text, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  UINT GetCount() const;

  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCTSTR text);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR data);
  UINT GetItemState(HTREEITEM hItem, UINT mask) const;

  HTREEITEM GetRootItem() const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  BOOL ItemHasChildren(HTREEITEM hItem) const;

  BOOL Expand(HTREEITEM hItem, UINT code);
  HTREEITEM GetSelectedItem() const;
  BOOL SelectItem(HTREEITEM hItem);
  BOOL EnsureVisible(HTREEITEM hItem);

  // The node at a point of the tree's client coordinates (null for none).
  HTREEITEM HitTest(POINT pt, UINT* pFlags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const;
  BOOL GetItemRect(HTREEITEM hItem, RECT* rect, BOOL textOnly) const;

  // Starts editing the node's label as the user would (the parent is asked
  // with TVN_BEGINLABELEDIT first); FALSE when no editor opened.
  BOOL EditLabel(HTREEITEM hItem);
  // Ends an edit under way: saved (TVN_ENDLABELEDIT with the text) or, with
  // cancel, abandoned (with a null text).
  BOOL EndEditLabelNow(BOOL cancel);
  // The editor of the edit under way (null when none).
  QLineEdit* GetEditControlWidget() const;

  CTreeCtrlWidget* Widget() const;

 protected:
  void OnStyleChanged(DWORD oldStyle) override;
};
