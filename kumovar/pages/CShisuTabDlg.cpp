#include "CShisuTabDlg.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "CComboBox.h"
#include "CCommProc.h"
#include "CCyosekiStripes.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

const char kSection[] = "SHISU_TAB";
const char kGetAllText[] = "一括取得";
const char kBusyText[] = "WEB通信中";
const char kCsvName[] = "Shisu.csv";
const char kCsvHeader[] = "日付,洗濯日和（％）,傘必要（％）,紫外線指数,星空見れる（％）\n";
// The resource bitmaps of the icon list, in image order.
const UINT kIconBitmaps[4] = {220, 266, 267, 268};

struct Column {
  const char* heading;
  int format;
};
const Column kListColumns[CShisuTabDlg::kColumns] = {
    {"", LVCFMT_LEFT},           {"日付", LVCFMT_CENTER},     {"洗濯日和（％）", LVCFMT_CENTER},
    {"傘必要（％）", LVCFMT_CENTER}, {"紫外線指数", LVCFMT_CENTER}, {"星空見れる（％）", LVCFMT_CENTER}};

CString Nn(const char* stem, int tab) {
  CString key;
  key.Format("%s%02d", stem, tab);
  return key;
}

CString CacheName(int tab) {
  CString name;
  name.Format("Shisu1.%02d.cache", tab);
  return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CShisuTabDlg, CCategoryPageDlg)
  ON_CBN_SELCHANGE(CShisuTabDlg::IDC_PREF, &CShisuTabDlg::OnSelchangePref)
  ON_CBN_SELCHANGE(CShisuTabDlg::IDC_AREA, &CShisuTabDlg::OnSelchangeArea)
  ON_NOTIFY(TCN_SELCHANGE, CCategoryPageDlg::IDC_PAGE_TAB, &CShisuTabDlg::OnSelchangeTab)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CShisuTabDlg::OnGetLatest)
  ON_BN_CLICKED(CShisuTabDlg::IDC_GET_ALL, &CShisuTabDlg::OnGetAll)
  ON_BN_CLICKED(CShisuTabDlg::IDC_CSV, &CShisuTabDlg::OnCsv)
  ON_BN_CLICKED(CShisuTabDlg::IDC_MAIL, &CShisuTabDlg::OnMail)
  ON_NOTIFY(NM_CUSTOMDRAW, CShisuTabDlg::IDC_LIST, &CShisuTabDlg::OnCustomdrawList)
END_MESSAGE_MAP()

CShisuTabDlg::CShisuTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {
  SetFetchMessages(UM_SHISU_STEP, UM_SHISU_PROGRESS);
}

void CShisuTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIST, m_List);
  DDX_Control(pDX, IDC_GET_ALL, m_GetAllButton);
  DDX_Control(pDX, IDC_MAIL, m_MailButton);
  DDX_Control(pDX, IDC_CSV, m_CsvButton);
  DDX_Control(pDX, IDC_PAGE_TAB, m_TabCtrl);
}

// ---- start-up --------------------------------------------------------------------

BOOL CShisuTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pPrefCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PREF));
  m_pAreaCombo = static_cast<CComboBox*>(GetDlgItem(IDC_AREA));
  m_SystemConf.LoadShisuTab();
  const CSystemConf::ShisuTab& t = m_SystemConf.m_ShisuTab;
  // TabCount from the file is checked into the ten records.
  for (int tab = 0; tab < t.GetTabCount(); ++tab) m_TabCtrl.InsertItem(tab, t.Combo2Value[tab]);
  m_nTabIndex = 0;
  m_strFetchArea = t.Combo2Value[0];
  SelectCombosOfTab(0);
  for (int tab = 1; tab < t.GetTabCount(); ++tab) SetTabText(tab, TabLabel(tab));

  m_List.DeleteAllItems();
  BuildColumns();
  BuildImageList();
  ShowFromCache();
  return TRUE;
}

void CShisuTabDlg::BuildColumns() {
  int* widths = m_SystemConf.m_ShisuTab.List1ColumnWidth;
  for (int c = 0; c < kColumns; ++c)
    m_nColumn[c] = m_List.InsertColumn(c, kListColumns[c].heading, kListColumns[c].format, widths[c]);
  m_List.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  KeepColumnWidths(kSection, &m_List, "List1ColumnWidth%02d", widths, kColumns);
}

void CShisuTabDlg::BuildImageList() {
  m_ImageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 1);
  for (int i = 0; i < 4; ++i) {
    m_Bitmaps[i].LoadBitmap(kIconBitmaps[i]);
    m_ImageList.Add(&m_Bitmaps[i], RGB(0, 0, 0));
  }
}

// ---- combos ------------------------------------------------------------------------------

