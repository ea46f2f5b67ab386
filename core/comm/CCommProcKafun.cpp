// The pollen forecast of one region (tab 0 to 9): the site's style sheet and
// the region's forecast page, which is filtered and saved as
// kafun/KafunDlg%02d.cache.html for the pollen page's browser view; the style
// sheet is kept beside it as kafun/styles.css.
//
// The style sheet is downloaded beside its final name and put in place with
// the page (CCacheSet) only after a good run: a failed request, an empty page
// or a write error keeps the last good page and style sheet.
#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CKafunPage.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetKafun(HWND hWnd) { return GetKafunEx(hWnd, 0); }

BOOL CCommProc::GetKafunEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  const int region = m_nTabIndex;
  RequestFiles files;
  if (!RequestFileNames("kafun", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  const char* regionPath = CKafunPage::RegionPath(region);
  if (!regionPath) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  m_SystemConf.LoadKafunTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::KafunTab& conf = m_SystemConf.m_KafunTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;
  const CString folder = ModulePath("kafun");
  if (!kv::FolderExists(folder)) CreateDirectory(folder, nullptr);

  // The style sheet, without progress messages, into its work name.
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  const CString styles = folder + "/styles.css";
  const CString stylesWork = set.WorkName(styles);
  CCommHttp http;
  PrepareHttp(http, files.log, www.KafunTabAddress, www.KafunTabDnsUse, stylesWork, nullptr, 0, FALSE);
  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/kafun/styles.css")) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }

  // The forecast page of the region.
  http.SetResFile(files.res, 0);
  if (hWnd) http.SetSendMessage(hWnd, 0, UM_KAFUN_PROGRESS);
  m_strErrorMsg.Empty();
  DeleteFile(files.res);
  SendStep(hWnd, UM_KAFUN_STEP, 1, 1);
  if (!http.SendGetRequest(regionPath)) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }

  CString html;
  try {
    if (!CKafunPage::Filter(files.res, &html)) html.Empty();
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  if (html.IsEmpty()) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  set.AddText(folder + FormatString("/KafunDlg%02d.cache.html", region), html);
  set.AddFile(stylesWork, styles);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }

  StoreKey("KAFUN_TAB", FormatString("LastUpdate%02d", region), conf.LastUpdate[region], CSystemConf::GetNowStamp());
  return TRUE;
}
