#include "CKafunTabDlg.h"

#include "CCommProc.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

const char kSection[] = "KAFUN_TAB";
const char kGetAllText[] = "一括取得";

// The region tabs, in the order of the regions of the pollen fetch.
const char* const kRegionTitles[CKafunTabDlg::kRegions] = {"北海道地方", "東北地方", "甲信越地方", "北陸地方",
                                                           "関東地方",   "東海地方", "近畿地方",   "中国地方",
                                                           "四国地方",   "九州地方"};

}  // namespace

BEGIN_MESSAGE_MAP(CKafunTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CKafunTabDlg::OnGetLatest)
  ON_NOTIFY(TCN_SELCHANGE, CCategoryPageDlg::IDC_PAGE_TAB, &CKafunTabDlg::OnSelchangeTab)
  ON_BN_CLICKED(CKafunTabDlg::IDC_GET_ALL, &CKafunTabDlg::OnGetAll)
END_MESSAGE_MAP()

// The progress notices are handled here: they go to the date label only,
// the region label being the fetch-all's.
CKafunTabDlg::CKafunTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {}

const char* CKafunTabDlg::RegionTitle(int region) {
  return region >= 0 && region < kRegions ? kRegionTitles[region] : "";
}

void CKafunTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PAGE_TAB, m_TabCtrl);
  DDX_Control(pDX, IDC_GET_ALL, m_GetAllButton);
  DDX_Control(pDX, IDC_GET_LATEST, m_GetLatestButton);
  DDX_Control(pDX, IDC_BROWSER, m_Browser);
}

// ---- start-up --------------------------------------------------------------------

BOOL CKafunTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_SystemConf.LoadKafunTab();
  // The stored index is checked into the ten regions.
  m_nRegion = m_SystemConf.m_KafunTab.GetSelectedTabIndex();
  for (int r = 0; r < kRegions; ++r) m_TabCtrl.InsertItem(r, kRegionTitles[r]);
  m_TabCtrl.SetCurSel(m_nRegion);
  SetDlgItemText(IDC_AREA_LABEL, "");
  ShowFromCache();
  return TRUE;
}

void CKafunTabDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  m_nRegion = CSystemConf::CheckedIndex(m_TabCtrl.GetCurSel(), kRegions);
  m_SystemConf.m_KafunTab.SelectedTabIndex = m_nRegion;
  CString value;
  value.Format("%d", m_nRegion);
  m_SystemConf.WriteIni(kSection, "SelectedTabIndex", value);
  ShowFromCache();
  *pResult = 0;
}

// ---- the display ------------------------------------------------------------------------

void CKafunTabDlg::ShowFromCache() { RebuildFromCache(); }

BOOL CKafunTabDlg::RebuildFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadKafunTab();
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(m_SystemConf.m_KafunTab.LastUpdate[m_nRegion]);
  CString path;
  path.Format("%skafun/KafunDlg%02d.cache.html", m_SystemConf.GetModuleDir().GetString(), m_nRegion);
  if (!kv::PathExists(path)) {
    m_Browser.Navigate("");
    return FALSE;
  }
  m_Browser.Navigate(path);
  return TRUE;
}

// ---- fetching -------------------------------------------------------------------------------

void CKafunTabDlg::OnGetLatest() {
  RunFetch([this](CCommProc& proc) {
    proc.m_nTabIndex = m_nRegion;
    return proc.GetKafun(m_hWnd);
  });
}

void CKafunTabDlg::OnGetAll() {
  RunFetchAllTabs(IDC_GET_ALL, kGetAllText, kRegions, [this](CCommProc& proc, int region) {
    proc.m_nTabIndex = region;
    SetDlgItemText(IDC_AREA_LABEL, FormatString("[%s]", kRegionTitles[region]));
    UpdateWindow();
    if (!proc.GetKafun(m_hWnd)) return FALSE;
    SetDlgItemText(IDC_AREA_LABEL, "");
    return TRUE;
  });
}

LRESULT CKafunTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_KAFUN_PROGRESS) {
    CString text;
    if (FormatProgress(wParam, lParam, text)) {
      SetDlgItemText(IDC_DATE_LABEL, text);
      UpdateWindow();
    }
  }
  return CCategoryPageDlg::WindowProc(message, wParam, lParam);
}

// ---- layout ---------------------------------------------------------------------------------

void CKafunTabDlg::LayoutControls(int cx, int cy) {
  m_TabCtrl.SetWindowPos(nullptr, 12, 12, cx - 24, cy - 12, SWP_NOZORDER);
  m_GetAllButton.SetWindowPos(nullptr, cx - 112, 47, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_Browser.SetWindowPos(nullptr, 24, 91, cx - 48, cy - 120, SWP_NOZORDER);
}
