// Messages, notification codes and the notification records of the window
// layer, with their Win32 values and field names, so handlers read as they
// would against the original API.
#pragma once
#include <cstdint>

#include "AfxStyles.h"
#include "WinTypes.h"

typedef uintptr_t UINT_PTR;
typedef uintptr_t DWORD_PTR;
typedef intptr_t INT_PTR;
typedef struct HICON__* HICON;
typedef struct HBITMAP__* HBITMAP;

// Messages beyond those of WinTypes.h.
enum : UINT {
  WM_SETTEXT = 0x000C,
  WM_GETTEXT = 0x000D,
  WM_GETTEXTLENGTH = 0x000E,
  WM_ERASEBKGND = 0x0014,
  WM_SETICON = 0x0080,
  WM_NCDESTROY = 0x0082,
  WM_KEYDOWN = 0x0100,
  WM_ENTERSIZEMOVE = 0x0231,
};

// WM_SETICON wParam.
enum : UINT { ICON_SMALL = 0, ICON_BIG = 1 };

// SetWindowPos flags.
enum : UINT {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
  SWP_NOOWNERZORDER = 0x0200,
};

// Command notification codes (HIWORD of WM_COMMAND's wParam).
enum : UINT {
  BN_CLICKED = 0,
  BN_DOUBLECLICKED = 5,
  STN_CLICKED = 0,
  STN_DBLCLK = 1,
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,
  EN_UPDATE = 0x0400,
  CBN_SELCHANGE = 1,
  CBN_DBLCLK = 2,
  CBN_SETFOCUS = 3,
  CBN_KILLFOCUS = 4,
  CBN_EDITCHANGE = 5,
  CBN_EDITUPDATE = 6,
  CBN_DROPDOWN = 7,
  CBN_CLOSEUP = 8,
  CBN_SELENDOK = 9,
  CBN_SELENDCANCEL = 10,
  LBN_SELCHANGE = 1,
  LBN_DBLCLK = 2,
};

// WM_NOTIFY codes (negative numbers, as unsigned).
enum : UINT {
  NM_FIRST = 0u,
  NM_CLICK = 0u - 2u,
  NM_DBLCLK = 0u - 3u,
  NM_RETURN = 0u - 4u,
  NM_RCLICK = 0u - 5u,
  NM_RDBLCLK = 0u - 6u,
  NM_SETFOCUS = 0u - 7u,
  NM_KILLFOCUS = 0u - 8u,
  NM_CUSTOMDRAW = 0u - 12u,
  TCN_KEYDOWN = 0u - 550u,
  TCN_SELCHANGE = 0u - 551u,
  TCN_SELCHANGING = 0u - 552u,
};

// Combo box and list box results.
enum : int { CB_ERR = -1, CB_ERRSPACE = -2, LB_ERR = -1 };

// Check states of buttons.
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2 };

// Header of every WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
typedef NMHDR* LPNMHDR;

// Tab items.
enum : UINT { TCIF_TEXT = 0x0001, TCIF_IMAGE = 0x0002, TCIF_RTLREADING = 0x0004, TCIF_PARAM = 0x0008, TCIF_STATE = 0x0010 };
struct TCITEM {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
};
typedef TCITEM TC_ITEM;

// Process-wide flag of the programs: set by the first activation of the main
// window or of a page; layout on resizing waits for it.
extern int g_bActivated;