void CShisuTabDlg::LoadPrefCombo() {
  if (!m_pPrefCombo) return;
  m_pPrefCombo->ResetContent();
  try {
    CStdioFile file(m_SystemConf.GetModuleDir() + "ShisuDlg1.cache", CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line)) {
      const int first = line.Find(',');
      if (first < 0) continue;
      // "position,name,path": the name lies between the first and second comma.
      const int second = line.Find(',', first + 1);
      m_pPrefCombo->AddString(second < 0 ? CString() : line.Mid(first + 1, second - first - 1));
    }
  } catch (CFileException&) {
    // A missing or unreadable list leaves the combo as filled so far.
  }
  for (int i = 0; i < m_pPrefCombo->GetCount(); ++i) m_pPrefCombo->SetItemData(i, (DWORD_PTR)i);
}

void CShisuTabDlg::LoadAreaCombo() {
  if (!m_pAreaCombo) return;
  m_pAreaCombo->ResetContent();
  const int pref = m_pPrefCombo ? m_pPrefCombo->GetCurSel() : -1;
  if (pref >= 0) {
    CString key;
    key.Format("%d", (int)m_pPrefCombo->GetItemData(pref));
    try {
      CStdioFile file(m_SystemConf.GetModuleDir() + "ShisuDlg2.cache", CFile::modeRead | CFile::typeText);
      CString line;
      while (file.ReadString(line)) {
        // "prefecture,position,name,path".
        const int first = line.Find(',');
        if (first < 0 || line.Left(first) != key) continue;
        const int second = line.Find(',', first + 1);
        if (second < 0) continue;
        // The path is the last field, so a comma inside a name stays in it.
        const int last = line.ReverseFind(',');
        m_pAreaCombo->AddString(last > second ? line.Mid(second + 1, last - second - 1) : line.Mid(second + 1));
      }
    } catch (CFileException&) {
      // As for the prefectures.
    }
  }
  for (int i = 0; i < m_pAreaCombo->GetCount(); ++i) m_pAreaCombo->SetItemData(i, (DWORD_PTR)i);
}

void CShisuTabDlg::SelectCombosOfTab(int tab) {
  const CSystemConf::ShisuTab& t = m_SystemConf.m_ShisuTab;
  LoadPrefCombo();
  if (m_pPrefCombo) m_pPrefCombo->SetCurSel(t.Combo1Index[tab]);
  LoadAreaCombo();
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(t.Combo2Index[tab]);
}

CString CShisuTabDlg::ComboText(CComboBox* combo) const {
  CString text;
  if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

std::vector<CString> CShisuTabDlg::StoredPlace() {
  const CSystemConf::ShisuTab& t = m_SystemConf.m_ShisuTab;
  const int tab = CheckedTab(m_nTabIndex);
  CString pref;
  if (m_pPrefCombo && t.Combo1Index[tab] >= 0 && t.Combo1Index[tab] < m_pPrefCombo->GetCount())
    m_pPrefCombo->GetLBText(t.Combo1Index[tab], pref);
  return {pref, t.Combo2Value[tab]};
}

BOOL CShisuTabDlg::HasData(int tab) const { return kv::PathExists(m_SystemConf.GetModuleDir() + CacheName(tab)); }

std::vector<CString> CShisuTabDlg::DataPlaceOf(int tab) {
  const CSystemConf::ShisuTab& t = m_SystemConf.m_ShisuTab;
  // The combos hold the current tab's lists; another tab is named by its area.
  const std::vector<CString> choice =
      tab == CheckedTab(m_nTabIndex) ? StoredPlace() : std::vector<CString>{CString(), t.Combo2Value[tab]};
  return DataPlace(kSection, tab, choice);
}

CString CShisuTabDlg::TabLabel(int tab) {
  return HasData(tab) ? DataPlaceOf(tab)[1] : m_SystemConf.m_ShisuTab.Combo2Value[tab];
}

void CShisuTabDlg::KeepPlaceOfData() {
  const int tab = CheckedTab(m_nTabIndex);
  if (HasData(tab)) KeepDataPlace(kSection, tab, StoredPlace());
}

void CShisuTabDlg::RetitleTab() {
  const int tab = CheckedTab(m_nTabIndex);
  SetTabText(tab, TabLabel(tab));
}

// A new choice is the tab's area for the next fetch; until a fetch of it
// succeeds, the tab goes on naming the area whose forecast it shows.
void CShisuTabDlg::OnSelchangePref() {
  if (!m_pPrefCombo) return;
  KeepPlaceOfData();
  LoadAreaCombo();
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(0);
  CSystemConf::ShisuTab& t = m_SystemConf.m_ShisuTab;
  const int tab = CheckedTab(m_nTabIndex);
  const int pref = m_pPrefCombo->GetCurSel();
  CString value;
  t.Combo1Index[tab] = pref;
  value.Format("%d", pref);
  m_SystemConf.WriteIni(kSection, Nn("Combo1Index", tab), value);
  value.Format("%d", pref >= 0 ? (int)m_pPrefCombo->GetItemData(pref) : -1);
  t.Combo1Value[tab] = value;
  m_SystemConf.WriteIni(kSection, Nn("Combo1Value", tab), value);
  t.Combo2Index[tab] = 0;
  m_SystemConf.WriteIni(kSection, Nn("Combo2Index", tab), "0");
  t.Combo2Value[tab] = ComboText(m_pAreaCombo);
  m_SystemConf.WriteIni(kSection, Nn("Combo2Value", tab), t.Combo2Value[tab]);
  RetitleTab();
}

void CShisuTabDlg::OnSelchangeArea() {
  if (!m_pAreaCombo) return;
  KeepPlaceOfData();
  CSystemConf::ShisuTab& t = m_SystemConf.m_ShisuTab;
  const int tab = CheckedTab(m_nTabIndex);
  const int area = m_pAreaCombo->GetCurSel();
  CString value;
  t.Combo2Index[tab] = area;
  value.Format("%d", area);
  m_SystemConf.WriteIni(kSection, Nn("Combo2Index", tab), value);
  t.Combo2Value[tab] = ComboText(m_pAreaCombo);
  m_SystemConf.WriteIni(kSection, Nn("Combo2Value", tab), t.Combo2Value[tab]);
  RetitleTab();
}

void CShisuTabDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  m_nTabIndex = CheckedTab(m_TabCtrl.GetCurSel());
  SelectCombosOfTab(m_nTabIndex);
  m_strFetchArea = m_SystemConf.m_ShisuTab.Combo2Value[m_nTabIndex];
  ShowFromCache();
  *pResult = 0;
}

