#include "CUpdaterDlg.h"

#include "CWinApp.h"
#include "Clock.h"
#include "FileSys.h"
#include "NamedMutex.h"
#include "AfxShell.h"
#include "WinError.h"
#include "WinMsg.h"

const char CUpdaterDlg::kMainProgram[] = "Kumovar";
const char CUpdaterDlg::kScheduler[] = "KVtimer";

BEGIN_MESSAGE_MAP(CUpdaterDlg, CDialog)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CUpdaterDlg::CUpdaterDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(128) : nullptr;
}

CUpdaterDlg::~CUpdaterDlg() {
  if (m_hWnd) DestroyWindow();
  if (m_hMutex) CloseHandle(m_hMutex);
}

void CUpdaterDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1000, m_Picture);
}

BOOL CUpdaterDlg::HasUpdateFiles(const CString& folder) {
  _finddata_t fd;
  intptr_t h = _findfirst(folder + "/*.*", &fd);
  if (h == -1) return FALSE;
  BOOL found = FALSE;
  do {
    if (!(fd.attrib & _A_SUBDIR)) found = TRUE;
  } while (!found && _findnext(h, &fd) == 0);
  _findclose(h);
  return found;
}

BOOL CUpdaterDlg::IsSchedulerRunning() {
  // The scheduler holds its named mutex for its whole life; a handle
  // published by one that died is not a running scheduler.
  HANDLE probe = CreateMutex(nullptr, FALSE, kScheduler);
  if (!probe) return FALSE;
  BOOL held = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(probe);
  return held;
}

BOOL CUpdaterDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_SystemConf.LoadSystem();

  // One updater at a time: a second one ends at once.
  m_hMutex = CreateMutex(nullptr, TRUE, "Updater");
  if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    EndDialog(IDOK);
    return FALSE;
  }

  CString dir = m_SystemConf.GetModuleDir();
  if (kv::FileExists(dir + "Title.bmp") && m_Title.LoadFromFile(dir + "Title.bmp"))
    m_Picture.SetPixmap(m_Title.GetPixmap());

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);

  if (HasUpdateFiles(dir + "Update")) {
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
    HWND scheduler = kv::LongToHandle(m_SystemConf.m_System.KVtimerWinHandle);
    m_bSchedulerWasRunning = scheduler != nullptr && IsSchedulerRunning();
    if (m_bSchedulerWasRunning) CloseScheduler(scheduler);
    SetTimer(kTimerInstall, 3000);
  } else {
    StartProgram(kMainProgram);
    SetDlgItemText(1001, "");
    SetTimer(kTimerClose, 1000);
  }
  return TRUE;
}

void CUpdaterDlg::CloseScheduler(HWND scheduler) {
  // The close request is handled in the scheduler's own process; wait until
  // that process has ended (its mutex is free), but never for ever.
  ::PostMessage(scheduler, WM_CLOSE, 0, 0);
  DWORD start = timeGetTime();
  while (IsSchedulerRunning() && timeGetTime() - start < kSchedulerEndWaitMs) Sleep(20);
}

void CUpdaterDlg::StartProgram(const char* name) {
  // A program that cannot be started is not reported.
  CString path = m_SystemConf.GetModuleDir() + name;
  AfxShellExecute(m_hWnd, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL);
}

void CUpdaterDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerInstall) {
    KillTimer(kTimerInstall);
    m_SystemConf.InstallUpdateFiles();
    if (m_bSchedulerWasRunning) StartProgram(kScheduler);
    StartProgram(kMainProgram);
    EndDialog(IDOK);
  } else if (nIDEvent == kTimerClose) {
    KillTimer(kTimerClose);
    EndDialog(IDOK);
  }
  CDialog::OnTimer(nIDEvent);
}
