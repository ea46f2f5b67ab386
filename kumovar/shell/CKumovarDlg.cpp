#include "CKumovarDlg.h"

#include <algorithm>
#include <optional>

#include "AfxInput.h"
#include "AfxModal.h"
#include "CAddressBookDlg.h"
#include "CBatchLoadDlg.h"
#include "CBootOptionDlg.h"
#include "CFirstPaintWork.h"
#include "CCyouipicConfDlg.h"
#include "CWarningConfDlg.h"
#include "CShisuConfDlg.h"
#include "CPinpointConfDlg.h"
#include "CWeatherConfDlg.h"
#include "CDialupDlg.h"
#include "CHardCopy.h"
#include "CLiveUpdateDlg.h"
#include "CMailServerDlg.h"
#include "CMenu.h"
#include "CProxyDlg.h"
#include "CRemoteMessageListener.h"
#include "CServerAddressDlg.h"
#include "CVersionDlg.h"
#include "CShortcutCommand.h"
#include "CWinApp.h"
#include "FileSys.h"
#include "NamedMutex.h"
#include "Profile.h"
#include "ShellFolders.h"
#include "WinError.h"
#include "WinMsg.h"

namespace {
// Creation order: the page table's, with the fishing log before the
// tide-level graph.
const UINT kCreationOrder[] = {129, 223, 221, 131, 130, 252, 254, 263, 272, 277, 282, 236, 284};
constexpr size_t kPageCount = sizeof kCreationOrder / sizeof kCreationOrder[0];
}  // namespace

BEGIN_MESSAGE_MAP(CKumovarDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGING, 1000, &CKumovarDlg::OnSelchangingTab)
  ON_NOTIFY(TCN_SELCHANGE, 1000, &CKumovarDlg::OnSelchangeTab)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_COMMAND(32773, &CKumovarDlg::OnProxySetting)
  ON_COMMAND(102, &CKumovarDlg::OnMailServerSetting)
  ON_COMMAND(106, &CKumovarDlg::OnProxyOnOff)
  ON_COMMAND(269, &CKumovarDlg::OnBatchLoad)
  ON_COMMAND(32775, &CKumovarDlg::OnStartMenu)
  ON_COMMAND(32776, &CKumovarDlg::OnStartup)
  ON_COMMAND(32777, &CKumovarDlg::OnUseScheduler)
  ON_COMMAND(134, &CKumovarDlg::OnBootOption)
  ON_COMMAND(276, &CKumovarDlg::OnServerSetting)
  ON_COMMAND(235, &CKumovarDlg::OnDialupSetting)
  ON_COMMAND(270, &CKumovarDlg::OnWeatherSetting)
  ON_COMMAND(259, &CKumovarDlg::OnPinpointSetting)
  ON_COMMAND(264, &CKumovarDlg::OnShisuSetting)
  ON_COMMAND(274, &CKumovarDlg::OnWarningSetting)
  ON_COMMAND(285, &CKumovarDlg::OnCyouipicSetting)
  ON_COMMAND(240, &CKumovarDlg::OnAddressBook)
  ON_COMMAND(32782, &CKumovarDlg::OnPrint)
  ON_COMMAND(200, &CKumovarDlg::OnAbout)
  ON_COMMAND(210, &CKumovarDlg::OnLiveUpdate)
END_MESSAGE_MAP()

