#include "CSchedulerDlg.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>
#include <cstring>

#include "AfxPopupMenu.h"
#include "CAboutDlg.h"
#include "CAutoRecDlg.h"
#include "CRemoteMessageListener.h"
#include "CWinApp.h"
#include "Encoding.h"
#include "NamedMutex.h"
#include "AfxShell.h"
#include "WinError.h"
#include "WinMsg.h"
#include "CDialup.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "FileSys.h"
#include "FolderLock.h"

#include <utility>
#include <vector>

namespace {

// The comma-separated fields of a cache line. A comma is never the second
// byte of a double-byte character, so the split is safe on Shift_JIS.
std::vector<CString> SplitFields(const CString& line) {
  std::vector<CString> fields;
  const char* s = line.GetString();
  const char* start = s;
  for (const char* p = s;; ++p) {
    if (*p == ',' || *p == '\0') {
      fields.emplace_back(start, (int)(p - start));
      if (*p == '\0') break;
      start = p + 1;
    }
  }
  return fields;
}

CString Field(const std::vector<CString>& f, size_t i) { return i < f.size() ? f[i] : CString(); }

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
  if (nIDEvent != kTimerFirst && nIDEvent != kTimerMinute) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  if (nIDEvent == kTimerFirst) KillTimer(kTimerFirst);
  if (m_bInTimer) return;
  m_bInTimer = true;
  const CString now = CSystemConf::GetNowStamp();

  const CSystemConf::AutoRec& icon = m_SystemConf.m_AutoRec;
  if (icon.IconUseFlag == "1") {
    // Due at the first tick of every new hour, and at every tick after a
    // failure (the stamp changes only when a fetch succeeds).
    if (IconFetchDue(now) || m_bIconCityChanged) {
      const CString before = m_SystemConf.m_AutoRec.IconUseLastUpdate;
      FetchIcon();
      if (m_SystemConf.m_AutoRec.IconUseLastUpdate != before) {
        m_iconHours.push_back(now.Left(10));
        if (m_iconHours.size() > 48) m_iconHours.pop_front();
      }
    } else if (nIDEvent == kTimerFirst) {
      UpdateTrayIcon();  // the cached forecast, right after start
    }
  }

  const CString minute = now.Left(12);
  const CString hhmm = minute.Mid(8, 4);
  const CSystemConf::AutoRecTab& timers = m_SystemConf.m_AutoRecTab;
  for (int nn = 0; nn < CSystemConf::kTimerRecords; ++nn) {
    const CString& at = timers.TimerExecTime[nn];
    if (timers.TimerUseFlag[nn] != "1" || at.Left(2) + at.Right(2) != hhmm) continue;
    if (m_strTimerRanAt[nn] == minute) continue;  // this minute's run is done
    m_strTimerRanAt[nn] = minute;
    RunTimer(nn);
  }
  m_bInTimer = false;
}

bool CSchedulerDlg::IconFetchDue(const CString& now) const {
  const CString hour = now.Left(10);
  if (m_SystemConf.m_AutoRec.IconUseLastUpdate.Left(10) == hour) return false;
  for (const CString& done : m_iconHours)
    if (done == hour) return false;
  return true;
}

BOOL CSchedulerDlg::DialupStep(CDialup& dialup) {
  m_SystemConf.LoadDialup();
  const CSystemConf::Dialup& d = m_SystemConf.m_Dialup;
  if (!dialup.LoadRasApi()) {
    // Nobody may be there to answer a box, and the tick's retrievals must
    // not wait for one: the flag is ignored and said so once in the log.
    if (!m_bNoDialupLogged) m_ErrLog.Write(dialup.GetErrorText());
    m_bNoDialupLogged = true;
    return FALSE;
  }
  if (dialup.IsConnected(d.DialupName)) return TRUE;
  if (d.ConnectMode == "1") {
    CString name;
    AfxLoadString(102, name);
    CString question = "ダイアルアップしますか？[" + d.DialupName + "]";
    if (MessageBox(question, name, MB_YESNO | MB_ICONQUESTION) != IDYES) return TRUE;
  }
  m_ErrLog.Write("ダイヤルアップ実行開始");
  if (!dialup.SetDialParams(d.DialupName, d.DialupId, d.DialupPW) || !dialup.Dial())
    m_ErrLog.Write(dialup.GetErrorText());
  return TRUE;
}

