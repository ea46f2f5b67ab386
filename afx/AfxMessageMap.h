// Message maps: each window class lists its handlers in a static table, bound
// by message, control id and notification code, so a class reads like its
// description:
//
//   BEGIN_MESSAGE_MAP(CWeatherTabDlg, CDialog)
//     ON_BN_CLICKED(1004, &CWeatherTabDlg::OnGetLatest)
//     ON_WM_SIZE()
//   END_MESSAGE_MAP()
//
// CWnd::WindowProc looks a message up in the most derived table first, then
// in the tables of the base classes; the first matching entry handles it.
// Handlers may be private or protected: the entries are built inside a
// member function of the class.
#pragma once
#include "AfxMsg.h"

class CWnd;

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // 0 ends the table
  UINT nCode;     // notification code (WM_COMMAND, WM_NOTIFY)
  UINT nID;       // first and last control or command id (WM_COMMAND, WM_NOTIFY)
  UINT nLastID;
  // Runs the handler; the result goes to *pResult. FALSE passes the message on.
  BOOL (*pfn)(CWnd* self, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                    \
 protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap();  \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    [[maybe_unused]] typedef theClass ThisClass;                                    \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                      \
  {0, 0, 0, 0, nullptr}};                                                                     \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                          \
  }

// ---- commands and control notifications (WM_COMMAND) ----------------------
#define ON_CONTROL(code, id, memberFxn)                                         \
  {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id),                           \
   [](CWnd* w, WPARAM, LPARAM, LRESULT*) -> BOOL {                             \
     (static_cast<ThisClass*>(w)->*(memberFxn))();                             \
     return TRUE;                                                              \
   }},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                           \
  {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast),                       \
   [](CWnd* w, WPARAM wp, LPARAM, LRESULT*) -> BOOL {                          \
     (static_cast<ThisClass*>(w)->*(memberFxn))((UINT)LOWORD(wp));             \
     return TRUE;                                                              \
   }},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) ON_CONTROL_RANGE(0, id, idLast, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)

// ---- notifications (WM_NOTIFY): void Handler(NMHDR*, LRESULT*) ------------
#define ON_NOTIFY(code, id, memberFxn)                                          \
  {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id),                            \
   [](CWnd* w, WPARAM, LPARAM lp, LRESULT* r) -> BOOL {                        \
     (static_cast<ThisClass*>(w)->*(memberFxn))(reinterpret_cast<NMHDR*>(lp), r); \
     return TRUE;                                                              \
   }},
// void Handler(UINT id, NMHDR*, LRESULT*)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                            \
  {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast),                        \
   [](CWnd* w, WPARAM wp, LPARAM lp, LRESULT* r) -> BOOL {                     \
     (static_cast<ThisClass*>(w)->*(memberFxn))((UINT)wp, reinterpret_cast<NMHDR*>(lp), r); \
     return TRUE;                                                              \
   }},

// ---- any message: LRESULT Handler(WPARAM, LPARAM) --------------------------
#define ON_MESSAGE(message, memberFxn)                                          \
  {(UINT)(message), 0, 0, 0,                                                   \
   [](CWnd* w, WPARAM wp, LPARAM lp, LRESULT* r) -> BOOL {                     \
     *r = (static_cast<ThisClass*>(w)->*(memberFxn))(wp, lp);                  \
     return TRUE;                                                              \
   }},

// ---- standard window messages ---------------------------------------------
// void OnSize(UINT nType, int cx, int cy)
#define ON_WM_SIZE()                                                            \
  {WM_SIZE, 0, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp, LRESULT*) -> BOOL {     \
     static_cast<ThisClass*>(w)->OnSize((UINT)wp, LOWORD(lp), HIWORD(lp));     \
     return TRUE;                                                              \
   }},
// void OnMove(int x, int y)
#define ON_WM_MOVE()                                                            \
  {WM_MOVE, 0, 0, 0, [](CWnd* w, WPARAM, LPARAM lp, LRESULT*) -> BOOL {        \
     static_cast<ThisClass*>(w)->OnMove((short)LOWORD(lp), (short)HIWORD(lp)); \
     return TRUE;                                                              \
   }},
// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER()                                                           \
  {WM_TIMER, 0, 0, 0, [](CWnd* w, WPARAM wp, LPARAM, LRESULT*) -> BOOL {       \
     static_cast<ThisClass*>(w)->OnTimer((UINT_PTR)wp);                        \
     return TRUE;                                                              \
   }},
// void OnDestroy()
#define ON_WM_DESTROY()                                                         \
  {WM_DESTROY, 0, 0, 0, [](CWnd* w, WPARAM, LPARAM, LRESULT*) -> BOOL {        \
     static_cast<ThisClass*>(w)->OnDestroy();                                  \
     return TRUE;                                                              \
   }},
// void OnClose()
#define ON_WM_CLOSE()                                                           \
  {WM_CLOSE, 0, 0, 0, [](CWnd* w, WPARAM, LPARAM, LRESULT*) -> BOOL {          \
     static_cast<ThisClass*>(w)->OnClose();                                    \
     return TRUE;                                                              \
   }},
// void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
#define ON_WM_ACTIVATE()                                                        \
  {WM_ACTIVATE, 0, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp, LRESULT*) -> BOOL { \
     static_cast<ThisClass*>(w)->OnActivate(LOWORD(wp), CWnd::FromHandle((HWND)lp), HIWORD(wp) != 0); \
     return TRUE;                                                              \
   }},
// void OnPaint(), at every repaint of the window, after which the window
// paints itself as usual
#define ON_WM_PAINT()                                                           \
  {WM_PAINT, 0, 0, 0, [](CWnd* w, WPARAM, LPARAM, LRESULT*) -> BOOL {          \
     static_cast<ThisClass*>(w)->OnPaint();                                    \
     return TRUE;                                                              \
   }},
// void OnShowWindow(BOOL bShow, UINT nStatus)
#define ON_WM_SHOWWINDOW()                                                      \
  {WM_SHOWWINDOW, 0, 0, 0, [](CWnd* w, WPARAM wp, LPARAM lp, LRESULT*) -> BOOL { \
     static_cast<ThisClass*>(w)->OnShowWindow((BOOL)wp, (UINT)lp);             \
     return TRUE;                                                              \
   }},
