#include "CPinpointTabDlg.h"

#include <vector>

#include "CComboBox.h"
#include "CCommProc.h"
#include "CCyosekiStripes.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

const char kSection[] = "PINPOINT_TAB";
const char kGetAllText[] = "一括取得";
const char kBusyText[] = "WEB通信中";
const char kCsvName[] = "Pinpoint.csv";

// The resource bitmaps of the icon list, in image order (shared with the
// weekly page).
const UINT kIconBitmaps[5] = {220, 212, 213, 219, 216};

struct Column {
  const char* heading;
  int format;
};
const Column kHourlyColumnsOf[CPinpointTabDlg::kHourlyColumns] = {
    {"", LVCFMT_LEFT},           {"日付", LVCFMT_CENTER},          {"時間", LVCFMT_CENTER},
    {"天気", LVCFMT_CENTER},     {"気温 (度)", LVCFMT_CENTER},     {"湿度（％）", LVCFMT_CENTER},
    {"降水量 (mm/h)", LVCFMT_CENTER}, {"風向", LVCFMT_CENTER},      {"風速 (m/s)", LVCFMT_CENTER}};
const Column kWeekColumnsOf[CPinpointTabDlg::kWeekColumns] = {
    {"", LVCFMT_LEFT},         {"日付", LVCFMT_CENTER},     {"天気", LVCFMT_CENTER},
    {"最高気温", LVCFMT_CENTER}, {"最低気温", LVCFMT_CENTER}, {"降水確率", LVCFMT_CENTER}};

// The cell text of each field (nullptr: the field as it is).
const char* const kHourlyFormats[8] = {nullptr, nullptr, nullptr, "%s ℃", "%s ％", "%s mm", nullptr, "%s m"};
const char* const kWeekFormats[5] = {nullptr, nullptr, "%s ℃", "%s ℃", "%s ％"};

CString CacheName(int file, int tab) {
  CString name;
  name.Format("Pinpoint%d.%02d.cache", file, tab);
  return name;
}

// The comma fields of a line; the last one runs to the end of the line.
std::vector<CString> Fields(const CString& line) {
  std::vector<CString> fields;
  int start = 0;
  for (;;) {
    int comma = line.Find(',', start);
    if (comma < 0) {
      fields.push_back(line.Mid(start));
      return fields;
    }
    fields.push_back(line.Mid(start, comma - start));
    start = comma + 1;
  }
}

// Every line of a text file; throws CFileException.
std::vector<CString> ReadLines(const CString& path) {
  std::vector<CString> lines;
  CStdioFile file(path, CFile::modeRead | CFile::typeText);
  CString line;
  while (file.ReadString(line)) lines.push_back(line);
  return lines;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPinpointTabDlg, CCategoryPageDlg)
  ON_CBN_SELCHANGE(CPinpointTabDlg::IDC_PREF, &CPinpointTabDlg::OnSelchangePref)
  ON_CBN_SELCHANGE(CPinpointTabDlg::IDC_AREA, &CPinpointTabDlg::OnSelchangeArea)
  ON_CBN_SELCHANGE(CPinpointTabDlg::IDC_CITY, &CPinpointTabDlg::OnSelchangeCity)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CPinpointTabDlg::OnGetLatest)
  ON_BN_CLICKED(CPinpointTabDlg::IDC_GET_ALL, &CPinpointTabDlg::OnGetAll)
  ON_BN_CLICKED(CPinpointTabDlg::IDC_CSV, &CPinpointTabDlg::OnCsv)
  ON_BN_CLICKED(CPinpointTabDlg::IDC_MAIL, &CPinpointTabDlg::OnMail)
  ON_NOTIFY(TCN_SELCHANGE, CCategoryPageDlg::IDC_PAGE_TAB, &CPinpointTabDlg::OnSelchangeTab)
  ON_NOTIFY(NM_CUSTOMDRAW, CPinpointTabDlg::IDC_LIST_HOURLY, &CPinpointTabDlg::OnCustomdrawList)
END_MESSAGE_MAP()

CPinpointTabDlg::CPinpointTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {
  SetFetchMessages(UM_PINPOINT_STEP, UM_PINPOINT_PROGRESS);
}

void CPinpointTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GET_ALL, m_GetAllButton);
  DDX_Control(pDX, IDC_PAGE_TAB, m_TabCtrl);
  DDX_Control(pDX, IDC_WEEK_LABEL, m_WeekLabel);
  DDX_Control(pDX, IDC_CSV, m_CsvButton);
  DDX_Control(pDX, IDC_MAIL, m_MailButton);
  DDX_Control(pDX, IDC_LIST_WEEK, m_List2);
  DDX_Control(pDX, IDC_LIST_HOURLY, m_List1);
}

// ---- start-up --------------------------------------------------------------------

BOOL CPinpointTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_SystemConf.LoadPinpointTab();
  m_pPrefCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PREF));
  m_pAreaCombo = static_cast<CComboBox*>(GetDlgItem(IDC_AREA));
  m_pCityCombo = static_cast<CComboBox*>(GetDlgItem(IDC_CITY));
  m_strFetchArea.Empty();

  const CSystemConf::PinpointTab& t = m_SystemConf.m_PinpointTab;
  // TabCount from the file is checked into the ten records.
  for (int tab = 0; tab < t.GetTabCount(); ++tab) m_TabCtrl.InsertItem(tab, t.Combo3Value[tab]);

  m_nTabIndex = 0;
  SelectStoredChoice();
  for (int tab = 1; tab < t.GetTabCount(); ++tab) SetTabText(tab, TabLabel(tab));
  BuildColumns();
  BuildImageList();
  ShowFromCache();
  return TRUE;
}

void CPinpointTabDlg::FillCombo(CComboBox* combo, const CString& path, int keyFields, const CString& key, int nameField) {
  if (!combo) return;
  combo->ResetContent();
  try {
    for (const CString& line : ReadLines(path)) {
      if (line.Find(',') < 0) continue;
      std::vector<CString> f = Fields(line);
      if (keyFields > 0) {
        if ((int)f.size() <= keyFields) continue;
        CString joined = f[0];
        for (int i = 1; i < keyFields; ++i) joined += "," + f[i];
        if (joined != key) continue;
      }
      combo->AddString((int)f.size() > nameField ? f[nameField] : CString());
    }
  } catch (CFileException&) {
    // A missing or unreadable list leaves the combo as filled so far.
  }
  for (int i = 0; i < combo->GetCount(); ++i) combo->SetItemData(i, (DWORD_PTR)i);
}

void CPinpointTabDlg::LoadPrefCombo() {
  FillCombo(m_pPrefCombo, m_SystemConf.GetModuleDir() + "PinpointDlg1.cache", 0, CString(), 1);
}

void CPinpointTabDlg::LoadAreaCombo() {
  FillCombo(m_pAreaCombo, m_SystemConf.GetModuleDir() + "PinpointDlg2.cache", 1, SelectedData(m_pPrefCombo), 2);
}

void CPinpointTabDlg::LoadCityCombo() {
  FillCombo(m_pCityCombo, m_SystemConf.GetModuleDir() + "PinpointDlg3.cache", 2,
            SelectedData(m_pPrefCombo) + "," + SelectedData(m_pAreaCombo), 3);
}

CString CPinpointTabDlg::SelectedData(CComboBox* combo) {
  CString s;
  const int sel = combo ? combo->GetCurSel() : -1;
  s.Format("%d", sel >= 0 ? (int)combo->GetItemData(sel) : -1);
  return s;
}

CString CPinpointTabDlg::SelectedText(CComboBox* combo) {
  CString s;
  if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), s);
  return s;
}

void CPinpointTabDlg::SelectStoredChoice() {
  const CSystemConf::PinpointTab& t = m_SystemConf.m_PinpointTab;
  const int tab = m_nTabIndex;
  LoadPrefCombo();
  if (m_pPrefCombo) m_pPrefCombo->SetCurSel(t.Combo1Index[tab]);
  LoadAreaCombo();
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(t.Combo2Index[tab]);
  LoadCityCombo();
  if (m_pCityCombo) m_pCityCombo->SetCurSel(t.Combo3Index[tab]);
}

