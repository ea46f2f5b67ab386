// A window of the dialog layer: a Qt widget together with a window handle
// (HWND) made by CreateMessageTarget, so that SendMessage and PostMessage
// reach WindowProc, and a message map that binds handlers by message, id and
// notification code.
//
// Qt events arrive as the messages the handlers expect: a resize as WM_SIZE
// (client size, sent at once also while the window is hidden), activation of
// a top-level window as WM_ACTIVATE (its first show activates it and then
// sends WM_SIZE once more, as the platform's does), the close button as
// WM_CLOSE, the end of the user's move or resize of a normal top-level
// window as WM_EXITSIZEMOVE (once the geometry has settled; the program's
// own placing, maximising, minimising and restoring give none),
// timers as WM_TIMER, control actions of the user as WM_COMMAND and
// WM_NOTIFY to the parent.
#pragma once
#include <memory>
#include <vector>

#include "AfxMessageMap.h"
#include "AfxRes.h"
#include "AfxMsg.h"
#include "CString.h"

class QWidget;
class QObject;
class CMenu;

namespace kv::afx {
class WndEventFilter;
}

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromWidget(const QWidget* widget);

  // ---- the Qt side (for controls of later kinds and for tests) ----------
  // The window's widget (the frame of a top-level window).
  QWidget* GetWidget() const;
  // The widget that holds the children and defines client coordinates.
  QWidget* GetClientWidget() const;
  // Binds a widget made elsewhere (a control of the template) to this object.
  void AttachWidget(QWidget* widget, int id, CWnd* parent, DWORD style, DWORD exStyle);
  // Takes over the control `id` of `parent`: this object then answers for it
  // (GetDlgItem returns it) and the generic object made with the template goes.
  BOOL SubclassDlgItem(UINT id, CWnd* parent);

  // ---- hierarchy ---------------------------------------------------------
  CWnd* GetParent() const { return m_pParentWnd; }
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return m_nID; }
  const std::vector<CWnd*>& GetChildren() const { return m_children; }
  virtual BOOL DestroyWindow();

  // ---- text (CP932) ------------------------------------------------------
  void SetWindowText(LPCTSTR text);
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCTSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* pTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;

  // ---- geometry ----------------------------------------------------------
  void GetClientRect(RECT* rect) const;
  // Screen coordinates; for a top-level window the frame is included.
  void GetWindowRect(RECT* rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
  // `after` only matters for the z-order (nullptr: top).
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  void ScreenToClient(RECT* rect) const;
  void ScreenToClient(POINT* pt) const;
  void ClientToScreen(RECT* rect) const;
  void ClientToScreen(POINT* pt) const;
  // Dialog units of the dialog templates to pixels (6 x 12 px base units).
  static void MapDialogRect(RECT* rect);
  // Whether a move or resize of the user's waits for its geometry to settle
  // before it is reported as ended; EndPendingSizeMove reports it at once
  // (for tests, which do not wait for the settling time).
  BOOL IsSizeMovePending() const;
  void EndPendingSizeMove();

  // ---- state -------------------------------------------------------------
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  BOOL SetForegroundWindow();
  void BringWindowToTop();
  // Repaints at once (the code runs inside a blocking request and needs the
  // progress text on screen now).
  void UpdateWindow();
  void Invalidate(BOOL erase = TRUE);
  DWORD GetStyle() const { return m_dwStyle; }
  DWORD GetExStyle() const { return m_dwExStyle; }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  HICON SetIcon(HICON icon, BOOL bigIcon);
  HICON GetIcon(BOOL bigIcon) const;

  // ---- menu --------------------------------------------------------------
  CMenu* GetMenu() const { return m_pMenu; }
  // Puts a menu bar on a top-level window (the menu stays the caller's).
  BOOL SetMenu(CMenu* menu);
  void DrawMenuBar();

  // ---- messages ----------------------------------------------------------
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Searches the message maps; TRUE when a handler took the message.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // Notifications of a control to its parent, for control classes.
  void NotifyParentCommand(UINT code);
  LRESULT NotifyParent(NMHDR& hdr);

  // ---- timers ------------------------------------------------------------
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // ---- message boxes and the wait cursor ----------------------------------
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
  void BeginWaitCursor();
  void EndWaitCursor();

  // ---- default handlers that derived handlers may call ---------------------
  void OnSize(UINT nType, int cx, int cy);
  void OnMove(int x, int y);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  void OnClose();
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnShowWindow(BOOL bShow, UINT nStatus);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // What WM_CLOSE does when no handler takes it: a plain window is destroyed;
  // a dialog cancels.
  virtual void OnDefaultClose();
  virtual void PostNcDestroy() {}
  // Called after ModifyStyle changed the style bits, so a control can follow.
  virtual void OnStyleChanged(DWORD oldStyle) { (void)oldStyle; }

  // Makes the handle and binds `widget` (already parented) as this window.
  void CreateHandle();
  void BindWidget(QWidget* widget, QWidget* client);
  void SetMenuBarWidget(QWidget* bar);

 private:
  friend class kv::afx::WndEventFilter;
  friend class CDialog;
  void AddChild(CWnd* child);
  void RemoveChild(CWnd* child);
  void ReportSize(bool always = false);
  void LayoutFrame();
  // A top-level window's geometry changed: a normal window that left its
  // settled geometry waits for the end of the user's move or resize.
  void NoteGeometryChange();
  void NoteStateChange();
  void EndSizeMove();
  // WM_ACTIVATE for a change of the top-level window's activation.
  void ReportActivation(bool active);
  void ReleaseWidget(bool deleteIt);

  CWnd* m_pParentWnd = nullptr;
  int m_nID = 0;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  std::vector<CWnd*> m_children;
  std::vector<std::unique_ptr<CWnd>> m_ownedControls;
  CMenu* m_pMenu = nullptr;
  HICON m_hIconBig = nullptr;
  HICON m_hIconSmall = nullptr;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Text conversion at the Qt border (CP932 inside).
#include <QString>
QString AfxToQt(const char* cp932);
CString AfxFromQt(const QString& text);
