// The index forecast of one tab: the clothes-drying, umbrella, UV and
// starry-sky pages of the tab's area (from ShisuDlg2.cache), which become
// Shisu1.NN.cache, one line per day. The pages arrive in EUC-JP.
//
// The cache and the tab's stamps change only when all four pages were
// fetched and gave their eight days. The area lists are in
// CCommProcShisuArea.cpp, apart, so that KVtimer does not link them.
#include <algorithm>

#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLineCursor.h"
#include "CLinkPath.h"
#include "CShisuPage.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

// The text the size check of each page sets when a list is short.
const char* const kShortTexts[CShisuPage::kKinds] = {"データがありません[csClothdried]", "データがありません[csUmbrella]",
                                                     "データがありません[csUv]", "データがありません[csStarry]"};

}  // namespace

BOOL CCommProc::GetShisu(HWND hWnd) { return GetShisuEx(hWnd, 0); }

BOOL CCommProc::GetShisuEx(HWND hWnd, int nMode) {
  m_strErrorMsg.Empty();
  const int tab = m_nTabIndex;
  RequestFiles files;
  if (!RequestFileNames("shisu", nMode, nullptr, &files)) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  if (tab < 0 || tab >= CSystemConf::kTabRecords) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  m_SystemConf.LoadShisuTab();
  m_SystemConf.LoadWwwServer();
  CSystemConf::ShisuTab& conf = m_SystemConf.m_ShisuTab;
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;

  // The area's clothes-drying page: the last field of the first line of the
  // area list whose prefecture and area numbers are the tab's.
  CString key, areaPath;
  key.Format("%d,%d", conf.Combo1Index[tab], conf.Combo2Index[tab]);
  try {
    CLineCursor list;
    if (list.Open(ModulePath("ShisuDlg2.cache"))) {
      while (list.Next()) {
        const CString& line = list.Line();
        int first = line.Find(',');
        if (first < 0) continue;
        int second = line.Find(',', first + 1);
        if ((second < 0 ? line : line.Left(second)) != key) continue;
        if (second >= 0 && line.Find(',', second + 1) >= 0) areaPath = line.Mid(line.ReverseFind(',') + 1);
        break;
      }
    }
  } catch (CFileException&) {
    areaPath.Empty();
  }
  if (!CLinkPath::IsRequestPath(areaPath)) areaPath.Empty();

  CCommHttp http;
  PrepareHttp(http, files.log, www.ShisuTabAddress, www.ShisuTabDnsUse, files.res, hWnd, UM_SHISU_PROGRESS, FALSE);
  m_strErrorMsg.Empty();

  CShisuPage::Forecast pages[CShisuPage::kKinds];
  for (int k = 0; k < CShisuPage::kKinds; ++k) {
    const CShisuPage::Kind kind = (CShisuPage::Kind)k;
    DeleteFile(files.res);
    SendStep(hWnd, UM_SHISU_STEP, k + 1, CShisuPage::kKinds);
    if (!http.SendGetRequest(CShisuPage::IndexPath(areaPath, kind))) {
      m_strErrorMsg = "通信エラー";
      return FALSE;
    }
    ConvertEucJp(files.res);
    BOOL read = FALSE;
    try {
      read = CShisuPage::ScanForecast(files.res, kind, &pages[k]);
    } catch (CFileException&) {
      read = FALSE;
    }
    if (kind == CShisuPage::kClothdried && pages[k].dates.size() < CShisuPage::kDays)
      m_strErrorMsg = "データがありません[csDate]";
    if (pages[k].values.size() < CShisuPage::kDays) m_strErrorMsg = kShortTexts[k];
    if (m_strErrorMsg.IsEmpty() && !read) m_strErrorMsg = "データファイルエラー";
    if (!m_strErrorMsg.IsEmpty()) return FALSE;
  }

  // One line per date; a page that gave more entries than another never
  // makes a line read past the shorter list.
  size_t lines = pages[CShisuPage::kClothdried].dates.size();
  for (const CShisuPage::Forecast& page : pages) lines = std::min(lines, page.values.size());
  CString suffix;
  suffix.Format("%02d.cache", tab);
  CString text;
  for (size_t i = 0; i < lines; ++i) {
    text += pages[CShisuPage::kClothdried].dates[i];
    for (const CShisuPage::Forecast& page : pages) text += "," + page.values[i];
    text += "\n";
  }
  CCacheSet set(m_SystemConf.GetModuleDir(), nMode == 1);
  set.AddText(ModulePath("Shisu1." + suffix), text);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }

  StoreKey("SHISU_TAB", FormatString("AnnounceDatetime%02d", tab), conf.AnnounceDatetime[tab],
           pages[CShisuPage::kClothdried].announce);
  StoreKey("SHISU_TAB", FormatString("LastUpdate%02d", tab), conf.LastUpdate[tab], CSystemConf::GetNowStamp());
  return TRUE;
}