CKumovarDlg::CKumovarDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  m_pages = {
      {"WeatherTab", "週間天気予報", CWeatherTabDlg::IDD, &m_WeatherTabDlg, [this] { m_WeatherTabDlg.ShowFromCache(); }},
      {"PinpointTab", "ピンポイント", CPinpointTabDlg::IDD, &m_PinpointTabDlg, [this] { m_PinpointTabDlg.ShowFromCache(); }},
      {"AmedasTab", "アメダス", CAmedasTabDlg::IDD, &m_AmedasTabDlg, [this] { m_AmedasTabDlg.ShowFromCache(); }},
      {"JpegTab", "衛星写真", CJpegTabDlg::IDD, &m_JpegTabDlg, [this] { m_JpegTabDlg.ShowFromCache(); }},
      {"CyosekiTab", "潮汐予報", CCyosekiTabDlg::IDD, &m_CyosekiTabDlg, [this] { m_CyosekiTabDlg.ShowFromCache(); }},
      {"SpasTab", "天気図", CSpasTabDlg::IDD, &m_SpasTabDlg, [this] { m_SpasTabDlg.ShowFromCache(); }},
      // The typhoon entries are read again: the batch may have brought the
      // first ones or other typhoons, and each entry names its files by position.
      {"TyphoonTab", "台風情報", CTyphoonTabDlg::IDD, &m_TyphoonTabDlg,
       [this] {
         if (m_TyphoonTabDlg.LoadTyphoonList()) m_TyphoonTabDlg.ShowFromCache();
       }},
      {"ShisuTab", "指数予報", CShisuTabDlg::IDD, &m_ShisuTabDlg, [this] { m_ShisuTabDlg.ShowFromCache(); }},
      {"WarningTab", "警報・注意報", CWarningTabDlg::IDD, &m_WarningTabDlg, [this] { m_WarningTabDlg.ShowFromCache(); }},
      {"KafunTab", "花粉情報", CKafunTabDlg::IDD, &m_KafunTabDlg, [this] { m_KafunTabDlg.ShowFromCache(); }},
      // The rain animation rebuilds itself by running its initialisation again.
      {"AnimeTab", "降雨アニメ", CAnimeTabDlg::IDD, &m_AnimeTabDlg, [this] { m_AnimeTabDlg.OnInitDialog(); }},
      {"CyouipicTab", "潮位グラフ", CCyouipicTabDlg::IDD, &m_CyouipicTabDlg, [this] { m_CyouipicTabDlg.ShowFromCache(); }},
      {nullptr, nullptr, CFishingLogDlg::IDD, &m_FishingLogDlg, nullptr},
  };
}

CKumovarDlg::~CKumovarDlg() {
  if (m_hWnd) DestroyWindow();
  // The instance ends with the main window (a program has one; tests run several).
  if (m_hMutex) CloseHandle(m_hMutex);
}

void CKumovarDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1000, m_TabCtrl);
}

CDialog* CKumovarDlg::PageOfKey(const CString& key) const {
  for (const Page& p : m_pages)
    if (p.key && key == p.key) return p.dialog;  // exact, case-sensitive
  return nullptr;
}

BOOL CKumovarDlg::OnInitDialog() {
  m_bSecondInstance = FALSE;
  // The window and its pages load their settings at start from one reading
  // of the file instead of one per key (well over a thousand); the batch
  // retrieval and everything after it read afresh.
  std::optional<kv::ProfileReadScope> readOnce(std::in_place);
  CDialog::OnInitDialog();
  m_SystemConf.LoadAll();

  // One instance per program file: a second start wakes the first and ends.
  m_hMutex = CreateMutex(nullptr, TRUE, m_SystemConf.m_strModuleFileName);
  if (m_hMutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    if (m_SystemConf.m_System.winHandle != 0)
      ::PostMessage(kv::LongToHandle(m_SystemConf.m_System.winHandle), UM_ACTIVATE_MAIN, 0, 0);
    m_bSecondInstance = TRUE;
    EndDialog(IDOK);
    return FALSE;
  }

  // Listen before publishing, so a post to the published handle arrives.
  m_listener = std::make_unique<CRemoteMessageListener>(m_hWnd);
  // Without the start-up batch retrieval the window is painted before the
  // handle is published (the write waits until the file is on the disk) and
  // before the pages not in view are built (FinishStart).
  const CSystemConf::System& s = m_SystemConf.m_System;
  bool noBatch = s.BootUpdateCheck == "0" && s.StartUpDataRec == "0";
  bool batch = !noBatch && GetKeyState(VK_SHIFT) >= 0;
  if (batch) PublishHandle();

  CString appName, version;
  AfxLoadString(1, appName);
  AfxLoadString(2, version);

  // The error log of the previous run goes; this program writes none.
  m_ErrLog.SetLogFile(m_SystemConf.GetModuleDir() + "KV.err.log");

  m_hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(128) : nullptr;
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  SetWindowText(appName + " Ver" + version);

  SetMenuStates();
  BuildTabs();
  if (m_SystemConf.m_System.TabMultiLine == "1") m_TabCtrl.ModifyStyle(0, TCS_MULTILINE);
  // The pages in their order up to the one the first tab shows (all of them
  // before the batch retrieval, whose refresh needs every page).
  m_laterPages = batch ? kPageCount : FirstShownPage() + 1;
  CreatePages(0, m_laterPages);
  m_TabCtrl.SetCurSel(0);
  if (!m_TabKeys.empty())
    if (CDialog* first = PageOfKey(m_TabKeys[0])) first->ShowWindow(SW_SHOW);

  SetWindowPos(nullptr, s.WindowRectx, s.WindowRecty, s.WindowRectcx, s.WindowRectcy, SWP_NOOWNERZORDER | SWP_NOZORDER);

  readOnce.reset();
  if (batch) {
    RunBatchRetrieval();
    RefreshAfterBatch();
  } else {
    // Right after the window's first paint, and before any input, timer or
    // posted message is taken (CFirstPaintWork.h); WindowProc finishes it
    // first for whatever reaches this window before then.
    m_bStartPending = true;
    kv::afx::CFirstPaintWork::Queue(this, [this] { FinishStart(); });
  }
  SetTimer(kTimerNewProgram, 5000);
  return TRUE;
}

