// Constants and notification records of tree views, with their Win32 values
// and field names.
#pragma once
#include "AfxCommCtrl.h"

struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;

#define TVI_ROOT ((HTREEITEM)(intptr_t)-0x10000)
#define TVI_FIRST ((HTREEITEM)(intptr_t)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(intptr_t)-0x0FFFE)

// Item mask.
enum : UINT {
  TVIF_TEXT = 0x0001,
  TVIF_IMAGE = 0x0002,
  TVIF_PARAM = 0x0004,
  TVIF_STATE = 0x0008,
  TVIF_HANDLE = 0x0010,
  TVIF_SELECTEDIMAGE = 0x0020,
};
// Item states.
enum : UINT { TVIS_SELECTED = 0x0002, TVIS_EXPANDED = 0x0020 };
// Expand codes.
enum : UINT { TVE_COLLAPSE = 0x0001, TVE_EXPAND = 0x0002, TVE_TOGGLE = 0x0003 };
// Image list kinds.
enum : int { TVSIL_NORMAL = 0, TVSIL_STATE = 2 };
// Hit-test results.
enum : UINT {
  TVHT_NOWHERE = 0x0001,
  TVHT_ONITEMICON = 0x0002,
  TVHT_ONITEMLABEL = 0x0004,
  TVHT_ONITEMSTATEICON = 0x0040,
  TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON,
  TVHT_ONITEMINDENT = 0x0008,
  TVHT_ONITEMBUTTON = 0x0010,
  TVHT_ONITEMRIGHT = 0x0020,
};

// Notifications (ANSI forms: the programs are narrow-character programs).
enum : UINT {
  TVN_FIRST = 0u - 400u,
  TVN_SELCHANGEDA = TVN_FIRST - 2u,
  TVN_BEGINLABELEDITA = TVN_FIRST - 10u,
  TVN_ENDLABELEDITA = TVN_FIRST - 11u,
  TVN_KEYDOWN = TVN_FIRST - 12u,
  TVN_SELCHANGED = TVN_SELCHANGEDA,
  TVN_BEGINLABELEDIT = TVN_BEGINLABELEDITA,
  TVN_ENDLABELEDIT = TVN_ENDLABELEDITA,
};

struct TVITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  LPARAM lParam;
};
typedef TVITEM TV_ITEM;

// TVN_BEGINLABELEDIT: item holds the node and its text; a nonzero answer
// refuses the edit. TVN_ENDLABELEDIT: pszText is the edited text, or null
// when the edit was cancelled; a nonzero answer sets the node's text to it.
struct NMTVDISPINFO {
  NMHDR hdr;
  TVITEM item;
};
typedef NMTVDISPINFO* LPNMTVDISPINFO;
typedef NMTVDISPINFO TV_DISPINFO;

struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;
  TVITEM itemOld;
  TVITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

struct NMTVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
typedef NMTVKEYDOWN* LPNMTVKEYDOWN;
typedef NMTVKEYDOWN TV_KEYDOWN;

struct TVHITTESTINFO {
  POINT pt;
  UINT flags;
  HTREEITEM hItem;
};
