// The observation points of the tide-level graphs, CyouipicCmb1.cache, from
// the server's point script (Shift_JIS). Only the tide-level graph settings
// dialog runs it; it lives apart so that a program that never fetches point
// lists (KVtimer) does not link it. The list is replaced only by a complete
// new one.
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CCyouipicPage.h"
#include "CFileException.h"
#include "CommMessages.h"

BOOL CCommProc::GetCyouipicAreaList(HWND hWnd) {
  m_SystemConf.LoadWwwServer();
  const CString logPath = ModulePath("Cablo.log");
  const CString resPath = ModulePath("http.res");
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  PrepareHttp(http, logPath, www.CyouipicTabAddress, www.CyouipicTabDnsUse, resPath, hWnd, UM_HTTP_PROGRESS, TRUE);

  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/jp/choi/js/pointList.js")) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }

  CCyouipicPage::PointList list;
  try {
    CCyouipicPage::ScanPointList(resPath, &list);
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // A script without one usable point (an error page of another form) does
  // not replace the list.
  return StoreAreaList("CyouipicCmb1.cache", list.usable, list.text);
}
