// The weekly forecast of one tab: the regional forecast page and the weekly
// page of the tab's area (from WeatherDlg.cache), which become
// Weather1.NN.cache (regional forecast), Weather2.NN.cache (seven days) and
// Weather3.NN.cache (overview text). Both pages arrive in UTF-8.
//
// Every cache is gathered in memory and the three are put in place together
// (CCacheSet) only when the whole operation has succeeded: a failed request,
// an error page, a page without the expected rows or a file that cannot be
// written leaves the caches and stamps of the last good run.
// The area list is in CCommProcWeatherArea.cpp, apart, so that a program
// that never fetches area lists (KVtimer) does not link it.
#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLineCursor.h"
#include "CWeatherPage.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetWeather(HWND hWnd) { return GetWeatherEx(hWnd, 0); }

BOOL CCommProc::GetWeatherEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  const int tab = m_nTabIndex;
  RequestFiles files;
  if (!RequestFileNames("week", nMode, ".utf8", &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // The tab indexes the per-tab settings: one outside them is refused.
  if (tab < 0 || tab >= CSystemConf::kTabRecords) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  m_SystemConf.LoadWeatherTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::WeatherTab& conf = m_SystemConf.m_WeatherTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  // The tab's area page: the last field of its line in the area list (an area
  // name holding a comma cannot shift it). The name goes into the request
  // line, so one with a blank or a control character is not used.
  CString key, pageName;
  key.Format("%d,", conf.ComboIndex[tab]);
  try {
    CLineCursor list;
    if (list.Open(ModulePath("WeatherDlg.cache"))) {
      while (list.Next()) {
        const CString& line = list.Line();
        int comma = line.Find(',');
        if (comma < 0 || line.Left(comma + 1) != key) continue;
        if (line.ReverseFind(',') > comma) pageName = line.Mid(line.ReverseFind(',') + 1);
        break;
      }
    }
  } catch (CFileException&) {
    pageName.Empty();
  }
  for (int i = 0; i < pageName.GetLength(); ++i)
    if ((unsigned char)pageName[i] <= 0x20 || (unsigned char)pageName[i] == 0x7F) pageName.Empty();

  CCommHttp http;
  PrepareHttp(http, files.log, www.WeatherTabAddress, www.WeatherTabDnsUse, files.raw, hWnd, UM_WEATHER_PROGRESS,
              TRUE);

  // Request 1: the regional forecast page.
  DeleteFile(files.raw);
  DeleteFile(files.res);
  SendStep(hWnd, UM_WEATHER_STEP, 1, 2);
  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/jp/yoho/" + pageName)) {
    m_strErrorMsg = "通信エラー1";
    return FALSE;
  }
  ConvertUtf8(files.raw, files.res);
  CWeatherPage::Regional regional;
  try {
    if (!CWeatherPage::ScanRegional(files.res, &regional)) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // An error page or a page of another form: the last good forecast stays.
  if (regional.weather1.IsEmpty()) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  // Request 2: the weekly page of the same area.
  DeleteFile(files.raw);
  DeleteFile(files.res);
  SendStep(hWnd, UM_WEATHER_STEP, 2, 2);
  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/jp/week/" + pageName)) {
    m_strErrorMsg = "通信エラー2";
    return FALSE;
  }
  ConvertUtf8(files.raw, files.res);
  CWeatherPage::Weekly weekly;
  try {
    BOOL read = CWeatherPage::ScanWeekly(files.res, &weekly);
    DeleteFile(files.res);
    if (!read) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
  } catch (CFileException&) {
    DeleteFile(files.res);
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // Without a date the page holds no forecast; a column that is short of
  // days fills them with the filler, and the file still has seven lines.
  if (weekly.dates.empty()) {
    m_strErrorMsg = "データがありません2";
    return FALSE;
  }

  CString suffix;
  suffix.Format("%02d.cache", tab);
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  set.AddText(ModulePath("Weather1." + suffix), regional.weather1);
  // A page without the overview keeps the last one.
  if (regional.hasOverview) set.AddText(ModulePath("Weather3." + suffix), regional.weather3);
  CString days;
  for (int i = 0; i < CWeatherPage::kWeekDays; ++i) days += weekly.Line(i) + "\n";
  const CString weather2 = ModulePath("Weather2." + suffix);
  set.AddText(weather2, days);
  if (!set.Commit()) {
    m_strErrorMsg = set.FailedPath() == weather2 ? "データファイルエラー2" : "データファイルエラー";
    return FALSE;
  }

  StoreKey("WEATHER_TAB", FormatString("AnnounceDatetime%02d", tab), conf.AnnounceDatetime[tab], regional.announce);
  StoreKey("WEATHER_TAB", FormatString("LastUpdate%02d", tab), conf.LastUpdate[tab], CSystemConf::GetNowStamp());
  return TRUE;
}
