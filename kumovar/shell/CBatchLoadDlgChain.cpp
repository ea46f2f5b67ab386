#include "CBatchLoadDlgChain.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "CCommProc.h"
#include "Clock.h"
#include "CommMessages.h"

namespace {

// How a category task fetches: every tab of its section, one tab only (the
// section's selected tab), or the category as a whole.
enum class Kind { Version, PerTab, SelectedTab, Single };

using Op = BOOL (CCommProc::*)(HWND);

}  // namespace

struct CBatchLoadDlgChain::TaskInfo {
  const char* text;                     // row text
  Kind kind;
  const CString CSystemConf::System::*flag;  // BatchLoad<key> (none for the version check)
  void (CSystemConf::*load)();          // the category's section
  Op op;                                // nullptr for the version check
  int (*tabCount)(const CSystemConf&);  // PerTab
  int (*selectedTab)(const CSystemConf&);  // SelectedTab
  CString (*stamp)(const CSystemConf&, int tab);  // last fetch (tab ignored for Single)
};

// The tasks in the order they run.
const CBatchLoadDlgChain::TaskInfo& CBatchLoadDlgChain::Info(int task) {
  using S = CSystemConf::System;
  using C = const CSystemConf&;
  static const TaskInfo tasks[kTaskCount] = {
      {"最新バージョンチェック", Kind::Version, nullptr, &CSystemConf::LoadSystem, nullptr, nullptr, nullptr, nullptr},
      {"週間天気予報データ取得", Kind::PerTab, &S::BatchLoadWeatherTab, &CSystemConf::LoadWeatherTab,
       &CCommProc::GetWeather, [](C c) { return c.m_WeatherTab.GetTabCount(); }, nullptr,
       [](C c, int t) { return c.m_WeatherTab.LastUpdate[t]; }},
      {"衛星写真データ取得", Kind::Single, &S::BatchLoadJpegTab, &CSystemConf::LoadJpegTab,
       &CCommProc::GetJpeg, nullptr, nullptr, [](C c, int) { return c.m_JpegTab.LastUpdate; }},
      {"降雨アニメ取得", Kind::Single, &S::BatchLoadAnimeTab, &CSystemConf::LoadAnimeTab,
       &CCommProc::GetAnime, nullptr, nullptr, [](C c, int) { return c.m_AnimeTab.LastUpdate; }},
      {"潮汐予報データ取得", Kind::Single, &S::BatchLoadCyosekiTab, &CSystemConf::LoadCyosekiTab,
       &CCommProc::GetCyoseki, nullptr, nullptr, [](C c, int) { return c.m_CyosekiTab.LastUpdate; }},
      {"アメダス写真データ取得", Kind::Single, &S::BatchLoadAmedasTab, &CSystemConf::LoadAmedasTab,
       &CCommProc::GetAmedas, nullptr, nullptr, [](C c, int) { return c.m_AmedasTab.LastUpdate; }},
      {"ピンポイント天気データ取得", Kind::PerTab, &S::BatchLoadPinpointTab, &CSystemConf::LoadPinpointTab,
       &CCommProc::GetPinpoint, [](C c) { return c.m_PinpointTab.GetTabCount(); }, nullptr,
       [](C c, int t) { return c.m_PinpointTab.LastUpdate[t]; }},
      {"天気図データ取得", Kind::Single, &S::BatchLoadSpasTab, &CSystemConf::LoadSpasTab,
       &CCommProc::GetSpas, nullptr, nullptr, [](C c, int) { return c.m_SpasTab.LastUpdate; }},
      {"台風情報データ取得", Kind::Single, &S::BatchLoadTyphoonTab, &CSystemConf::LoadTyphoonTab,
       &CCommProc::GetTyphoon, nullptr, nullptr, [](C c, int) { return c.m_TyphoonTab.LastUpdate; }},
      {"指数予報データ取得", Kind::PerTab, &S::BatchLoadShisuTab, &CSystemConf::LoadShisuTab,
       &CCommProc::GetShisu, [](C c) { return c.m_ShisuTab.GetTabCount(); }, nullptr,
       [](C c, int t) { return c.m_ShisuTab.LastUpdate[t]; }},
      {"警報・注意報データ取得", Kind::PerTab, &S::BatchLoadWarningTab, &CSystemConf::LoadWarningTab,
       &CCommProc::GetWarning, [](C c) { return c.m_WarningTab.GetTabCount(); }, nullptr,
       [](C c, int t) { return c.m_WarningTab.LastUpdate[t]; }},
      {"花粉予報データ取得", Kind::SelectedTab, &S::BatchLoadKafunTab, &CSystemConf::LoadKafunTab,
       &CCommProc::GetKafun, nullptr, [](C c) { return c.m_KafunTab.GetSelectedTabIndex(); },
       [](C c, int t) { return c.m_KafunTab.LastUpdate[t]; }},
      {"潮位グラフデータ取得", Kind::SelectedTab, &S::BatchLoadCyouipicTab, &CSystemConf::LoadCyouipicTab,
       &CCommProc::GetCyouipic, nullptr, [](C c) { return c.m_CyouipicTab.GetSelectedTabIndex(); },
       [](C c, int t) { return c.m_CyouipicTab.LastUpdate[t]; }},
  };
  return tasks[task];
}

