// The area lists of the index forecast: ShisuDlg1.cache (prefectures) from
// the clothes-drying index page and ShisuDlg2.cache (the areas of every
// prefecture) from one page per prefecture. Only the index settings dialog
// runs it. Both lists are replaced together, and only by complete new ones.
#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLinkPath.h"
#include "CShisuPage.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetShisuAreaList(HWND hWnd) {
  m_SystemConf.LoadWwwServer();
  const CString logPath = ModulePath("Cablo.log");
  const CString resPath = ModulePath("http.res");
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  PrepareHttp(http, logPath, www.ShisuTabAddress, www.ShisuTabDnsUse, resPath, hWnd, UM_SHISU_PROGRESS, FALSE);
  SendStep(hWnd, UM_SHISU_STEP, 1, 1);

  m_strErrorMsg.Empty();
  if (!http.SendGetRequest("/weather/jp/expo/clothdried/")) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }
  ConvertEucJp(resPath);
  // A read error ends the list; what was read before it counts.
  CShisuPage::PrefList prefs;
  try {
    CShisuPage::ScanPrefectures(resPath, &prefs);
  } catch (CFileException&) {
  }
  if (prefs.paths.empty()) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  DeleteFile(resPath);

  CString areas;
  for (size_t pref = 0; pref < prefs.paths.size(); ++pref) {
    SendStep(hWnd, UM_SHISU_STEP, 2, (LPARAM)pref + 1);
    m_strErrorMsg.Empty();
    // A prefecture whose link names nothing requestable keeps its entry and
    // lists no area.
    if (!CLinkPath::IsRequestPath(prefs.paths[pref])) continue;
    if (!http.SendGetRequest(prefs.paths[pref])) {
      m_strErrorMsg = "通信エラー";
      return FALSE;
    }
    ConvertEucJp(resPath);
    int count = 0;
    try {
      CShisuPage::ScanAreas(resPath, (int)pref, &areas, &count);
    } catch (CFileException&) {
    }
    if (count == 0) {
      m_strErrorMsg = "データがありません";
      return FALSE;
    }
  }
  if (areas.IsEmpty()) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }

  // Both together; the areas, which name the prefectures' numbers, first.
  CCacheSet set(m_SystemConf.GetModuleDir(), FALSE);
  set.AddText(ModulePath("ShisuDlg2.cache"), areas);
  set.AddText(ModulePath("ShisuDlg1.cache"), prefs.text);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  return TRUE;
}
