#include "CUpdaterDlg.h"

#include "AfxShell.h"
#include "AfxTrace.h"
#include "CWinApp.h"
#include "Clock.h"
#include "FileSys.h"
#include "NamedMutex.h"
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
  // The scheduler holds its named mutex for its whole life. Looking at it
  // must not take it: a scheduler that started at that moment would find it
  // held and end as a second instance.
  HANDLE held = OpenMutex(SYNCHRONIZE, FALSE, kScheduler);
  if (!held) return FALSE;
  CloseHandle(held);
  return TRUE;
}

CUpdaterDlg::Scheduler CUpdaterDlg::SchedulerNow() const {
  if (!IsSchedulerRunning()) return Scheduler::Ended;
  // The old scheduler writes "0" as it ends and a new one its own handle
  // once it runs.
  CSystemConf conf;
  conf.LoadSystem();
  long now = conf.m_System.KVtimerWinHandle;
  return now != 0 && now != m_nSchedulerHandle ? Scheduler::Replaced : Scheduler::Running;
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
    // A handle that is set names a scheduler that ran; one that crashed
    // left it behind and is started again all the same.
    m_nSchedulerHandle = m_SystemConf.m_System.KVtimerWinHandle;
    m_bSchedulerWasRunning = m_nSchedulerHandle != 0;
    if (m_bSchedulerWasRunning) {
      // The close is handled in the scheduler's own process, once whatever
      // it is doing (a retrieval, a dialog) is done; the window stays up
      // while the timer looks for its end.
      ::PostMessage(kv::LongToHandle(m_nSchedulerHandle), WM_CLOSE, 0, 0);
      AfxTrace("close", kScheduler);
      m_dwCloseSent = timeGetTime();
      SetTimer(kTimerScheduler, kSchedulerPollMs);
    } else {
      SetTimer(kTimerInstall, 3000);
    }
  } else {
    StartProgram(kMainProgram);
    SetDlgItemText(1001, "");
    SetTimer(kTimerClose, 1000);
  }
  return TRUE;
}

void CUpdaterDlg::StartProgram(const char* name) {
  // A program that cannot be started is not reported.
  CString path = m_SystemConf.GetModuleDir() + name;
  AfxShellExecute(m_hWnd, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL);
}

void CUpdaterDlg::Install() {
  m_SystemConf.InstallUpdateFiles();
  m_phase = Phase::Installed;
  Scheduler scheduler = m_bSchedulerWasRunning ? SchedulerNow() : Scheduler::Ended;
  if (scheduler == Scheduler::Running) {
    // Past the limit the old scheduler still runs: its successor starts
    // once it has ended.
    SetTimer(kTimerScheduler, kSchedulerPollMs);
    return;
  }
  Finish(scheduler);
}

void CUpdaterDlg::Finish(Scheduler scheduler) {
  if (m_bSchedulerWasRunning && scheduler == Scheduler::Ended) StartProgram(kScheduler);
  StartProgram(kMainProgram);
  EndDialog(IDOK);
}

void CUpdaterDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerScheduler) {
    Scheduler scheduler = SchedulerNow();
    bool waiting = scheduler == Scheduler::Running;
    if (m_phase == Phase::Closing) {
      if (!waiting || timeGetTime() - m_dwCloseSent >= kSchedulerEndLimitMs) {
        KillTimer(kTimerScheduler);
        SetTimer(kTimerInstall, 3000);
      }
    } else if (!waiting) {
      KillTimer(kTimerScheduler);
      Finish(scheduler);
    }
  } else if (nIDEvent == kTimerInstall) {
    KillTimer(kTimerInstall);
    Install();
  } else if (nIDEvent == kTimerClose) {
    KillTimer(kTimerClose);
    EndDialog(IDOK);
  }
  CDialog::OnTimer(nIDEvent);
}
