// Constants and notification records of the common controls beyond the tab
// control: list views, their headers, image lists, custom drawing and the
// colours it deals in, with their Win32 values and field names.
#pragma once
#include "AfxMsg.h"

// ---- colours -----------------------------------------------------------------
typedef DWORD COLORREF;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return (COLORREF)r | ((COLORREF)g << 8) | ((COLORREF)b << 16); }
constexpr BYTE GetRValue(COLORREF c) { return (BYTE)(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return (BYTE)((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return (BYTE)((c >> 16) & 0xFF); }
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// System colour indexes.
enum : int {
  COLOR_WINDOW = 5,
  COLOR_WINDOWTEXT = 8,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_GRAYTEXT = 17,
};
// The classic desktop colours, fixed so that drawings do not depend on the
// installed style: a white window with black text, a blue highlight.
COLORREF GetSysColor(int index);

// ---- image lists ---------------------------------------------------------------
enum : UINT {
  ILC_MASK = 0x0001,
  ILC_COLOR = 0x0000,
  ILC_COLOR4 = 0x0004,
  ILC_COLOR8 = 0x0008,
  ILC_COLOR16 = 0x0010,
  ILC_COLOR24 = 0x0018,
  ILC_COLOR32 = 0x0020,
};

// ---- list views ------------------------------------------------------------------
// Extended styles.
enum : DWORD {
  LVS_EX_GRIDLINES = 0x0001,
  LVS_EX_SUBITEMIMAGES = 0x0002,
  LVS_EX_CHECKBOXES = 0x0004,
  LVS_EX_TRACKSELECT = 0x0008,
  LVS_EX_HEADERDRAGDROP = 0x0010,
  LVS_EX_FULLROWSELECT = 0x0020,
  LVS_EX_ONECLICKACTIVATE = 0x0040,
  LVS_EX_TWOCLICKACTIVATE = 0x0080,
};
// Column formats.
enum : int { LVCFMT_LEFT = 0x0000, LVCFMT_RIGHT = 0x0001, LVCFMT_CENTER = 0x0002, LVCFMT_JUSTIFYMASK = 0x0003 };
// Column mask.
enum : UINT { LVCF_FMT = 0x0001, LVCF_WIDTH = 0x0002, LVCF_TEXT = 0x0004, LVCF_SUBITEM = 0x0008 };
// Item mask.
enum : UINT { LVIF_TEXT = 0x0001, LVIF_IMAGE = 0x0002, LVIF_PARAM = 0x0004, LVIF_STATE = 0x0008 };
// Item states.
enum : UINT { LVIS_FOCUSED = 0x0001, LVIS_SELECTED = 0x0002 };
// GetNextItem flags.
enum : int { LVNI_ALL = 0x0000, LVNI_FOCUSED = 0x0001, LVNI_SELECTED = 0x0002 };
// Image list kinds.
enum : int { LVSIL_NORMAL = 0, LVSIL_SMALL = 1, LVSIL_STATE = 2 };
// Rectangle kinds of GetItemRect and GetSubItemRect.
enum : int { LVIR_BOUNDS = 0, LVIR_ICON = 1, LVIR_LABEL = 2 };

struct LVCOLUMN {
  UINT mask;
  int fmt;
  int cx;
  LPSTR pszText;
  int cchTextMax;
  int iSubItem;
};

struct LVITEM {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};

// ---- headers -----------------------------------------------------------------------
// Header notifications reach the list view's parent as they do on Windows:
// idFrom 0 (the header's id) and hwndFrom the header. The programs are
// narrow-character programs, so the ANSI forms are the ones sent; handlers
// accept both.
enum : UINT {
  HDN_FIRST = 0u - 300u,
  HDN_ITEMCHANGEDA = HDN_FIRST - 1u,
  HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5u,
  HDN_BEGINTRACKA = HDN_FIRST - 6u,
  HDN_ENDTRACKA = HDN_FIRST - 7u,
  HDN_TRACKA = HDN_FIRST - 8u,
  HDN_ITEMCHANGEDW = HDN_FIRST - 21u,
  HDN_DIVIDERDBLCLICKW = HDN_FIRST - 25u,
  HDN_BEGINTRACKW = HDN_FIRST - 26u,
  HDN_ENDTRACKW = HDN_FIRST - 27u,
  HDN_TRACKW = HDN_FIRST - 28u,
};
enum : UINT { HDI_WIDTH = 0x0001, HDI_TEXT = 0x0002, HDI_FORMAT = 0x0004 };

struct HDITEM {
  UINT mask;
  int cxy;
  LPSTR pszText;
  HBITMAP hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
};

struct NMHEADER {
  NMHDR hdr;
  int iItem;
  int iButton;
  HDITEM* pitem;
};
typedef NMHEADER* LPNMHEADER;

// ---- custom drawing (NM_CUSTOMDRAW) -----------------------------------------------
enum : DWORD {
  CDDS_PREPAINT = 0x00000001,
  CDDS_POSTPAINT = 0x00000002,
  CDDS_PREERASE = 0x00000003,
  CDDS_POSTERASE = 0x00000004,
  CDDS_ITEM = 0x00010000,
  CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT,
  CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT,
  CDDS_SUBITEM = 0x00020000,
};
enum : LRESULT {
  CDRF_DODEFAULT = 0x00000000,
  CDRF_NEWFONT = 0x00000002,
  CDRF_SKIPDEFAULT = 0x00000004,
  CDRF_NOTIFYPOSTPAINT = 0x00000010,
  CDRF_NOTIFYITEMDRAW = 0x00000020,
  CDRF_NOTIFYSUBITEMDRAW = 0x00000020,
  CDRF_NOTIFYPOSTERASE = 0x00000040,
};
enum : UINT { CDIS_SELECTED = 0x0001, CDIS_FOCUS = 0x0010 };

typedef void* HDC;

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage;
  HDC hdc;
  RECT rc;
  DWORD_PTR dwItemSpec;  // the item (row) index
  UINT uItemState;
  LPARAM lItemlParam;
};
typedef NMCUSTOMDRAW* LPNMCUSTOMDRAW;

struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText;
  COLORREF clrTextBk;
  int iSubItem;
};
typedef NMLVCUSTOMDRAW* LPNMLVCUSTOMDRAW;

// ---- list-view notifications for user actions ----------------------------------------
// NM_CLICK, NM_DBLCLK and NM_RCLICK (NMITEMACTIVATE) follow a click on the
// list (the row under it, -1 for none), LVN_KEYDOWN (NMLVKEYDOWN) a key
// pressed while the list has the focus, LVN_COLUMNCLICK (NMLISTVIEW, iItem
// -1, iSubItem the column) a click on a column heading.
enum : UINT {
  LVN_FIRST = 0u - 100u,
  LVN_ITEMCHANGED = LVN_FIRST - 1u,
  LVN_COLUMNCLICK = LVN_FIRST - 8u,
  LVN_KEYDOWN = LVN_FIRST - 55u,
};
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
};
typedef NMLVKEYDOWN* LPNMLVKEYDOWN;
typedef NMLVKEYDOWN LV_KEYDOWN;
// Hit-test results.
enum : UINT { LVHT_NOWHERE = 0x0001, LVHT_ONITEMICON = 0x0002, LVHT_ONITEMLABEL = 0x0004, LVHT_ONITEM = 0x000E };
struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};
// Sort callback of SortItems: the two rows' item data and the caller's value.
typedef int (*PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);
