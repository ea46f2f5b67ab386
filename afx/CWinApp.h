// The application object. main() hands over to AfxWinMain, which makes the
// QApplication, installs the delivery of posted messages on the Qt loop and
// runs the application's InitInstance. A dialog program runs its main dialog
// modally inside InitInstance and returns FALSE, so the process ends when
// that dialog ends.
#pragma once
#include "AfxMsg.h"
#include "CString.h"

class CWnd;

class CWinApp {
 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance();
  virtual int ExitInstance();

  // The application's wait cursor: nested calls count; +1 starts, -1 ends.
  void DoWaitCursor(int nCode);
  void BeginWaitCursor() { DoWaitCursor(1); }
  void EndWaitCursor() { DoWaitCursor(-1); }

  HICON LoadIcon(UINT id) const;

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;
};

CWinApp* AfxGetApp();
// The wait cursor of the process: +1 starts, -1 ends; nested calls count.
void AfxDoWaitCursor(int nCode);
// The application's name (the caption of message boxes without one).
const char* AfxGetAppName();

// After a QApplication exists: posted messages are delivered by the Qt loop
// (nested modal loops included) and the dialog font becomes the default.
void AfxInitialize();

// The program's main: makes the QApplication, AfxInitialize, InitInstance;
// runs the Qt loop only when InitInstance returned TRUE; then ExitInstance.
int AfxWinMain(int argc, char** argv);
