// The task chain of the batch retrieval dialog: which tasks the start-up
// options choose, the rows that list them, and one step per timer tick (the
// version check with its optional download, then each chosen data category),
// with the skip and stop rules and the progress texts of the running row.
//
// The chain knows no widgets: it writes its rows through the View that the
// dialog gives it, and tells the dialog after each tick what comes next (the
// next timer, waiting for the user, or the end). Every operation runs on a
// CCommProc of its own task with the dialog's window handle, so the step and
// progress messages of the operation come back through OnMessage.
#pragma once
#include <functional>

#include "CSystemConf.h"
#include "CString.h"
#include "WinTypes.h"

class CCommProc;

class CBatchLoadDlgChain {
 public:
  // The tasks in their order; each has its row text and its timer 100 + task.
  enum Task {
    kVersion, kWeather, kJpeg, kAnime, kCyoseki, kAmedas, kPinpoint, kSpas, kTyphoon, kShisu, kWarning, kKafun,
    kCyouipic, kTaskCount
  };
  enum : UINT { kTimerStart = 99, kTimerFirstTask = 100, kTimerLastTask = 112, kTimerEnd = 900 };
  enum : int { kNotChosen = 0, kChosen = 1, kFailed = 2 };  // task states (0 also: done or skipped)

  // What the dialog shows.
  class View {
   public:
    virtual ~View() = default;
    // Appends a row: its number ("01", ...), its task text, an empty status.
    virtual void AddRow(const CString& number, const CString& text) = 0;
    // The status column of a row, shown at once.
    virtual void SetStatus(int row, const CString& text) = 0;
    // Selects and focuses the row of the task that starts.
    virtual void SelectRow(int row) = 0;
  };

  // What the dialog does after a tick.
  struct Next {
    enum Kind { Timer, WaitForUser, End } kind;
    UINT timer;  // for Timer: the id to start at 10 ms
  };

  // One category operation as the chain calls it.
  using Operation = std::function<BOOL(CCommProc& proc, HWND hWnd)>;

  CBatchLoadDlgChain(View* view, HWND hWnd);

  // Loads SYSTEM and lists a row for each chosen task.
  void Init();
  // The step of timer `id` (the dialog has killed that timer).
  Next OnTimer(UINT id);
  // Step and progress notices of the running operation; others are ignored.
  void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  int GetState(int task) const { return m_nState[task]; }
  int GetCurrentRow() const { return m_nCurrentRow; }
  // Whether the start-up options choose the task.
  BOOL IsChosen(int task) const;

  // The skip rule's test: `stamp` (YYYYMMDDhhmmss, local time; empty counts
  // as 2001-12-31 23:59:00) is less than ten whole minutes before `now`,
  // a stamp in the future included.
  static BOOL IsRecent(const CString& stamp, time_t now);

  // Replaces the operation of a category task for the tests of the chain's
  // rules (nullptr restores the program's own). Not for the programs.
  static void SetOperationForTest(int task, Operation op);

  CSystemConf m_SystemConf;

 private:
  struct TaskInfo;
  static const TaskInfo& Info(int task);
  Operation OperationOf(int task) const;
  void RunTask(int task);
  void RunVersionCheck();
  void RunCategory(int task);
  BOOL AbortedByEarlierFailure(int task) const;
  BOOL Skipped(const CString& stamp) const;
  void Status(const CString& text);

  View* m_pView;
  HWND m_hWnd;
  int m_nState[kTaskCount];
  int m_nCurrentRow = 0;
  int m_nCurrentTab = 0;  // 1-based tab of a task that fetches several tabs
  WPARAM m_nStepW = 0;    // the last step notice
  LPARAM m_nStepL = 0;
};