std::vector<CString> CPinpointTabDlg::StoredPlace() {
  const CSystemConf::PinpointTab& t = m_SystemConf.m_PinpointTab;
  const int tab = CheckedTab(m_nTabIndex);
  // The fetch takes the place by the three positions; the combos hold the
  // lists they index (a handler keeps the place before it refills one).
  auto item = [](CComboBox* combo, int index, const CString& otherwise) {
    CString text = otherwise;
    if (combo && index >= 0 && index < combo->GetCount()) combo->GetLBText(index, text);
    return text;
  };
  return {item(m_pPrefCombo, t.Combo1Index[tab], CString()), item(m_pAreaCombo, t.Combo2Index[tab], CString()),
          item(m_pCityCombo, t.Combo3Index[tab], t.Combo3Value[tab])};
}

BOOL CPinpointTabDlg::HasData(int tab) const {
  const CString dir = m_SystemConf.GetModuleDir();
  return kv::PathExists(dir + CacheName(1, tab)) && kv::PathExists(dir + CacheName(2, tab));
}

std::vector<CString> CPinpointTabDlg::DataPlaceOf(int tab) {
  const CSystemConf::PinpointTab& t = m_SystemConf.m_PinpointTab;
  // The combos hold the current tab's lists; another tab is named by its city.
  const std::vector<CString> choice =
      tab == CheckedTab(m_nTabIndex) ? StoredPlace() : std::vector<CString>{CString(), CString(), t.Combo3Value[tab]};
  return DataPlace(kSection, tab, choice);
}

CString CPinpointTabDlg::TabLabel(int tab) {
  return HasData(tab) ? DataPlaceOf(tab)[2] : m_SystemConf.m_PinpointTab.Combo3Value[tab];
}

void CPinpointTabDlg::KeepPlaceOfData() {
  const int tab = CheckedTab(m_nTabIndex);
  if (HasData(tab)) KeepDataPlace(kSection, tab, StoredPlace());
}

void CPinpointTabDlg::BuildColumns() {
  CSystemConf::PinpointTab& t = m_SystemConf.m_PinpointTab;
  for (int c = 0; c < kHourlyColumns; ++c)
    m_nColumn[c] = m_List1.InsertColumn(c, kHourlyColumnsOf[c].heading, kHourlyColumnsOf[c].format, t.List1ColumnWidth[c]);
  for (int c = 0; c < kWeekColumns; ++c)
    m_nColumn[kHourlyColumns + c] =
        m_List2.InsertColumn(c, kWeekColumnsOf[c].heading, kWeekColumnsOf[c].format, t.List2ColumnWidth[c]);
  const DWORD ex = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT;
  m_List1.SetExtendedStyle(ex);
  m_List2.SetExtendedStyle(ex);
  KeepColumnWidths(kSection, &m_List1, "List1ColumnWidth%02d", t.List1ColumnWidth, kHourlyColumns);
  KeepColumnWidths(kSection, &m_List2, "List2ColumnWidth%02d", t.List2ColumnWidth, kWeekColumns);
}

void CPinpointTabDlg::BuildImageList() {
  m_ImageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 1);
  for (int i = 0; i < 5; ++i) {
    m_Bitmaps[i].LoadBitmap(kIconBitmaps[i]);
    m_ImageList.Add(&m_Bitmaps[i], RGB(0, 0, 0));
  }
}

// ---- icons --------------------------------------------------------------------------

int CPinpointTabDlg::IconOfWeather(const CString& text) {
  int icon = kIconNone;
  if (text.Find("晴") >= 0) icon = kIconSun;
  if (text.Find("曇") >= 0) icon = kIconCloud;
  if (text.Find("雨") >= 0) icon = kIconRainCloud;
  if (text.Find("雪") >= 0) icon = kIconRainCloud;
  return icon;
}

// ---- the display ------------------------------------------------------------------------

