// The three place lists of the pinpoint forecast, fetched three levels deep:
// the national page gives the prefectures (PinpointDlg1.cache), each
// prefecture page its areas (PinpointDlg2.cache), each area page its cities
// (PinpointDlg3.cache), whose last field is the city's forecast path. Only
// the pinpoint settings dialog runs it; it takes a few minutes.
//
// The lists are gathered in memory and replace the old ones only when every
// level has been read: a run that fails half way (a lost connection after
// many pages) leaves the last complete lists, so the tabs' cities keep their
// forecast paths.
#include <vector>

#include "CCacheSet.h"
#include "CCommHttp.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CLinkPath.h"
#include "CPinpointPage.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

// A prefecture's area with its "prefecture,area" pair.
struct Area {
  CString pair;
  CString path;
};

}  // namespace

BOOL CCommProc::GetPinpointAreaList(HWND hWnd) {
  m_SystemConf.LoadWwwServer();
  const CSystemConf::WwwServer& www = m_SystemConf.m_WwwServer;
  const CString resPath = ModulePath("http.res");

  CCommHttp http;
  PrepareHttp(http, ModulePath("Cablo.log"), www.PinpointTabAddress, www.PinpointTabDnsUse, resPath, hWnd,
              UM_PINPOINT_PROGRESS, FALSE);

  // Requests one page of the walk into resPath (converted) and scans it.
  // FALSE with the error text set when the page could not be had.
  auto fetch = [&](const CString& path, BOOL (*scan)(const CString&, std::vector<CPinpointPage::Link>*),
                   std::vector<CPinpointPage::Link>* links) -> BOOL {
    m_strErrorMsg.Empty();
    // A link to another host, or one that would change the request line,
    // is not followed.
    if (!CLinkPath::IsRequestPath(path) || !http.SendGetRequest(path)) {
      m_strErrorMsg = "通信エラー";
      return FALSE;
    }
    ConvertEucJp(resPath);
    try {
      if (scan(resPath, links)) return TRUE;
    } catch (CFileException&) {
    }
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  };

  CString text1, text2, text3;

  // Level 1: the prefectures of the national page.
  SendStep(hWnd, UM_PINPOINT_STEP, 1, 1);
  std::vector<CPinpointPage::Link> prefectures;
  if (!fetch("/weather/", &CPinpointPage::ScanPrefectures, &prefectures)) return FALSE;
  if (prefectures.empty()) {
    m_strErrorMsg = "データがありません";
    return FALSE;
  }
  for (size_t i = 0; i < prefectures.size(); ++i)
    text1.AppendFormat("%d,%s,%s\n", (int)i, prefectures[i].name.GetString(), prefectures[i].path.GetString());

  // Level 2: the areas of each prefecture. A prefecture without areas adds
  // nothing once an earlier one has listed some.
  DeleteFile(resPath);
  std::vector<Area> areas;
  for (size_t p = 0; p < prefectures.size(); ++p) {
    SendStep(hWnd, UM_PINPOINT_STEP, 2, (LPARAM)(p + 1));
    std::vector<CPinpointPage::Link> links;
    if (!fetch(prefectures[p].path, &CPinpointPage::ScanAreas, &links)) return FALSE;
    if (links.empty() && areas.empty()) {
      m_strErrorMsg = "データがありません";
      return FALSE;
    }
    for (size_t a = 0; a < links.size(); ++a) {
      text2.AppendFormat("%d,%d,%s,%s\n", (int)p, (int)a, links[a].name.GetString(), links[a].path.GetString());
      Area area;
      area.pair.Format("%d,%d", (int)p, (int)a);
      area.path = links[a].path;
      areas.push_back(area);
    }
  }

  // Level 3: the cities of each area; every area has at least one.
  DeleteFile(resPath);
  for (size_t n = 0; n < areas.size(); ++n) {
    SendStep(hWnd, UM_PINPOINT_STEP, 3, (LPARAM)(n + 1));
    std::vector<CPinpointPage::Link> links;
    if (!fetch(areas[n].path, &CPinpointPage::ScanCities, &links)) return FALSE;
    if (links.empty()) {
      m_strErrorMsg = "データがありません";
      return FALSE;
    }
    for (size_t c = 0; c < links.size(); ++c)
      text3.AppendFormat("%s,%d,%s,%s\n", areas[n].pair.GetString(), (int)c, links[c].name.GetString(),
                         links[c].path.GetString());
  }

  // All three together; the lists that name the others' numbers last.
  CCacheSet set(m_SystemConf.GetModuleDir(), FALSE);
  set.AddText(ModulePath("PinpointDlg3.cache"), text3);
  set.AddText(ModulePath("PinpointDlg2.cache"), text2);
  set.AddText(ModulePath("PinpointDlg1.cache"), text1);
  if (!set.Commit()) {
    m_strErrorMsg = "データファイルエラー";
    return FALSE;
  }
  return TRUE;
}
