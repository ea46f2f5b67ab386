#include "CWarningTabDlg.h"

#include "CComboBox.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

const char kSection[] = "WARNING_TAB";
const char kGetAllText[] = "一括取得";
const char kBusyText[] = "WEB通信中";

CString Nn(const char* stem, int tab) {
  CString key;
  key.Format("%s%02d", stem, tab);
  return key;
}

CString PagePath(const CString& dir, int tab) { return dir + FormatString("Warning1.%02d.cache.html", tab); }

}  // namespace

BEGIN_MESSAGE_MAP(CWarningTabDlg, CCategoryPageDlg)
  ON_CBN_SELCHANGE(CWarningTabDlg::IDC_AREA, &CWarningTabDlg::OnSelchangeArea)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CWarningTabDlg::OnGetLatest)
  ON_BN_CLICKED(CWarningTabDlg::IDC_GET_ALL, &CWarningTabDlg::OnGetAll)
  ON_NOTIFY(TCN_SELCHANGE, CCategoryPageDlg::IDC_PAGE_TAB, &CWarningTabDlg::OnSelchangeTab)
END_MESSAGE_MAP()

// The progress notices are handled here: they go to the date label only,
// the area label being the fetch-all's.
CWarningTabDlg::CWarningTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {}

void CWarningTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GET_ALL, m_GetAllButton);
  DDX_Control(pDX, IDC_GET_LATEST, m_GetLatestButton);
  DDX_Control(pDX, IDC_PAGE_TAB, m_TabCtrl);
  DDX_Control(pDX, IDC_BROWSER, m_Browser);
}

// ---- start-up --------------------------------------------------------------------

BOOL CWarningTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pAreaCombo = static_cast<CComboBox*>(GetDlgItem(IDC_AREA));
  m_SystemConf.LoadWarningTab();
  const CSystemConf::WarningTab& t = m_SystemConf.m_WarningTab;
  for (int tab = 0; tab < t.GetTabCount(); ++tab) m_TabCtrl.InsertItem(tab, TabLabel(tab));
  m_nTabIndex = 0;
  m_strFetchArea = t.Combo1Value[0];
  LoadAreaCombo();
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(t.Combo1Index[0]);
  ShowFromCache();
  SetDlgItemText(IDC_AREA_LABEL, "");
  return TRUE;
}

void CWarningTabDlg::LoadAreaCombo() {
  if (!m_pAreaCombo) return;
  m_pAreaCombo->ResetContent();
  try {
    CStdioFile file(m_SystemConf.GetModuleDir() + "WarningDlg1.cache", CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line)) {
      const int first = line.Find(',');
      if (first < 0) continue;
      // "index,heading：area,path": the text lies between the first and
      // second comma.
      const int second = line.Find(',', first + 1);
      m_pAreaCombo->AddString(second < 0 ? CString() : line.Mid(first + 1, second - first - 1));
    }
  } catch (CFileException&) {
    // A missing or unreadable list leaves the combo as filled so far.
  }
  for (int i = 0; i < m_pAreaCombo->GetCount(); ++i) m_pAreaCombo->SetItemData(i, (DWORD_PTR)i);
}

// ---- choices ------------------------------------------------------------------------------

BOOL CWarningTabDlg::HasData(int tab) const { return kv::PathExists(PagePath(m_SystemConf.GetModuleDir(), tab)); }

CString CWarningTabDlg::TabLabel(int tab) {
  const CSystemConf::WarningTab& t = m_SystemConf.m_WarningTab;
  return HasData(tab) ? DataPlace(kSection, tab, {t.Combo1Value[tab]})[0] : t.Combo1Value[tab];
}

