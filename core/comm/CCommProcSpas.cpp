// The weather maps: the weather-chart index page names seven map pictures
// (PNG) and their issue dates in its script; the maps become spas/spas1.bmp to
// spas/spas7.bmp and the dates SPAS_TAB/JWAdate1 to JWAdate7.
//
// Maps and dates change together and only after all seven maps were received
// and converted: a failed request, a page of another form or a map that is no
// picture keeps the maps, dates and stamp of the last good run, so the dates
// the page lists always belong to the maps it shows.
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CPicturePath.h"
#include "CCacheSet.h"
#include "CSpasPage.h"
#include "CommMessages.h"
#include "FileSys.h"

BOOL CCommProc::GetSpas(HWND hWnd) { return GetSpasEx(hWnd, 0); }

BOOL CCommProc::GetSpasEx(HWND hWnd, int nMode) {
  enum { kPhases = CSpasPage::kMaps + 1 };
  m_strErrorMsg.Empty();
  RequestFiles files;
  if (!RequestFileNames("spas", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  m_SystemConf.LoadWwwServer();
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  CCommHttp http;
  SendStep(hWnd, UM_SPAS_STEP, 1, kPhases);
  PrepareHttp(http, files.log, www.SpasTabAddress, www.SpasTabDnsUse, files.res, hWnd, UM_SPAS_PROGRESS, TRUE);
  if (!http.SendGetRequest("/jp/g3/index.html")) {
    m_strErrorMsg = "通信エラー";
    return FALSE;
  }
  CSpasPage::Index index;
  try {
    if (!CSpasPage::Scan(files.res, &index)) {
      m_strErrorMsg = "データファイルエラー";
      return FALSE;
    }
  } catch (CFileException&) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  if ((int)index.names.size() < CSpasPage::kMaps) {
    m_strErrorMsg = "データ受信フォーマットエラー";
    return FALSE;
  }
  DeleteFile(files.res);
  CreateDirectory(ModulePath("spas"), nullptr);

  // Each map is converted straight from the response file, which serves the
  // eight requests in turn; only the first seven names are fetched.
  CCacheSet maps(m_SystemConf.GetModuleDir(), nMode == 1);
  for (int n = 1; n <= CSpasPage::kMaps; ++n) {
    SendStep(hWnd, UM_SPAS_STEP, n + 1, kPhases);
    CString bmp;
    bmp.Format("spas/spas%d.bmp", n);
    const BOOL received = http.SendGetRequest("/jp/g3/" + CPicturePath::Reference(index.names[n - 1]));
    const BOOL converted = received && maps.AddPicture(files.res, ModulePath(bmp), CString());
    DeleteFile(files.res);
    if (!converted) {
      m_strErrorMsg = "画像受信エラー";
      return FALSE;
    }
  }
  if (!maps.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }

  CSystemConf::SpasTab& conf = m_SystemConf.m_SpasTab;
  for (int k = 0; k < CSpasPage::kMaps; ++k) {
    CString key;
    key.Format("JWAdate%d", k + 1);
    StoreKey("SPAS_TAB", key, conf.JWAdate[k], index.dates[k]);
  }
  StoreKey("SPAS_TAB", "LastUpdate", conf.LastUpdate, CSystemConf::GetNowStamp());
  return TRUE;
}