namespace {

CBatchLoadDlgChain::Operation g_testOperations[CBatchLoadDlgChain::kTaskCount];

// A count with thousands separators.
CString Thousands(long long n) {
  char buf[32];
  snprintf(buf, sizeof buf, "%lld", n < 0 ? 0 : n);
  CSystemConf::FormatThousands(buf);
  return CString(buf);
}

}  // namespace

void CBatchLoadDlgChain::SetOperationForTest(int task, Operation op) {
  if (task > kVersion && task < kTaskCount) g_testOperations[task] = std::move(op);
}

CBatchLoadDlgChain::Operation CBatchLoadDlgChain::OperationOf(int task) const {
  if (g_testOperations[task]) return g_testOperations[task];
  Op op = Info(task).op;
  if (!op) return Operation();
  return [op](CCommProc& proc, HWND hWnd) { return (proc.*op)(hWnd); };
}

CBatchLoadDlgChain::CBatchLoadDlgChain(View* view, HWND hWnd) : m_pView(view), m_hWnd(hWnd) {
  for (int& s : m_nState) s = kNotChosen;
}

BOOL CBatchLoadDlgChain::IsChosen(int task) const {
  const CSystemConf::System& s = m_SystemConf.m_System;
  if (task == kVersion) return s.BootUpdateCheck != "0";
  return s.*(Info(task).flag) == "1" ? TRUE : FALSE;
}

void CBatchLoadDlgChain::Init() {
  m_SystemConf.LoadSystem();
  int number = 0;
  for (int task = 0; task < kTaskCount; ++task)
    if (IsChosen(task)) m_pView->AddRow(FormatString("%02d", ++number), Info(task).text);
}

CBatchLoadDlgChain::Next CBatchLoadDlgChain::OnTimer(UINT id) {
  if (id == kTimerStart) {
    m_SystemConf.InstallUpdateFiles();
    m_nCurrentRow = 0;
    UINT first = kTimerEnd;
    for (int task = 0; task < kTaskCount; ++task) {
      m_nState[task] = IsChosen(task) ? kChosen : kNotChosen;
      if (m_nState[task] == kChosen && first == kTimerEnd) first = kTimerFirstTask + task;
    }
    return {Next::Timer, first};
  }
  if (id >= kTimerFirstTask && id <= kTimerLastTask) {
    int task = (int)(id - kTimerFirstTask);
    if (m_nState[task] == kChosen) {
      RunTask(task);
      ++m_nCurrentRow;
    }
    if (id < kTimerLastTask) return {Next::Timer, id + 1};
    for (int s : m_nState)
      if (s != kNotChosen) return {Next::WaitForUser, 0};
    return {Next::Timer, kTimerEnd};
  }
  if (id == kTimerEnd) return {Next::End, 0};
  return {Next::WaitForUser, 0};
}

void CBatchLoadDlgChain::Status(const CString& text) { m_pView->SetStatus(m_nCurrentRow, text); }

void CBatchLoadDlgChain::RunTask(int task) {
  m_pView->SelectRow(m_nCurrentRow);
  if (task == kVersion) RunVersionCheck();
  else RunCategory(task);
}

void CBatchLoadDlgChain::RunVersionCheck() {
  int& state = m_nState[kVersion];
  const CSystemConf::System& s = m_SystemConf.m_System;
  if (s.LastUpdateTryDateTime.Left(8) == CSystemConf::GetNowStamp().Left(8)) {
    Status("本日は既にチェック済みです");
    state = kNotChosen;
    return;
  }
  Status("WEB通信中");
  CCommProc proc;
  if (!proc.CheckLatestVersion(m_hWnd)) {
    Status(proc.GetErrorMsg());
    state = kFailed;
    return;
  }
  m_SystemConf.LoadSystem();
  BOOL newer = s.NowVersion != proc.m_strLatestVersion && !proc.m_strLatestVersion.IsEmpty();
  if (newer) {
    Status("バージョンアップがあります");
    state = kFailed;
  } else {
    Status("チェック完了");
    state = kNotChosen;
  }
  if (s.BootUpdateCheck == "2" && newer) {
    if (!proc.DownloadUpdate(m_hWnd, 1)) {
      Status(proc.GetErrorMsg());
      state = kFailed;
      return;
    }
    proc.VisitDownloadPages(m_hWnd);
    m_SystemConf.LoadSystem();
    Status("モジュールをダウンロードしました");
    state = kNotChosen;
  }
}