void CPinpointTabDlg::ShowFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadPinpointTab();
  const CSystemConf::PinpointTab& t = m_SystemConf.m_PinpointTab;
  const int tab = CheckedTab(m_nTabIndex);
  SetTabText(tab, TabLabel(tab));
  SetDlgItemText(IDC_ANNOUNCE_LABEL,
                 t.AnnounceDatetime[tab].IsEmpty() ? CString() : FormatString("[ %s ] 発表", t.AnnounceDatetime[tab].GetString()));
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(t.LastUpdate[tab]);
  SetDlgItemText(IDC_AREA_LABEL, "");

  m_List1.DeleteAllItems();
  m_List2.DeleteAllItems();
  m_List1.SetImageList(&m_ImageList, LVSIL_SMALL);
  m_List2.SetImageList(&m_ImageList, LVSIL_SMALL);
  m_CsvButton.EnableWindow(TRUE);
  m_MailButton.EnableWindow(TRUE);

  const CString dir = m_SystemConf.GetModuleDir();
  const CString hourly = dir + CacheName(1, tab), week = dir + CacheName(2, tab);
  if (!kv::PathExists(hourly) || !kv::PathExists(week) ||
      !FillList(m_List1, hourly, 8, 2, kHourlyFormats) || !FillList(m_List2, week, 5, 1, kWeekFormats)) {
    // Without both tables there is nothing whole to export or mail; what
    // could be read stays shown.
    m_CsvButton.EnableWindow(FALSE);
    m_MailButton.EnableWindow(FALSE);
  }
}

BOOL CPinpointTabDlg::FillList(CListCtrl& list, const CString& path, int fields, int iconField, const char* const* formats) {
  std::vector<CString> lines;
  try {
    lines = ReadLines(path);
  } catch (CFileException& e) {
    ShowFileError(e);
    return FALSE;
  }
  int row = 0;
  for (const CString& line : lines) {
    if (line.IsEmpty()) continue;
    std::vector<CString> f = Fields(line);
    // A line with more fields than the list has columns: the last column
    // shows its own field only.
    if ((int)f.size() > fields) f.resize(fields);
    const int item = list.InsertItem(row, FormatString("%02d", row), (int)f.size() > iconField ? IconOfWeather(f[iconField]) : kIconNone);
    for (int i = 0; i < (int)f.size(); ++i)
      list.SetItemText(item, i + 1, formats[i] ? FormatString(formats[i], f[i].GetString()) : f[i]);
    ++row;
  }
  return TRUE;
}

void CPinpointTabDlg::OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult) { CCyosekiStripes::OnCustomdrawList(pNMHDR, pResult); }

// ---- choices ------------------------------------------------------------------------------------

void CPinpointTabDlg::StoreChoice(int n) {
  CComboBox* combo = n == 1 ? m_pPrefCombo : n == 2 ? m_pAreaCombo : m_pCityCombo;
  CSystemConf::PinpointTab& t = m_SystemConf.m_PinpointTab;
  const int tab = CheckedTab(m_nTabIndex);
  const int sel = combo ? combo->GetCurSel() : -1;
  // The prefecture and area are kept by their index, the city by its name.
  const CString value = n == 3 ? SelectedText(combo) : SelectedData(combo);
  int* index = n == 1 ? t.Combo1Index : n == 2 ? t.Combo2Index : t.Combo3Index;
  CString* values = n == 1 ? t.Combo1Value : n == 2 ? t.Combo2Value : t.Combo3Value;
  index[tab] = sel;
  values[tab] = value;
  CString key;
  key.Format("Combo%dIndex%02d", n, tab);
  m_SystemConf.WriteIni(kSection, key, FormatString("%d", sel));
  key.Format("Combo%dValue%02d", n, tab);
  m_SystemConf.WriteIni(kSection, key, value);
}

void CPinpointTabDlg::RelabelTab() {
  const int tab = CheckedTab(m_nTabIndex);
  SetTabText(tab, TabLabel(tab));
}

// A new choice is the tab's city for the next fetch; until a fetch of it
// succeeds, the tab goes on naming the city whose forecast it shows.
void CPinpointTabDlg::OnSelchangePref() {
  KeepPlaceOfData();
  LoadAreaCombo();
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(0);
  LoadCityCombo();
  if (m_pCityCombo) m_pCityCombo->SetCurSel(0);
  for (int n = 1; n <= 3; ++n) StoreChoice(n);
  RelabelTab();
}

void CPinpointTabDlg::OnSelchangeArea() {
  KeepPlaceOfData();
  LoadCityCombo();
  if (m_pCityCombo) m_pCityCombo->SetCurSel(0);
  StoreChoice(2);
  StoreChoice(3);
  RelabelTab();
}

void CPinpointTabDlg::OnSelchangeCity() {
  KeepPlaceOfData();
  StoreChoice(3);
  RelabelTab();
}

void CPinpointTabDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  m_nTabIndex = CheckedTab(m_TabCtrl.GetCurSel());
  SelectStoredChoice();
  ShowFromCache();
  *pResult = 0;
}

// ---- fetching -------------------------------------------------------------------------------

void CPinpointTabDlg::OnGetLatest() {
  const int tab = CheckedTab(m_nTabIndex);
  m_strFetchArea = m_SystemConf.m_PinpointTab.Combo3Value[tab];
  SetDlgItemText(IDC_GET_ALL, kBusyText);
  RunFetch([this, tab](CCommProc& proc) {
    proc.m_nTabIndex = tab;
    BOOL ok = proc.GetPinpoint(m_hWnd);
    // The tab now holds the data of its choice.
    if (ok) ForgetDataPlace(kSection, tab);
    // Back before the page is rebuilt or the error box comes.
    SetDlgItemText(IDC_GET_ALL, kGetAllText);
    return ok;
  });
}

void CPinpointTabDlg::OnGetAll() {
  const int current = CheckedTab(m_nTabIndex);
  RunFetchAllTabs(IDC_GET_ALL, kGetAllText, BuiltTabCount(), [this, current](CCommProc& proc, int tab) {
    proc.m_nTabIndex = tab;
    m_strFetchArea = m_SystemConf.m_PinpointTab.Combo3Value[tab];
    const BOOL ok = proc.GetPinpoint(m_hWnd);
    if (ok) {
      ForgetDataPlace(kSection, tab);
      // The shown tab is relabelled when its lists are rebuilt.
      if (tab != current) SetTabText(tab, TabLabel(tab));
    }
    return ok;
  });
}

// ---- export and mail ----------------------------------------------------------------------------

void CPinpointTabDlg::OnCsv() {
  const int tab = CheckedTab(m_nTabIndex);
  const CString dir = m_SystemConf.GetModuleDir();
  // Both caches are read whole first, so a missing or unreadable cache
  // leaves the previous CSV file as it was.
  std::vector<CString> hourly, week;
  try {
    hourly = ReadLines(dir + CacheName(1, tab));
    week = ReadLines(dir + CacheName(2, tab));
  } catch (CFileException& e) {
    ShowFileError(e);
    return;
  }
  // The first line names the place whose forecast the caches hold.
  const std::vector<CString> place = DataPlaceOf(tab);
  const CString places = place[0] + "," + place[1] + "," + place[2] + "\n";
  HandOverCsv(kCsvName, [&](CStdioFile& file) {
    file.WriteString(places);
    file.WriteString("日付,時間,天気,気温 (度),湿度 (％),降水量 (mm/h),風向,風速 (m/s)\n");
    for (const CString& l : hourly) file.WriteString(l + "\n");
    file.WriteString("日付,天気,最高気温 (度),最低気温 (度),降水確率 (％)\n");
    for (const CString& l : week) file.WriteString(l + "\n");
  });
}

// The mail holds the tab's caches, so its title names their place.
void CPinpointTabDlg::OnMail() {
  const int tab = CheckedTab(m_nTabIndex);
  const std::vector<CString> place = DataPlaceOf(tab);
  HandOverMail(2, FormatString("%s %s %s の予報\n", place[0].GetString(), place[1].GetString(), place[2].GetString()), tab);
}

// ---- layout ---------------------------------------------------------------------------------------

void CPinpointTabDlg::LayoutControls(int cx, int cy) {
  auto place = [this](int id, int x, int y, int w, int h) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER);
  };
  // The buttons keep their size and come on top of the tab control.
  auto button = [this](int id, int x, int y) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE);
  };
  place(IDC_PAGE_TAB, 12, 12, cx - 24, cy - 12);
  button(IDC_GET_ALL, cx - 112, 48);
  button(IDC_MAIL, cx - 112, 74);
  button(IDC_CSV, cx - 112, 100);
  place(IDC_LIST_HOURLY, 24, 135, cx - 48, cy - 305);
  place(IDC_LIST_WEEK, 24, cy - 144, cx - 48, 134);
  if (CWnd* c = GetDlgItem(IDC_WEEK_LABEL)) c->SetWindowPos(nullptr, 24, cy - 162, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
