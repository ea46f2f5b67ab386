// A program's own log file of events. Each program names its log once at
// start, which deletes the log of the previous run; the resident scheduler
// then appends lines "YYYY/MM/DD hh:mm.ss,<text>" (Shift_JIS, CR LF) to it.
// Failures are reported by a FALSE result and a Japanese error text, never by
// an exception; a program with windows installs the notice that shows the
// text to the user (the core itself shows nothing).
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CErrLog {
 public:
  // Shows a failure to the user; installed by a program with windows.
  using FailureNotice = void (*)(const char* text);

  CErrLog() = default;

  // Names the log and deletes what a previous run left there.
  void SetLogFile(CString path);
  // Appends one stamped line; FALSE (and the error text) when the file
  // cannot be opened or written, in which case the log keeps what it had.
  BOOL Write(const char* text);

  const CString& GetErrorText() const { return m_strErrorText; }
  const CString& GetLogPath() const { return m_strLogPath; }

  // The notice used for failures by every CErrLog of the process (nullptr:
  // none); returns the previous one.
  static FailureNotice SetFailureNotice(FailureNotice notice);

  // Members in this order: the error text (empty after success), the path.
  CString m_strErrorText;
  CString m_strLogPath;
};