BOOL CBatchLoadDlgChain::AbortedByEarlierFailure(int task) const {
  if (m_SystemConf.m_System.StartUpErrStop != "1") return FALSE;
  for (int earlier = kWeather; earlier < task; ++earlier)
    if (m_nState[earlier] != kNotChosen) return TRUE;
  return FALSE;
}

BOOL CBatchLoadDlgChain::IsRecent(const CString& stamp, time_t now) {
  const char* text = stamp.IsEmpty() ? "20010101235900" : (const char*)stamp;
  struct tm t;
  std::memset(&t, 0, sizeof t);
  if (std::sscanf(text, "%4d%2d%2d%2d%2d%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec) != 6)
    return FALSE;  // not a stamp: fetched, as without one
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  t.tm_isdst = -1;
  time_t then = mktime(&t);
  if (then == (time_t)-1) return FALSE;
  long long minutes = (long long)(now - then) / 60;  // truncated towards zero
  return minutes < 10 ? TRUE : FALSE;
}

BOOL CBatchLoadDlgChain::Skipped(const CString& stamp) const {
  if (m_SystemConf.m_System.StartUpAlreadyRec != "1") return FALSE;
  return IsRecent(stamp, kv::Clock().Now());
}

void CBatchLoadDlgChain::RunCategory(int task) {
  const TaskInfo& info = Info(task);
  int& state = m_nState[task];
  if (AbortedByEarlierFailure(task)) {
    Status("中断");
    return;
  }
  (m_SystemConf.*info.load)();
  Operation op = OperationOf(task);
  CCommProc proc;

  if (info.kind == Kind::PerTab) {
    Status("WEB通信中");
    m_nStepW = 0;
    m_nStepL = 0;
    int count = info.tabCount(m_SystemConf);
    for (int i = 0; i < count; ++i) {
      m_nCurrentTab = i + 1;
      proc.m_nTabIndex = i;
      if (Skipped(info.stamp(m_SystemConf, i))) {
        Status(FormatString("skip[ %d / %d ]", i + 1, count));
        continue;
      }
      if (op(proc, m_hWnd)) {
        Status(FormatString("状況[ %d / %d ]", i + 1, count));
        state = kNotChosen;
      } else {
        Status(proc.GetErrorMsg());
        state = kFailed;
        break;
      }
    }
    if (state == kChosen) state = kNotChosen;
    return;
  }

  if (info.kind == Kind::SelectedTab) {
    int tab = info.selectedTab(m_SystemConf);
    if (task == kKafun) proc.m_nTabIndex = tab;  // the tide-level graph chooses its tab itself
    if (task == kCyouipic) {
      m_nStepW = 0;
      m_nStepL = 0;
    }
    if (Skipped(info.stamp(m_SystemConf, tab))) {
      Status("skip");
    } else {
      Status("WEB通信中");
      if (op(proc, m_hWnd)) {
        Status("状況");
        state = kNotChosen;
      } else {
        Status(proc.GetErrorMsg());
        state = kFailed;
      }
    }
    if (state == kChosen) state = kNotChosen;
    return;
  }

  // A single category.
  if (Skipped(info.stamp(m_SystemConf, 0))) {
    Status("skip");
    state = kNotChosen;
    return;
  }
  Status("WEB通信中");
  if (op(proc, m_hWnd)) {
    Status("データ受信完了");
    state = kNotChosen;
  } else {
    Status(proc.GetErrorMsg());
    state = kFailed;
  }
}

void CBatchLoadDlgChain::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UM_PINPOINT_STEP: case UM_TYPHOON_STEP: case UM_SHISU_STEP: case UM_WEATHER_STEP: case UM_WARNING_STEP:
    case UM_KAFUN_STEP: case UM_ANIME_STEP: case UM_CYOUIPIC_STEP: case UM_SPAS_STEP:
      m_nStepW = wParam;
      m_nStepL = lParam;
      return;
    default:
      break;
  }

  // The texts of a progress notice: with the byte count alone (999), and with
  // the percentage, the bytes received and the total (0 to 100); the values
  // of the message come first.
  const char* bytesForm = nullptr;
  const char* percentForm = nullptr;
  int values[3] = {0, 0, 0};
  int nValues = 0;
  const CSystemConf& c = m_SystemConf;
  const int tab = m_nCurrentTab, stepW = (int)m_nStepW, stepL = (int)m_nStepL;
  const char* tabBytes = "受信中 [ %d / %d ] %s byte 受信済み..";
  const char* tabPercent = "受信中 [ %d / %d ] %d%% 受信済み..  %s / %s byte";
  const char* phaseBytes = "受信中 [ %d / %d ] Phese(%d)  %s byte 受信済み..";
  const char* phasePercent = "受信中 [ %d / %d ] Phese(%d) %d%% 受信済み..  %s / %s byte";
  switch (message) {
    case UM_VERSION_PROGRESS:
      bytesForm = "受信中(1/2) %s byte 受信済み..";
      percentForm = "受信中(1/2) %d%% 済み..  %s / %s byte";
      break;
    case UM_DOWNLOAD_PROGRESS:
      bytesForm = "受信中(2/2) %s byte 受信済み..";
      percentForm = "受信中(2/2) %d%% 済み..  %s / %s byte";
      break;
    case UM_PINPOINT_PROGRESS:
      bytesForm = tabBytes, percentForm = tabPercent;
      values[0] = tab, values[1] = c.m_PinpointTab.GetTabCount(), nValues = 2;
      break;
    case UM_TYPHOON_PROGRESS:
      bytesForm = "受信中 [%d-%d] %s byte 受信済み..";
      percentForm = "受信中 [%d-%d] %d%% 受信済み..  %s / %s byte";
      values[0] = stepW, values[1] = stepL, nValues = 2;
      break;
    case UM_SHISU_PROGRESS:
      bytesForm = phaseBytes, percentForm = phasePercent;
      values[0] = tab, values[1] = c.m_ShisuTab.GetTabCount(), values[2] = stepW, nValues = 3;
      break;
    case UM_WEATHER_PROGRESS:
      bytesForm = phaseBytes, percentForm = phasePercent;
      values[0] = tab, values[1] = c.m_WeatherTab.GetTabCount(), values[2] = stepW, nValues = 3;
      break;
    case UM_WARNING_PROGRESS:
      bytesForm = tabBytes, percentForm = tabPercent;
      values[0] = tab, values[1] = c.m_WarningTab.GetTabCount(), nValues = 2;
      break;
    case UM_KAFUN_PROGRESS:
    case UM_SPAS_PROGRESS:
      bytesForm = tabBytes, percentForm = tabPercent;
      values[0] = stepW, values[1] = stepL, nValues = 2;
      break;
    case UM_ANIME_PROGRESS:
      bytesForm = "受信中 [ %d / 18 ] %s byte 受信済み..";
      percentForm = "受信中 [ %d / 18 ] %d%% 受信済み..  %s / %s byte";
      values[0] = stepW, nValues = 1;
      break;
    case UM_CYOUIPIC_PROGRESS:
      bytesForm = "受信中 [ %d / 4 ] %s byte 受信済み..";
      percentForm = "受信中 [ %d / 4 ] %d%% 受信済み..  %s / %s byte";
      values[0] = stepW, nValues = 1;
      break;
    case UM_HTTP_PROGRESS:
      bytesForm = "受信中 %s byte 受信済み..";
      percentForm = "受信中 %d%% 済み..  %s / %s byte";
      break;
    default:
      return;
  }

  CString text;
  if (wParam == 999) {
    CString bytes = Thousands((long long)lParam);
    switch (nValues) {
      case 0: text = FormatString(bytesForm, (const char*)bytes); break;
      case 1: text = FormatString(bytesForm, values[0], (const char*)bytes); break;
      case 2: text = FormatString(bytesForm, values[0], values[1], (const char*)bytes); break;
      default: text = FormatString(bytesForm, values[0], values[1], values[2], (const char*)bytes); break;
    }
  } else if (wParam <= 100) {
    int percent = (int)wParam;
    long long total = (long long)lParam;
    CString received = Thousands(percent == 0 ? 0 : total * percent / 100), all = Thousands(total);
    const char* r = received;
    const char* a = all;
    switch (nValues) {
      case 0: text = FormatString(percentForm, percent, r, a); break;
      case 1: text = FormatString(percentForm, values[0], percent, r, a); break;
      case 2: text = FormatString(percentForm, values[0], values[1], percent, r, a); break;
      default: text = FormatString(percentForm, values[0], values[1], values[2], percent, r, a); break;
    }
  } else {
    return;
  }
  Status(text);
}