// A new area is the tab's choice for the next fetch; until a fetch of it
// succeeds, the tab goes on naming the area whose page it shows.
void CWarningTabDlg::OnSelchangeArea() {
  if (!m_pAreaCombo) return;
  CSystemConf::WarningTab& t = m_SystemConf.m_WarningTab;
  const int tab = CheckedTab(m_nTabIndex);
  const int index = m_pAreaCombo->GetCurSel();
  if (HasData(tab)) KeepDataPlace(kSection, tab, {t.Combo1Value[tab]});
  CString text, value;
  if (index >= 0) m_pAreaCombo->GetLBText(index, text);
  t.Combo1Index[tab] = index;
  t.Combo1Value[tab] = text;
  value.Format("%d", index);
  m_SystemConf.WriteIni(kSection, Nn("Combo1Index", tab), value);
  m_SystemConf.WriteIni(kSection, Nn("Combo1Value", tab), text);
  SetTabText(tab, TabLabel(tab));
}

void CWarningTabDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  m_nTabIndex = CheckedTab(m_TabCtrl.GetCurSel());
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(m_SystemConf.m_WarningTab.Combo1Index[m_nTabIndex]);
  m_strFetchArea = m_SystemConf.m_WarningTab.Combo1Value[m_nTabIndex];
  ShowFromCache();
  *pResult = 0;
}

// ---- the display ------------------------------------------------------------------------

void CWarningTabDlg::ShowFromCache() { RebuildFromCache(); }

BOOL CWarningTabDlg::RebuildFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadWarningTab();
  const CSystemConf::WarningTab& t = m_SystemConf.m_WarningTab;
  const int tab = CheckedTab(m_nTabIndex);
  SetTabText(tab, TabLabel(tab));
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(t.LastUpdate[tab]);
  const CString path = PagePath(m_SystemConf.GetModuleDir(), tab);
  if (!kv::PathExists(path)) {
    m_Browser.Navigate("");
    return FALSE;
  }
  m_Browser.Navigate(path);
  return TRUE;
}

// ---- fetching -------------------------------------------------------------------------------

void CWarningTabDlg::OnGetLatest() {
  const int tab = CheckedTab(m_nTabIndex);
  RunFetch([this, tab](CCommProc& proc) {
    SetDlgItemText(IDC_GET_ALL, kBusyText);
    m_GetAllButton.UpdateWindow();
    proc.m_nTabIndex = tab;
    const BOOL ok = proc.GetWarning(m_hWnd);
    // The tab now holds the page of its choice.
    if (ok) ForgetDataPlace(kSection, tab);
    SetDlgItemText(IDC_GET_ALL, kGetAllText);
    return ok;
  });
}

void CWarningTabDlg::OnGetAll() {
  const int current = CheckedTab(m_nTabIndex);
  RunFetchAllTabs(IDC_GET_ALL, kGetAllText, BuiltTabCount(), [this, current](CCommProc& proc, int tab) {
    proc.m_nTabIndex = tab;
    m_strFetchArea = m_SystemConf.m_WarningTab.Combo1Value[tab];
    // A tab without an area has nothing to fetch.
    if (m_strFetchArea.IsEmpty()) return TRUE;
    SetDlgItemText(IDC_AREA_LABEL, FormatString("[%s]", m_strFetchArea.GetString()));
    UpdateWindow();
    if (!proc.GetWarning(m_hWnd)) return FALSE;
    ForgetDataPlace(kSection, tab);
    // The shown tab is relabelled when its page is shown again.
    if (tab != current) SetTabText(tab, TabLabel(tab));
    SetDlgItemText(IDC_AREA_LABEL, "");
    return TRUE;
  });
}

LRESULT CWarningTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_WARNING_PROGRESS) {
    CString text;
    if (FormatProgress(wParam, lParam, text)) {
      SetDlgItemText(IDC_DATE_LABEL, text);
      UpdateWindow();
    }
  }
  return CCategoryPageDlg::WindowProc(message, wParam, lParam);
}

// ---- layout ---------------------------------------------------------------------------------

void CWarningTabDlg::LayoutControls(int cx, int cy) {
  m_TabCtrl.SetWindowPos(nullptr, 12, 12, cx - 24, cy - 12, SWP_NOZORDER);
  m_GetAllButton.SetWindowPos(nullptr, cx - 112, 47, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_Browser.SetWindowPos(nullptr, 24, 91, cx - 48, cy - 120, SWP_NOZORDER);
}
