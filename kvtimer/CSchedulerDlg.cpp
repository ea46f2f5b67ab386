#include "CSchedulerDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <cstring>

#include "AfxPopupMenu.h"
#include "CAboutDlg.h"
#include "CRemoteMessageListener.h"
#include "CWinApp.h"
#include "Encoding.h"
#include "NamedMutex.h"
#include "AfxShell.h"
#include "WinError.h"
#include "WinMsg.h"

namespace {

enum : UINT { SC_CLOSE = 0xF060 };

// Escape and Enter would end a dialog; the hidden window swallows them so
// that no key can end the program.
class SwallowDialogKeys : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* ev) override {
    if (ev->type() != QEvent::KeyPress) return false;
    int key = static_cast<QKeyEvent*>(ev)->key();
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
  }
};

}  // namespace

const char CSchedulerDlg::kMainProgram[] = "Kumovar";
const char CSchedulerDlg::kErrLogName[] = "KVtimer_err.log";

BEGIN_MESSAGE_MAP(CSchedulerDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_COMMAND(CSchedulerDlg::kCmdOpenMain, &CSchedulerDlg::OnOpenMain)
  ON_COMMAND(CSchedulerDlg::kCmdQuit, &CSchedulerDlg::OnQuit)
  ON_COMMAND(CSchedulerDlg::kCmdSettings, &CSchedulerDlg::OnSettings)
  ON_COMMAND(CSchedulerDlg::kCmdAbout, &CSchedulerDlg::OnAbout)
END_MESSAGE_MAP()

CSchedulerDlg::CSchedulerDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  m_bHiddenModal = true;
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(128) : nullptr;
}

CSchedulerDlg::~CSchedulerDlg() {
  if (m_hWnd) DestroyWindow();
  if (m_hMutex) CloseHandle(m_hMutex);
}

BOOL CSchedulerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_SystemConf.LoadSystem();
  m_SystemConf.LoadDialup();
  m_SystemConf.LoadAutoRec();
  m_SystemConf.LoadAutoRecTab();

  // One resident scheduler per user: a second start ends quietly.
  CString name, version;
  AfxLoadString(102, name);
  AfxLoadString(103, version);
  m_hMutex = CreateMutex(nullptr, TRUE, name);
  if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    m_bSecondInstance = TRUE;
    EndDialog(IDCANCEL);
    return FALSE;
  }

  // Listen before publishing, so a close sent to the published handle arrives.
  m_listener = std::make_unique<CRemoteMessageListener>(m_hWnd);
  long handle = kv::HandleToLong(m_hWnd);
  m_SystemConf.m_System.KVtimerWinHandle = (int)handle;
  m_SystemConf.WriteIni("SYSTEM", "KVtimerWinHandle", FormatString("%ld", handle));

  m_Menu.LoadMenu(kMenuId);
  m_pTrayMenu = m_Menu.GetSubMenu(0);

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  CString title = name + " Ver" + version;
  SetWindowText(title);

  // The previous run's log goes now, whether or not this run writes one.
  m_ErrLog.SetLogFile(m_SystemConf.GetModuleDir() + kErrLogName);

  m_nid.cbSize = 88;
  m_nid.hWnd = m_hWnd;
  m_nid.uID = 0;
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = kTrayMessage;
  m_nid.hIcon = m_hIcon;
  SetTrayTip(title);
  m_bTrayAdded = Shell_NotifyIcon(NIM_ADD, &m_nid) != FALSE;

  if (GetWidget()) {
    m_keyFilter = std::make_unique<SwallowDialogKeys>();
    GetWidget()->installEventFilter(m_keyFilter.get());
  }
  // The window is never shown, so the window system never activates it:
  // the first activation, which starts the timers, is posted here.
  PostMessage(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  return TRUE;
}

void CSchedulerDlg::SetTrayTip(const CString& tip) {
  const char* s = tip.GetString();
  size_t n = 0, len = std::strlen(s);
  while (n < len) {
    size_t step = kv::IsCp932Lead((unsigned char)s[n]) && n + 1 < len ? 2 : 1;
    if (n + step > sizeof m_nid.szTip - 1) break;
    n += step;
  }
  std::memset(m_nid.szTip, 0, sizeof m_nid.szTip);
  std::memcpy(m_nid.szTip, s, n);
}

LRESULT CSchedulerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED) ShowWindow(SW_HIDE);
      break;
    case WM_ACTIVATE:
      if (!m_bActivated && !m_bSecondInstance) OnFirstActivation();
      break;
    case kTrayMessage:
      if (lParam == WM_LBUTTONDOWN || lParam == WM_RBUTTONDOWN) OpenTrayMenu();
      break;
    case WM_SYSCOMMAND:
      OnSysCommand((UINT)wParam, lParam);
      return 0;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CSchedulerDlg::OnFirstActivation() {
  m_bActivated = true;
  PostMessage(WM_SIZE, SIZE_MINIMIZED, 0);
  SetTimer(kTimerFirst, 100);
  SetTimer(kTimerMinute, 60000);
}

void CSchedulerDlg::OpenTrayMenu() {
  if (!m_pTrayMenu) return;
  POINT pt{0, 0};
  GetCursorPos(&pt);
  AfxTrackPopupMenu(m_pTrayMenu, TPM_LEFTBUTTON, pt.x, pt.y, this);
}

void CSchedulerDlg::OnSysCommand(UINT nID, LPARAM) {
  switch (nID & 0xFFF0) {
    case kCmdAbout:
      OnAbout();
      break;
    // The system menu's "open" item opens the main program, as the tray
    // menu's does.
    case kCmdOpenMain:
      OnOpenMain();
      break;
    case SC_CLOSE:
      SendMessage(WM_CLOSE);
      break;
    default:
      break;
  }
}

void CSchedulerDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerFirst) KillTimer(kTimerFirst);
  // The timed retrievals and the weather icon run on these two timers.
  CDialog::OnTimer(nIDEvent);
}

void CSchedulerDlg::OnOpenMain() {
  // A running main program is brought to the front by its own single-instance
  // rule; a program that cannot be started is not reported.
  CString program = m_SystemConf.GetModuleDir() + kMainProgram;
  AfxShellExecute(m_hWnd, nullptr, program, nullptr, nullptr, SW_SHOWNORMAL);
}

void CSchedulerDlg::OnQuit() { OnCancel(); }

void CSchedulerDlg::OnSettings() {
  // The settings dialog of the timers and the weather icon arrives with the
  // timed retrievals; after its OK, AUTO_REC and AUTO_REC_TAB are loaded again.
}

void CSchedulerDlg::OnAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

void CSchedulerDlg::OnDestroy() {
  KillTimer(kTimerMinute);
  KillTimer(kTimerFirst);
  if (m_bTrayAdded) {
    Shell_NotifyIcon(NIM_DELETE, &m_nid);
    m_bTrayAdded = false;
  }
  // A second instance never published its handle, so it leaves the first's.
  if (!m_bSecondInstance) m_SystemConf.WriteIni("SYSTEM", "KVtimerWinHandle", "0");
  m_listener.reset();
  if (m_keyFilter && GetWidget()) GetWidget()->removeEventFilter(m_keyFilter.get());
  m_keyFilter.reset();
  CDialog::OnDestroy();
}