void CSchedulerDlg::FetchIcon() {
  const bool useDialup = m_SystemConf.m_AutoRec.IconUseDialup == "1";
  CDialup dialup;
  BOOL loaded = useDialup ? DialupStep(dialup) : FALSE;
  {
    CCommProc proc;
    m_pRunner->Run(proc, CRetrievalRunner::kIconCity, CString(), CString());
    // The check box "every city of the prefecture" decides whether the
    // prefecture's cities are exported too (one request per city).
    if (m_SystemConf.m_AutoRec.IconUseAlldata == "1") ExportPrefecture(proc);
  }
  if (useDialup && loaded) dialup.HangUp(m_SystemConf.m_Dialup.DialupName);
  const CString before = m_SystemConf.m_AutoRec.IconUseLastUpdate;
  m_SystemConf.LoadAutoRec();
  // The stamp changes only when the fetch succeeded. While a newly chosen
  // city has no forecast yet, the cache still holds the previous city's, so
  // the icon keeps its old label instead of showing that under the new name.
  if (m_bIconCityChanged && m_SystemConf.m_AutoRec.IconUseLastUpdate == before) return;
  m_bIconCityChanged = false;
  UpdateTrayIcon();
}

void CSchedulerDlg::ExportPrefecture(CCommProc& proc) {
  const CString pref = FormatString("%d", m_SystemConf.m_AutoRec.IconUseCombo1Index);
  // The list is read whole first: an export never changes it, and a read
  // error ends the step quietly.
  std::vector<std::pair<CString, CString>> cities;
  try {
    CStdioFile file;
    if (!file.Open(m_SystemConf.GetModuleDir() + "PinpointDlg3.cache", CFile::modeRead | CFile::typeText)) return;
    CString line;
    while (file.ReadString(line)) {
      if (line.Find(',') < 0) continue;
      std::vector<CString> f = SplitFields(line);
      if (f[0] != pref) continue;
      // The path is the last field: a city name holding a comma adds fields
      // before it.
      cities.emplace_back(f[0] + "," + Field(f, 1) + "," + Field(f, 2), f.size() < 5 ? CString() : f.back());
    }
  } catch (const CFileException&) {
    return;
  }
  for (const auto& city : cities) m_pRunner->Run(proc, CRetrievalRunner::kCityExport, city.first, city.second);
}

void CSchedulerDlg::RunTimer(int nn) {
  if (nn < 0 || nn >= CSystemConf::kTimerRecords) return;
  const CSystemConf::AutoRecTab& t = m_SystemConf.m_AutoRecTab;
  const bool useDialup = t.TimerDialup[nn] == "1";
  CDialup dialup;
  BOOL loaded = useDialup ? DialupStep(dialup) : FALSE;
  {
    CCommProc proc;
    CSystemConf& conf = m_SystemConf;
    auto run = [&](CRetrievalRunner::Op op) { m_pRunner->Run(proc, op, CString(), CString()); };
    auto eachTab = [&](int tabs, CRetrievalRunner::Op op) {
      for (int tab = 0; tab < tabs; ++tab) {
        proc.m_nTabIndex = tab;
        run(op);
      }
    };
    if (t.WeekDataFlag[nn] == "1") {
      conf.LoadWeatherTab();
      eachTab(conf.m_WeatherTab.GetTabCount(), CRetrievalRunner::kWeather);
    }
    if (t.PinpointFlag[nn] == "1") {
      conf.LoadPinpointTab();
      eachTab(conf.m_PinpointTab.GetTabCount(), CRetrievalRunner::kPinpoint);
    }
    if (t.AmedasFlag[nn] == "1") run(CRetrievalRunner::kAmedas);
    if (t.JpegFlag[nn] == "1") run(CRetrievalRunner::kJpeg);
    if (t.CyosekiFlag[nn] == "1") run(CRetrievalRunner::kCyoseki);
    if (t.SpasFlag[nn] == "1") run(CRetrievalRunner::kSpas);
    if (t.TyphoonFlag[nn] == "1") run(CRetrievalRunner::kTyphoon);
    if (t.ShisuFlag[nn] == "1") {
      conf.LoadShisuTab();
      eachTab(conf.m_ShisuTab.GetTabCount(), CRetrievalRunner::kShisu);
    }
    if (t.WarningFlag[nn] == "1") {
      conf.LoadWarningTab();
      eachTab(conf.m_WarningTab.GetTabCount(), CRetrievalRunner::kWarning);
    }
    if (t.KafunFlag[nn] == "1") {
      conf.LoadKafunTab();
      proc.m_nTabIndex = conf.m_KafunTab.GetSelectedTabIndex();
      run(CRetrievalRunner::kKafun);
    }
    if (t.AnimeFlag[nn] == "1") run(CRetrievalRunner::kAnime);
    if (t.CyouipicFlag[nn] == "1") run(CRetrievalRunner::kCyouipic);
  }
  if (useDialup && loaded) dialup.HangUp(m_SystemConf.m_Dialup.DialupName);
}

namespace {

// A stored item index read as a decimal number; `fallback` when it is not
// one or lies outside 0 to last.
int StoredIndex(const CString& stored, int last, int fallback) {
  const char* s = stored.GetString();
  if (!*s) return fallback;
  int value = 0;
  for (; *s; ++s) {
    if (*s < '0' || *s > '9' || value > last) return fallback;
    value = value * 10 + (*s - '0');
  }
  return value <= last ? value : fallback;
}

}  // namespace