void CKumovarDlg::BuildTabs() {
  m_TabKeys.clear();
  m_TabTitles.clear();
  // Every category exactly once: a hand-edited order whose names are unknown
  // or repeated gets the missing categories in their default order, so no
  // tab is without a page and no page without its tab.
  int order[CSystemConf::kCategoryCount];
  m_SystemConf.m_System.GetTabOrder(order);
  for (int pos = 0; pos < CSystemConf::kCategoryCount; ++pos) {
    CString key = CSystemConf::kCategoryKeys[order[pos]];
    m_TabKeys.push_back(key);
    for (const Page& p : m_pages)
      if (p.key && key == p.key) m_TabTitles.push_back(p.title);
  }
  for (int i = 0; i < (int)m_TabTitles.size(); ++i) m_TabCtrl.InsertItem(i, m_TabTitles[(size_t)i]);
}

size_t CKumovarDlg::FirstShownPage() const {
  const CDialog* first = m_TabKeys.empty() ? nullptr : PageOfKey(m_TabKeys[0]);
  for (size_t at = 0; at < kPageCount; ++at)
    for (const Page& p : m_pages)
      if (p.templateId == kCreationOrder[at] && p.dialog == first) return at;
  return kPageCount - 1;
}

void CKumovarDlg::CreatePages(size_t from, size_t to) {
  std::vector<CDialog*> made;
  for (size_t at = from; at < to && at < kPageCount; ++at)
    for (const Page& p : m_pages)
      if (p.templateId == kCreationOrder[at]) {
        p.dialog->Create(p.templateId, &m_TabCtrl);
        made.push_back(p.dialog);
      }
  // Placed at the top of the z-order, made visible, then hidden again. In a
  // window on the screen (the pages built after its first paint) showing
  // them would lay out and show each page for nothing: they are placed and
  // hidden, which leaves them as the others.
  UINT show = IsWindowVisible() ? 0u : (UINT)SWP_SHOWWINDOW;
  for (CDialog* page : made) page->SetWindowPos(nullptr, 5, 20, 0, 0, SWP_NOSIZE | show);
  for (CDialog* page : made) page->ShowWindow(SW_HIDE);
}

void CKumovarDlg::PublishHandle() {
  m_SystemConf.WriteIni("SYSTEM", "winHandle", FormatString("%ld", kv::HandleToLong(m_hWnd)));
  CString version;
  AfxLoadString(2, version);
  m_SystemConf.WriteIni("SYSTEM", "NowVersion", version);
}

void CKumovarDlg::FinishStart() {
  if (!m_bStartPending) return;
  m_bStartPending = false;
  PublishHandle();
  if (m_laterPages >= kPageCount) return;
  kv::ProfileReadScope readOnce;
  CreatePages(m_laterPages, kPageCount);
  m_laterPages = kPageCount;
  // Laid out as the first activation laid out the pages that were there.
  if (g_bActivated == 1) LayoutPages();
}

