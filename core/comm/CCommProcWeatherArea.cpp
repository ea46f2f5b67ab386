// The area list of the weekly forecast, WeatherDlg.cache: one line per area
// of the national forecast index page. Only the weekly settings dialog runs
// it. The list is replaced only by a complete new one.
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CWeatherPage.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetWeatherAreaList(HWND hWnd) {
  m_SystemConf.LoadWwwServer();
  const CString logPath = ModulePath("Cablo.log");
  const CString rawPath = ModulePath("http.utf8");
  const CString resPath = ModulePath("http.res");
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  PrepareHttp(http, logPath, www.WeatherTabAddress, www.WeatherTabDnsUse, rawPath, hWnd, UM_HTTP_PROGRESS, TRUE);
  // A converted page of an earlier run is never read in place of this one.
  DeleteFile(resPath);

  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/jp/yoho/index.html")) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }
  ConvertUtf8(rawPath, resPath);

  CWeatherPage::AreaList list;
  try {
    CWeatherPage::ScanAreaList(resPath, &list);
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  return StoreAreaList("WeatherDlg.cache", list.count, list.text);
}
