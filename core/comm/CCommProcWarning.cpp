// The warnings and advisories of one tab: the warnings page of the tab's area
// (from WarningDlg1.cache), whose main blocks are saved as
// Warning1.NN.cache.html for the page's browser view. The page arrives in
// EUC-JP.
//
// The saved page and the tab's stamp change only after a good run: a failed
// request, a page without a main block or a write error keeps the last good
// page. The area list is in CCommProcWarningArea.cpp, apart, so that KVtimer
// does not link it.
#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLineCursor.h"
#include "CLinkPath.h"
#include "CWarningPage.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetWarning(HWND hWnd) { return GetWarningEx(hWnd, 0); }

BOOL CCommProc::GetWarningEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  const int tab = m_nTabIndex;
  RequestFiles files;
  if (!RequestFileNames("warning", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  if (tab < 0 || tab >= CSystemConf::kTabRecords) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  m_SystemConf.LoadWarningTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::WarningTab& conf = m_SystemConf.m_WarningTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  // The area's page: the last field of its line in the area list (a region
  // heading or an area name with a comma cannot shift it).
  CString key, pagePath;
  key.Format("%d,", conf.Combo1Index[tab]);
  try {
    CLineCursor list;
    if (list.Open(ModulePath("WarningDlg1.cache"))) {
      while (list.Next()) {
        const CString& line = list.Line();
        int comma = line.Find(',');
        if (comma < 0 || line.Left(comma + 1) != key) continue;
        if (line.ReverseFind(',') > comma) pagePath = line.Mid(line.ReverseFind(',') + 1);
        break;
      }
    }
  } catch (CFileException&) {
    pagePath.Empty();
  }
  // An area whose link names nothing requestable (a relative link, another
  // host, no link at all), an index the list does not hold and a missing
  // list all leave nothing to request: the fetch is refused before it
  // starts, and the last good page stays.
  if (!CLinkPath::IsRequestPath(pagePath)) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  CCommHttp http;
  PrepareHttp(http, files.log, www.WarningTabAddress, www.WarningTabDnsUse, files.res, hWnd, UM_WARNING_PROGRESS,
              FALSE);
  m_strErrorMsg.Empty();
  SendStep(hWnd, UM_WARNING_STEP, 1, 1);
  if (!http.SendGetRequest(pagePath)) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }
  ConvertEucJp(files.res);

  // The style sheets are addressed on the warnings server, the site the page
  // came from.
  CString html;
  try {
    CWarningPage::CopyMainBlocks(files.res, www.WarningTabAddress, &html);
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  if (html.IsEmpty()) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  set.AddText(ModulePath(FormatString("Warning1.%02d.cache.html", tab)), html);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }

  StoreKey("WARNING_TAB", FormatString("LastUpdate%02d", tab), conf.LastUpdate[tab], CSystemConf::GetNowStamp());
  return TRUE;
}
