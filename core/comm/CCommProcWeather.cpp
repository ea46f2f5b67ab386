// The weekly forecast of one tab: the regional forecast page and the weekly
// page of the tab's area (from WeatherDlg.cache), which become
// Weather1.NN.cache (regional forecast), Weather2.NN.cache (seven days) and
// Weather3.NN.cache (overview text). Both pages arrive in UTF-8.
//
// Every cache is gathered in memory and written only when the whole
// operation has succeeded: a failed request, an error page or a page without
// the expected rows leaves the caches and stamps of the last good run.
// The area list is in CCommProcWeatherArea.cpp, apart, so that a program
// that never fetches area lists (KVtimer) does not link it.
#include "CCacheFile.h"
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
  CCacheFile weather1(ModulePath("Weather1." + suffix));
  weather1.Add(regional.weather1);
  CCacheFile weather3(ModulePath("Weather3." + suffix));
  weather3.Add(regional.weather3);
  CCacheFile weather2(ModulePath("Weather2." + suffix));
  for (int i = 0; i < CWeatherPage::kWeekDays; ++i) weather2.AddLine(weekly.Line(i));
  if (!weather1.Commit() || (regional.hasOverview && !weather3.Commit())) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  if (!weather2.Commit()) {
    m_strErrorMsg = "データファイルエラー2";
    return FALSE;
  }

  StoreKey("WEATHER_TAB", FormatString("AnnounceDatetime%02d", tab), conf.AnnounceDatetime[tab], regional.announce);
  StoreKey("WEATHER_TAB", FormatString("LastUpdate%02d", tab), conf.LastUpdate[tab], CSystemConf::GetNowStamp());
  return TRUE;
}