void CKumovarDlg::SetMenuStates() {
  CMenu* menu = GetMenu();
  if (!menu) return;
  CString startMenu, startup;
  bool haveStartMenu = GetSpecialFolderPath(m_hWnd, CSIDL_STARTMENU, startMenu);
  bool haveStartup = GetSpecialFolderPath(m_hWnd, CSIDL_STARTUP, startup);
  auto exists = [](bool have, const CString& path) { return have && kv::FileExists(path); };
  struct Item {
    UINT id;
    bool checked;
  } items[] = {
      {32775, exists(haveStartMenu, startMenu + "/" + kStartMenuSubFolder + "/" + kMainShortcutName)},
      {32776, exists(haveStartup, startup + "/" + kMainShortcutName)},
      {32777, exists(haveStartup, startup + "/" + kSchedulerShortcutName)},
  };
  for (const Item& it : items) menu->CheckMenuItem(it.id, MF_BYCOMMAND | (it.checked ? MF_CHECKED : MF_UNCHECKED));
  m_bmpProxyOn.LoadBitmap(280);
  m_bmpProxyOff.LoadBitmap(281);
  menu->SetMenuItemBitmaps(106, MF_BYCOMMAND, &m_bmpProxyOff, &m_bmpProxyOn);
  UpdateProxyMenu();
}

void CKumovarDlg::UpdateProxyMenu() {
  CMenu* menu = GetMenu();
  if (!menu) return;
  if (m_SystemConf.m_Proxy.UseProxyFlag != 0) {
    menu->ModifyMenu(106, MF_BYCOMMAND | MF_STRING, 106, "Proxy ON ");
    menu->CheckMenuItem(106, MF_BYCOMMAND | MF_CHECKED);
  } else {
    menu->ModifyMenu(106, MF_BYCOMMAND | MF_STRING, 106, "Proxy OFF");
    menu->CheckMenuItem(106, MF_BYCOMMAND | MF_UNCHECKED);
  }
  DrawMenuBar();
}

// The proxy item follows the section as the dialog left it, saved or not
// (its connection test saves the texts too).
void CKumovarDlg::OnProxySetting() {
  CProxyDlg dlg(this);
  dlg.DoModal();
  m_SystemConf.LoadProxy();
  UpdateProxyMenu();
}

// The mail send dialog reads the section at every send: nothing to reload.
void CKumovarDlg::OnMailServerSetting() {
  CMailServerDlg dlg(this);
  dlg.DoModal();
}

void CKumovarDlg::OnProxyOnOff() {
  if (m_SystemConf.m_Proxy.UseProxyFlag == 0) {
    m_SystemConf.m_Proxy.UseProxyFlag = 1;
    m_SystemConf.WriteIni("PROXY", "UseProxyFlag", "1");
  } else {
    m_SystemConf.m_Proxy.UseProxyFlag = 0;
    m_SystemConf.WriteIni("PROXY", "UseProxyFlag", "0");
  }
  UpdateProxyMenu();
}

bool CKumovarDlg::AnyBatchFlag() const {
  const CSystemConf::System& s = m_SystemConf.m_System;
  const CString* flags[] = {&s.BatchLoadWeatherTab, &s.BatchLoadJpegTab,    &s.BatchLoadCyosekiTab, &s.BatchLoadAmedasTab,
                            &s.BatchLoadPinpointTab, &s.BatchLoadSpasTab,  &s.BatchLoadTyphoonTab, &s.BatchLoadShisuTab,
                            &s.BatchLoadWarningTab, &s.BatchLoadKafunTab,  &s.BatchLoadAnimeTab,   &s.BatchLoadCyouipicTab};
  return std::any_of(std::begin(flags), std::end(flags), [](const CString* f) { return *f == "1"; });
}

void CKumovarDlg::OnBatchLoad() {
  if (!AnyBatchFlag()) {
    MessageBox("一括取得するデータが設定されていません", "一括取得 Err", MB_OK | MB_ICONERROR);
    return;
  }
  RunBatchRetrieval();
  RefreshAfterBatch();
}

