// The area list of the warnings and advisories, WarningDlg1.cache: one line
// per area link of the warnings index page. Only the warnings settings
// dialog runs it. The list is replaced only by a complete new one.
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CWarningPage.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetWarningAreaList(HWND hWnd) {
  m_SystemConf.LoadWwwServer();
  const CString logPath = ModulePath("Cablo.log");
  const CString resPath = ModulePath("http.res");
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  PrepareHttp(http, logPath, www.WarningTabAddress, www.WarningTabDnsUse, resPath, hWnd, UM_HTTP_PROGRESS, FALSE);

  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/weather/jp/keihou/")) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }
  ConvertEucJp(resPath);
  // A read error ends the list; the areas read before it count.
  CWarningPage::AreaList list;
  try {
    CWarningPage::ScanAreaList(resPath, &list);
  } catch (CFileException&) {
  }
  return StoreAreaList("WarningDlg1.cache", list.count, list.text);
}
