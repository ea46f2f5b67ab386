// The tide forecast: the 28-day tide table of the port last chosen on the
// tide page (CYOSEKI_TAB/ComboValue), from the tide data server, written as
// Kumovar.cache4. The page arrives in Shift_JIS and is read as it is; the
// response file is deleted once it has been read.
//
// The cache is replaced only by a table of at least one day read in full: a
// failed request, an error page, a page without the table or a read error
// leaves the last good table and its LastUpdate stamp.
#include <cstdlib>

#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CCyosekiPage.h"
#include "CFileException.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetCyoseki(HWND hWnd) { return GetCyosekiEx(hWnd, 0); }

BOOL CCommProc::GetCyosekiEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  RequestFiles files;
  if (!RequestFileNames("cyoseki", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  m_SystemConf.LoadCyosekiTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::CyosekiTab& conf = m_SystemConf.m_CyosekiTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  PrepareHttp(http, files.log, www.CyosekiTabAddress, www.CyosekiTabDnsUse, files.res, hWnd, UM_HTTP_PROGRESS, TRUE);

  // The port code as four digits: "1" asks for 0001, a text that is no
  // number for 0000.
  CString path;
  path.Format("/cgi-bin/online/w/w-tide?PORTCODE=%04d&DAYS=28", atoi(conf.ComboValue));
  m_strErrorMsg.Empty();
  if (!http.SendGetRequest(path)) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }

  CCyosekiPage::Table table;
  BOOL readError = FALSE;
  try {
    CCyosekiPage::Scan(files.res, &table);
  } catch (CFileException&) {
    readError = TRUE;
  }
  DeleteFile(files.res);
  if (readError) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  // An error page, or a page without the datum or the table: the last good
  // table stays.
  if (table.days == 0) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  set.AddText(ModulePath("Kumovar.cache4"), table.text);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }

  conf.LastUpdate = CSystemConf::GetNowStamp();
  m_SystemConf.WriteIni("CYOSEKI_TAB", "LastUpdate", conf.LastUpdate);
  return TRUE;
}
