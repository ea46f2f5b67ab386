// The updater's window: a borderless title picture with the text
// "プログラムのアップデートを行っています". When files wait in Update/ it asks
// the resident scheduler to close, waits with its window shown until the
// scheduler has really ended, waits three seconds, copies the waiting files
// over the program folder, starts the scheduler again when it had been
// running and starts the main program; when nothing waits it only starts the
// main program and ends a second later.
#pragma once
#include "CBitmap.h"
#include "CDialog.h"
#include "CStatic.h"
#include "CSystemConf.h"

class CUpdaterDlg : public CDialog {
 public:
  enum { IDD = 102 };
  enum : UINT { kTimerInstall = 100, kTimerClose = 101, kTimerScheduler = 102 };
  enum : int { kWidth = 474, kHeight = 225 };
  // How often the scheduler's end is looked for.
  enum : DWORD { kSchedulerPollMs = 200 };
  // The longest wait for the scheduler to end before the files are
  // installed. A scheduler inside a retrieval ends only when its requests
  // have (each may wait a minute or more for a silent server), so the limit
  // lies well above that. Past it the files go in, but a scheduler that
  // still runs is waited for until it ends: a second one would only find
  // the first one's lock and quit.
  enum : DWORD { kSchedulerEndLimitMs = 10 * 60 * 1000 };
  static const char kMainProgram[];
  static const char kScheduler[];

  // What the scheduler is doing, judged by its lock and its published handle.
  enum class Scheduler {
    Ended,     // nobody holds its lock
    Running,   // the old one still holds it (its handle, or "0" as it ends)
    Replaced,  // another one, with a handle of its own, holds it
  };

  explicit CUpdaterDlg(CWnd* pParent = nullptr);
  ~CUpdaterDlg() override;

  BOOL OnInitDialog() override;
  // TRUE when `folder` (no trailing "/") holds at least one entry that is not
  // a folder; FALSE when it holds none or does not exist.
  static BOOL HasUpdateFiles(const CString& folder);
  // TRUE while a resident scheduler of this user runs (it holds its mutex).
  // Only looks: a scheduler starting at the same moment is never disturbed.
  static BOOL IsSchedulerRunning();
  Scheduler SchedulerNow() const;

  BOOL SchedulerWasRunning() const { return m_bSchedulerWasRunning; }
  CStatic& Picture() { return m_Picture; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  enum class Phase { Closing, Installed };
  void Install();
  // Starts the scheduler (when it had been running and has ended) and the
  // main program, and ends.
  void Finish(Scheduler scheduler);
  void StartProgram(const char* name);

  // Members: the picture control, the icon, the settings.
  CStatic m_Picture;
  HICON m_hIcon = nullptr;
  CSystemConf m_SystemConf;

  CBitmap m_Title;
  HANDLE m_hMutex = nullptr;
  // KVtimerWinHandle as loaded at start: the scheduler to close and restart.
  long m_nSchedulerHandle = 0;
  BOOL m_bSchedulerWasRunning = FALSE;
  Phase m_phase = Phase::Closing;
  DWORD m_dwCloseSent = 0;
};