// The shortcuts of the main program and of the resident scheduler.
void CKumovarDlg::OnStartMenu() { CShortcutCommand::Run(*this, 32775, m_SystemConf.GetModuleDir()); }
void CKumovarDlg::OnStartup() { CShortcutCommand::Run(*this, 32776, m_SystemConf.GetModuleDir()); }
void CKumovarDlg::OnUseScheduler() { CShortcutCommand::Run(*this, 32777, m_SystemConf.GetModuleDir()); }

// The start-up options take effect at the next start: after OK the program ends.
void CKumovarDlg::OnBootOption() {
  CBootOptionDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  MessageBox("設定を変更しました\r\nプログラムを終了しますので、再起動してください", "Kumovar", MB_OK | MB_ICONINFORMATION);
  OnOK();
}

void CKumovarDlg::OnServerSetting() {
  CServerAddressDlg dlg(this);
  dlg.DoModal();
}

// Only the resident scheduler dials; it reads the section when it starts.
void CKumovarDlg::OnDialupSetting() {
  CDialupDlg dlg(this);
  dlg.DoModal();
}

// The category settings take effect when the pages next start, so nothing
// is refreshed after them.
void CKumovarDlg::OnWeatherSetting() {
  CWeatherConfDlg dlg;
  dlg.DoModal();
}

void CKumovarDlg::OnPinpointSetting() {
  CPinpointConfDlg dlg;
  dlg.DoModal();
}

void CKumovarDlg::OnShisuSetting() {
  CShisuConfDlg dlg;
  dlg.DoModal();
}

void CKumovarDlg::OnWarningSetting() {
  CWarningConfDlg dlg;
  dlg.DoModal();
}

void CKumovarDlg::OnCyouipicSetting() {
  CCyouipicConfDlg dlg;
  dlg.DoModal();
}

// The editor writes the book's folders at once; the mail dialog's picker
// reads them each time it opens.
void CKumovarDlg::OnAddressBook() {
  CAddressBookDlg dlg(this);
  dlg.DoModal();
}

// The hard copy of the page of the selected tab.
void CKumovarDlg::OnPrint() {
  int cur = m_TabCtrl.GetCurSel();
  if (cur < 0 || cur >= (int)m_TabKeys.size()) return;
  if (CDialog* page = PageOfKey(m_TabKeys[(size_t)cur])) CHardCopy::Run(*this, *page);
}

void CKumovarDlg::OnAbout() {
  CVersionDlg dlg(this);
  dlg.DoModal();
}

// After a successful update the dialog closes this window, which ends the
// program.
void CKumovarDlg::OnLiveUpdate() {
  CLiveUpdateDlg dlg(this);
  dlg.DoModal();
}

void CKumovarDlg::RunBatchRetrieval() {
  CBatchLoadDlg dlg;
  dlg.DoModal();
}

void CKumovarDlg::RefreshAfterBatch() {
  const CSystemConf::System& s = m_SystemConf.m_System;
  struct Flag {
    const char* key;
    const CString& flag;
  } flags[] = {{"WeatherTab", s.BatchLoadWeatherTab}, {"JpegTab", s.BatchLoadJpegTab},
               {"CyosekiTab", s.BatchLoadCyosekiTab}, {"AmedasTab", s.BatchLoadAmedasTab},
               {"PinpointTab", s.BatchLoadPinpointTab}, {"SpasTab", s.BatchLoadSpasTab},
               {"TyphoonTab", s.BatchLoadTyphoonTab}, {"ShisuTab", s.BatchLoadShisuTab},
               {"WarningTab", s.BatchLoadWarningTab}, {"KafunTab", s.BatchLoadKafunTab},
               {"AnimeTab", s.BatchLoadAnimeTab},     {"CyouipicTab", s.BatchLoadCyouipicTab}};
  for (const Flag& f : flags) {
    if (f.flag != "1") continue;
    for (const Page& p : m_pages) {
      if (p.key && CString(f.key) == p.key && p.refresh) {
        p.refresh();
        p.dialog->UpdateWindow();
      }
    }
  }
}

void CKumovarDlg::OnSelchangingTab(NMHDR*, LRESULT* pResult) {
  int cur = m_TabCtrl.GetCurSel();
  if (cur >= 0 && cur < (int)m_TabKeys.size())
    if (CDialog* page = PageOfKey(m_TabKeys[(size_t)cur])) page->ShowWindow(SW_HIDE);
  *pResult = 0;
}

void CKumovarDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  int cur = m_TabCtrl.GetCurSel();
  if (cur >= 0 && cur < (int)m_TabKeys.size())
    if (CDialog* page = PageOfKey(m_TabKeys[(size_t)cur])) page->ShowWindow(SW_SHOW);
  *pResult = 0;
}

LRESULT CKumovarDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // What reaches a page or the published handle: a command (menu, button,
    // shortcut), a tab's notification, a timer, a close, a post from another
    // process. Whatever comes before the first paint finds the start done.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_TIMER:
    case WM_CLOSE:
    case WM_SYSCOMMAND:
    case UM_ACTIVATE_MAIN:
      FinishStart();
      break;
    case WM_DESTROY:
      m_bStartPending = false;  // the pages never built go with the window
      break;
    default:
      break;
  }
  switch (message) {
    case WM_SIZE:
      if (g_bActivated == 1) LayoutPages();
      break;
    case WM_ACTIVATE:
      if (g_bActivated == 0) g_bActivated = 1;
      break;
    case WM_EXITSIZEMOVE:
      if (g_bActivated == 1) KeepAndStoreRect();
      break;
    case UM_ACTIVATE_MAIN:
      BringToFront();
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CKumovarDlg::LayoutPages() {
  if (!m_TabCtrl.m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  int w = client.right - client.left, h = client.bottom - client.top;
  m_TabCtrl.SetWindowPos(nullptr, 0, 0, w - 25, h - 25, SWP_NOMOVE | SWP_NOZORDER);
  RECT tab;
  m_TabCtrl.GetClientRect(&tab);
  int lowest = 0;
  for (int i = 0; i < (int)m_TabKeys.size(); ++i) {
    RECT item;
    if (m_TabCtrl.GetItemRect(i, &item)) lowest = std::max<int>(lowest, item.bottom);
  }
  for (const Page& p : m_pages) {
    if (!p.key || !p.dialog->m_hWnd) continue;  // the fishing log is never laid out
    p.dialog->SetWindowPos(nullptr, 4, lowest + 4, w - 35, tab.bottom - lowest - 10, SWP_NOOWNERZORDER);
  }
}

void CKumovarDlg::KeepAndStoreRect() {
  // Only a normal window's rectangle is the one to open with next time.
  if (IsZoomed() || IsIconic()) return;
  RECT r;
  GetWindowRect(&r);
  int width = std::max<int>(r.right - r.left, kMinWidth);
  int height = std::max<int>(r.bottom - r.top, kMinHeight);
  SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  m_SystemConf.WriteIni("SYSTEM", "WindowRectcx", FormatString("%d", width));
  m_SystemConf.WriteIni("SYSTEM", "WindowRectcy", FormatString("%d", height));
  m_SystemConf.WriteIni("SYSTEM", "WindowRectx", FormatString("%d", (int)r.left));
  m_SystemConf.WriteIni("SYSTEM", "WindowRecty", FormatString("%d", (int)r.top));
}

void CKumovarDlg::BringToFront() {
  // The window comes back from minimised or maximised, to the front.
  SetForegroundWindow();
  ShowWindow(SW_RESTORE);
  ShowWindow(SW_SHOW);
}

void CKumovarDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kTimerNewProgram) {
    KillTimer(kTimerNewProgram);
    // A new main program file that could not replace the running one waits
    // in Update/; it goes in now (the running image stays as it is).
    CString dir = m_SystemConf.GetModuleDir();
    CString waiting = dir + "Update/" + m_SystemConf.m_strModuleFileName;
    if (kv::FileExists(waiting) && CopyFile(waiting, dir + m_SystemConf.m_strModuleFileName, FALSE)) DeleteFile(waiting);
  }
  CDialog::OnTimer(nIDEvent);
}

void CKumovarDlg::OnDestroy() {
  if (!m_bSecondInstance) m_SystemConf.WriteIni("SYSTEM", "winHandle", "0");
  m_listener.reset();
  CDialog::OnDestroy();
}