// ---- the display ------------------------------------------------------------------------

int CShisuTabDlg::IconOfDrying(const CString& value) {
  if (value.Find('-') >= 0) return kIconNone;
  const char* p = value.GetString();
  while (*p == ' ') ++p;
  // Only a number has an icon; an empty or other text has none.
  if (!std::isdigit((unsigned char)*p)) return kIconNone;
  const long v = std::strtol(p, nullptr, 10);
  if (v >= 70 && v <= 100) return kIconCircle;
  if (v >= 30 && v <= 69) return kIconTriangle;
  if (v >= 0 && v <= 29) return kIconCross;
  return kIconNone;
}

void CShisuTabDlg::ShowFromCache() { RebuildFromCache(); }

BOOL CShisuTabDlg::RebuildFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadShisuTab();
  const CSystemConf::ShisuTab& t = m_SystemConf.m_ShisuTab;
  const int tab = CheckedTab(m_nTabIndex);
  SetTabText(tab, TabLabel(tab));
  SetDlgItemText(IDC_ANNOUNCE_LABEL,
                 t.AnnounceDatetime[tab].IsEmpty() ? CString() : FormatString("[ %s ] 発表", t.AnnounceDatetime[tab].GetString()));
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(t.LastUpdate[tab]);
  SetDlgItemText(IDC_AREA_LABEL, "");
  m_List.DeleteAllItems();
  m_List.SetImageList(&m_ImageList, LVSIL_SMALL);

  const CString path = m_SystemConf.GetModuleDir() + CacheName(tab);
  if (!kv::PathExists(path)) {
    m_CsvButton.EnableWindow(FALSE);
    m_MailButton.EnableWindow(FALSE);
    return FALSE;
  }
  m_CsvButton.EnableWindow(TRUE);
  m_MailButton.EnableWindow(TRUE);
  try {
    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    int number = 0;
    while (file.ReadString(line)) {
      if (line.IsEmpty()) continue;
      if (AddDay(line, number)) ++number;
    }
  } catch (CFileException& e) {
    // What was read stays shown; it is no whole forecast to export or mail.
    m_CsvButton.EnableWindow(FALSE);
    m_MailButton.EnableWindow(FALSE);
    ShowFileError(e);
    return FALSE;
  }
  return TRUE;
}

