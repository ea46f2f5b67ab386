// The resident scheduler's main window: a modal dialog that is never shown.
// It keeps the single instance, publishes its handle as KVtimerWinHandle so
// that the updater can close it, names its error log, shows the program in
// the notification area and opens the tray menu from there (open the main
// program, settings, quit, version). Two timers drive the timed work: 100
// once shortly after start, 101 every minute. At each tick it fetches the
// weather icon's forecast when the hour has changed since the last good
// fetch, and runs the timed retrievals whose time of day has come.
#pragma once
#include <deque>
#include <memory>

#include "AfxTray.h"
#include "CDialog.h"
#include "CErrLog.h"
#include "CMenu.h"
#include "CRetrievalRunner.h"
#include "CSystemConf.h"

class CDialup;
class CRemoteMessageListener;
class QObject;

class CSchedulerDlg : public CDialog {
 public:
  enum { IDD = 102 };
  enum : UINT {
    kTimerFirst = 100,     // fires once, 100 ms after the first activation
    kTimerMinute = 101,    // every minute
    kTrayMessage = 101,    // the tray icon's callback message
    kMenuId = 132,
  };
  // Tray menu and system commands.
  enum : UINT { kCmdOpenMain = 112, kCmdQuit = 113, kCmdSettings = 114, kCmdAbout = 16, kCmdWeather = 105 };
  // The main program, started from the program folder.
  static const char kMainProgram[];
  // The error log's name in the program folder.
  static const char kErrLogName[];

  explicit CSchedulerDlg(CWnd* pParent = nullptr);
  ~CSchedulerDlg() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  BOOL IsSecondInstance() const { return m_bSecondInstance; }
  CMenu* TrayMenu() const { return m_pTrayMenu; }
  const NOTIFYICONDATA& NotifyIconData() const { return m_nid; }
  CErrLog& ErrLog() { return m_ErrLog; }
  CSystemConf& SystemConf() { return m_SystemConf; }

  // One timed retrieval: timer 0 to 4 of AUTO_REC_TAB.
  void RunTimer(int nTimer);
  // Shows the chosen slot of the icon city's forecast as the tray icon, tip,
  // window title and the tray menu's weather item.
  void UpdateTrayIcon();
  // The runner of the fetch operations (tests put a recording one here;
  // nullptr: the real operations). Not owned.
  void SetRetrievalRunner(CRetrievalRunner* runner) { m_pRunner = runner ? runner : &m_Runner; }

  // The icon's day (0 today, 1 tomorrow) and three-hour slot (0 to 7) as
  // stored in AUTO_REC, read as decimal numbers. A value outside the lists
  // reads as the default: tomorrow, and slot 3 (9 o'clock).
  static int IconDateIndex(const CString& stored);
  static int IconTimeIndex(const CString& stored);

 protected:
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  void OnOpenMain();
  void OnQuit();
  void OnSettings();
  void OnAbout();
  void OnSysCommand(UINT nID, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void OnFirstActivation();
  // The hourly fetch of the icon city's forecast (and, when chosen, every
  // city of its prefecture), then the icon.
  void FetchIcon();
  void ExportPrefecture(CCommProc& proc);
  // Dials when the settings ask for it; TRUE when the dial-up library loaded
  // (the caller then hangs up afterwards). Without the library the flag is
  // ignored: the first time a line goes into the error log, and no message
  // box ever waits for someone to click it before the retrieval.
  BOOL DialupStep(CDialup& dialup);
  // The icon fetch is due: the hour differs from the last good fetch's and
  // no fetch of this hour has succeeded in this run (a wall clock set back
  // over an hour's start does not fetch that hour again).
  bool IconFetchDue(const CString& now) const;
  CString CityName() const;
  void OpenTrayMenu();
  // The tip of the tray record, cut to 63 bytes on a character boundary.
  void SetTrayTip(const CString& tip);

  // Members in this order: the program icon, the settings, the tray record,
  // the tray menu and its first popup, the error log.
  HICON m_hIcon = nullptr;
  CSystemConf m_SystemConf;
  NOTIFYICONDATA m_nid{};
  CMenu m_Menu;
  CMenu* m_pTrayMenu = nullptr;
  CErrLog m_ErrLog;

  HANDLE m_hMutex = nullptr;
  BOOL m_bSecondInstance = FALSE;
  bool m_bActivated = false;
  bool m_bTrayAdded = false;
  std::unique_ptr<CRemoteMessageListener> m_listener;
  std::unique_ptr<QObject> m_keyFilter;
  CRetrievalRunner m_Runner;
  CRetrievalRunner* m_pRunner = &m_Runner;
  // Set while the timer handler runs: a tick that arrives inside one of its
  // message boxes (their modal loop delivers timers) is skipped, so a
  // retrieval never starts while another is half done.
  bool m_bInTimer = false;
  // The settings dialog chose another icon city that no fetch has served yet.
  bool m_bIconCityChanged = false;
  // The minute ("YYYYMMDDhhmm") each timer last ran: a timer runs at the
  // first tick within its minute, however many ticks that minute gets and
  // also when the wall clock is set back over it.
  CString m_strTimerRanAt[CSystemConf::kTimerRecords];
  // The hours ("YYYYMMDDhh") of this run's good icon fetches, newest last.
  std::deque<CString> m_iconHours;
  // The missing dial-up service has been written into the error log.
  bool m_bNoDialupLogged = false;
};