int CSchedulerDlg::IconDateIndex(const CString& stored) { return StoredIndex(stored, 1, 1); }

int CSchedulerDlg::IconTimeIndex(const CString& stored) { return StoredIndex(stored, 7, 3); }

CString CSchedulerDlg::CityName() const {
  const CSystemConf::AutoRec& a = m_SystemConf.m_AutoRec;
  const CString key = FormatString("%d,%d,%d", a.IconUseCombo1Index, a.IconUseCombo2Index, a.IconUseCombo3Index);
  try {
    CStdioFile file;
    if (!file.Open(m_SystemConf.GetModuleDir() + "PinpointDlg3.cache", CFile::modeRead | CFile::typeText))
      return CString();
    CString line;
    while (file.ReadString(line)) {
      std::vector<CString> f = SplitFields(line);
      if (f.size() >= 4 && f[0] + "," + f[1] + "," + f[2] == key) return f[3];
    }
  } catch (const CFileException&) {
  }
  return CString();
}

void CSchedulerDlg::UpdateTrayIcon() {
  const CString path = m_SystemConf.GetModuleDir() + "Pinpoint1.auto.cache";
  if (!kv::FileExists(path)) return;
  const CSystemConf::AutoRec& a = m_SystemConf.m_AutoRec;
  const int tomorrow = IconDateIndex(a.IconUseDate);
  const int slot = tomorrow * 8 + IconTimeIndex(a.IconUseTime);

  // The place list and the forecast are read as one set (a fetch of the
  // main program may be putting new ones in place), then shown.
  CString name;
  std::vector<CString> lines;
  {
    kv::FolderLock lock(m_SystemConf.GetModuleDir(), kv::FolderLock::kShared);
    name = CityName();
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText)) return;
    try {
      CString line;
      while (file.ReadString(line)) lines.push_back(line);
    } catch (const CFileException& e) {
      // Nobody may be there to click a box, and the tick's timed retrievals
      // must not wait for one: the error goes into the log.
      m_ErrLog.Write(e.GetErrorMessage());
      return;
    }
  }
  {
    int counted = 0;
    for (const CString& line : lines) {
      std::vector<CString> f = SplitFields(line);
      if (f.size() < 4) continue;  // fewer than three commas
      if (counted++ != slot) continue;
      const CString label = name + (tomorrow ? " 明日" : " 今日") + f[1] + "-" + f[2];
      SetWindowText(label);
      // The last test that matches decides: 晴 then 曇 then 雨 or 雪.
      UINT iconId = 0;
      if (f[2].Find("晴") >= 0) iconId = 129;
      if (f[2].Find("曇") >= 0) iconId = 130;
      if (f[2].Find("雨") >= 0 || f[2].Find("雪") >= 0) iconId = 131;
      if (iconId && AfxGetApp()) {
        HICON weather = AfxGetApp()->LoadIcon(iconId);
        SetIcon(weather, TRUE);
        SetIcon(weather, FALSE);
        m_nid.hIcon = weather;
      }
      if (m_bTrayAdded) Shell_NotifyIcon(NIM_DELETE, &m_nid);
      SetTrayTip(label);
      m_bTrayAdded = Shell_NotifyIcon(NIM_ADD, &m_nid) != FALSE;
      if (m_pTrayMenu) m_pTrayMenu->ModifyMenu(kCmdWeather, MF_BYCOMMAND | MF_STRING, kCmdWeather, label);
      break;
    }
  }
}

void CSchedulerDlg::OnOpenMain() {
  // A running main program is brought to the front by its own single-instance
  // rule; a program that cannot be started is not reported.
  CString program = m_SystemConf.GetModuleDir() + kMainProgram;
  AfxShellExecute(m_hWnd, nullptr, program, nullptr, nullptr, SW_SHOWNORMAL);
}

void CSchedulerDlg::OnQuit() { OnCancel(); }

void CSchedulerDlg::OnSettings() {
  CAutoRecDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  // Timers saved by a tab change of a cancelled dialog wait for the next OK.
  const CSystemConf::AutoRec old = m_SystemConf.m_AutoRec;
  m_SystemConf.LoadAutoRec();
  m_SystemConf.LoadAutoRecTab();
  // Another icon city is fetched at the next tick, not at the next hour.
  const CSystemConf::AutoRec& now = m_SystemConf.m_AutoRec;
  if (now.IconUseCombo1Index != old.IconUseCombo1Index || now.IconUseCombo2Index != old.IconUseCombo2Index ||
      now.IconUseCombo3Index != old.IconUseCombo3Index)
    m_bIconCityChanged = true;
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