BOOL CShisuTabDlg::AddDay(const CString& line, int number) {
  const int item = m_List.InsertItem(m_List.GetItemCount(), FormatString("%02d", number), kIconNone);
  m_List.SetItemData(item, (DWORD_PTR)number);
  // Date, drying, umbrella and UV each end at a comma; the starry sky is
  // the rest of the line.
  int start = 0;
  for (int f = 0; f < kColumns - 1; ++f) {
    CString field;
    if (f < kColumns - 2) {
      const int comma = line.Find(',', start);
      if (comma < 0) return FALSE;
      field = line.Mid(start, comma - start);
      start = comma + 1;
    } else {
      field = line.Mid(start);
    }
    m_List.SetItemText(item, m_nColumn[f + 1], field);
    if (f == 1) {
      LVITEM it{};
      it.mask = LVIF_IMAGE;
      it.iItem = item;
      it.iImage = IconOfDrying(field);
      m_List.SetItem(&it);
    }
  }
  return TRUE;
}

void CShisuTabDlg::OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult) { CCyosekiStripes::OnCustomdrawList(pNMHDR, pResult); }

// ---- fetching -------------------------------------------------------------------------------

void CShisuTabDlg::OnGetLatest() {
  // The area label shows the area the tab holds now, also after a change of
  // the combos since the tab was chosen.
  const int tab = CheckedTab(m_nTabIndex);
  m_strFetchArea = m_SystemConf.m_ShisuTab.Combo2Value[tab];
  RunFetch([this, tab](CCommProc& proc) {
    SetDlgItemText(IDC_GET_ALL, kBusyText);
    UpdateWindow();
    proc.m_nTabIndex = tab;
    const BOOL ok = proc.GetShisu(m_hWnd);
    // The tab now holds the data of its choice.
    if (ok) ForgetDataPlace(kSection, tab);
    SetDlgItemText(IDC_GET_ALL, kGetAllText);
    return ok;
  });
}

void CShisuTabDlg::OnGetAll() {
  const int current = CheckedTab(m_nTabIndex);
  RunFetchAllTabs(IDC_GET_ALL, kGetAllText, BuiltTabCount(), [this, current](CCommProc& proc, int tab) {
    proc.m_nTabIndex = tab;
    m_strFetchArea = m_SystemConf.m_ShisuTab.Combo2Value[tab];
    const BOOL ok = proc.GetShisu(m_hWnd);
    if (ok) {
      ForgetDataPlace(kSection, tab);
      // The shown tab is relabelled when its list is rebuilt.
      if (tab != current) SetTabText(tab, TabLabel(tab));
    }
    return ok;
  });
}

BOOL CShisuTabDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) {
  if (code == 999) {
    text.Format("[ %d / %d ] %s byte 受信済み..", GetStep(), GetStepCount(), Thousands(value).GetString());
    return TRUE;
  }
  if (code <= 100) {
    text.Format("[ %d / %d ]  %d%% 済み..  %s / %s byte", GetStep(), GetStepCount(), (int)code,
                ReceivedText(code, value).GetString(), Thousands(value).GetString());
    return TRUE;
  }
  return FALSE;
}

// ---- export -----------------------------------------------------------------------------------

void CShisuTabDlg::OnCsv() {
  const int tab = CheckedTab(m_nTabIndex);
  // The cache is read whole first, so a cache that cannot be read leaves
  // the previous CSV file as it was.
  std::vector<CString> lines;
  try {
    CStdioFile cache(m_SystemConf.GetModuleDir() + CacheName(tab), CFile::modeRead | CFile::typeText);
    CString line;
    while (cache.ReadString(line)) lines.push_back(line);
  } catch (CFileException& e) {
    ShowFileError(e);
    return;
  }
  // The header names the area whose forecast the cache holds.
  const std::vector<CString> place = DataPlaceOf(tab);
  const CString& pref = place[0];
  const CString& area = place[1];
  HandOverCsv(kCsvName, [&](CStdioFile& file) {
    file.WriteString(pref + ",");
    file.WriteString(area + "\n");
    file.WriteString(kCsvHeader);
    for (const CString& l : lines) file.WriteString(l + "\n");
  });
}

// The mail holds the tab's cache, so its title names the cache's area.
void CShisuTabDlg::OnMail() {
  const int tab = CheckedTab(m_nTabIndex);
  const std::vector<CString> place = DataPlaceOf(tab);
  const CString title = FormatString("%s ", place[0].GetString()) + FormatString("%s の予報\n", place[1].GetString());
  HandOverMail(8, title, tab);
}

// ---- layout ---------------------------------------------------------------------------------

void CShisuTabDlg::LayoutControls(int cx, int cy) {
  m_TabCtrl.SetWindowPos(nullptr, 12, 12, cx - 24, cy - 12, SWP_NOZORDER);
  m_GetAllButton.SetWindowPos(nullptr, cx - 112, 48, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_MailButton.SetWindowPos(nullptr, cx - 112, 74, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_CsvButton.SetWindowPos(nullptr, cx - 112, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_List.SetWindowPos(nullptr, 24, 135, cx - 48, cy - 305, SWP_NOZORDER);
}
