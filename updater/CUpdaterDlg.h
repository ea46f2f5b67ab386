// The updater's window: a borderless title picture with the text
// "プログラムのアップデートを行っています". When files wait in Update/ it closes
// the resident scheduler, waits three seconds, copies the waiting files over
// the program folder, starts the scheduler again when it had been running and
// starts the main program; when nothing waits it only starts the main
// program and ends a second later.
#pragma once
#include "CBitmap.h"
#include "CDialog.h"
#include "CStatic.h"
#include "CSystemConf.h"

class CUpdaterDlg : public CDialog {
 public:
  enum { IDD = 102 };
  enum : UINT { kTimerInstall = 100, kTimerClose = 101 };
  enum : int { kWidth = 474, kHeight = 225 };
  // The longest wait for the scheduler to end after the close request.
  enum : DWORD { kSchedulerEndWaitMs = 5000 };
  static const char kMainProgram[];
  static const char kScheduler[];

  explicit CUpdaterDlg(CWnd* pParent = nullptr);
  ~CUpdaterDlg() override;

  BOOL OnInitDialog() override;
  // TRUE when `folder` (no trailing "/") holds at least one entry that is not
  // a folder; FALSE when it holds none or does not exist.
  static BOOL HasUpdateFiles(const CString& folder);
  // TRUE while a resident scheduler of this user runs (it holds its mutex).
  static BOOL IsSchedulerRunning();

  BOOL SchedulerWasRunning() const { return m_bSchedulerWasRunning; }
  CStatic& Picture() { return m_Picture; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  void CloseScheduler(HWND scheduler);
  void StartProgram(const char* name);

  // Members: the picture control, the icon, the settings.
  CStatic m_Picture;
  HICON m_hIcon = nullptr;
  CSystemConf m_SystemConf;

  CBitmap m_Title;
  HANDLE m_hMutex = nullptr;
  BOOL m_bSchedulerWasRunning = FALSE;
};
