#include "CWeatherTabDlg.h"

#include <cstdlib>

#include "CComboBox.h"
#include "CCommProc.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

// A text with every line break (CR LF, a lone CR, a lone LF) as LF.
CString LineFeeds(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    char c = text.GetAt(i);
    if (c == '\r') {
      out += '\n';
      if (i + 1 < text.GetLength() && text.GetAt(i + 1) == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

const char kSection[] = "WEATHER_TAB";
const char kGetAllText[] = "一括取得";

// Light blue behind the area headings of the regional forecast.
constexpr COLORREF kHeadingBack = RGB(208, 208, 255);

// The resource bitmaps of the icon list, in image order.
const UINT kIconBitmaps[5] = {220, 212, 213, 219, 216};

struct Column {
  const char* heading;
  int format;
};
const Column kForecastColumns[3] = {{"", LVCFMT_CENTER}, {"予報", LVCFMT_LEFT}, {"降水確率", LVCFMT_CENTER}};
const Column kWeekColumns[7] = {{"", LVCFMT_CENTER},       {"日付", LVCFMT_CENTER},     {"天気", LVCFMT_LEFT},
                                {"降水確率", LVCFMT_CENTER}, {"最低気温", LVCFMT_CENTER}, {"最高気温", LVCFMT_CENTER},
                                {"信頼度", LVCFMT_CENTER}};

CString CacheName(int file, int tab) {
  CString name;
  name.Format("Weather%d.%02d.cache", file, tab);
  return name;
}

CString RowNumber(int row) {
  CString s;
  s.Format("%02d", row);
  return s;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWeatherTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CWeatherTabDlg::OnGetLatest)
  ON_BN_CLICKED(CWeatherTabDlg::IDC_GET_ALL, &CWeatherTabDlg::OnGetAll)
  ON_CBN_SELCHANGE(CWeatherTabDlg::IDC_REGION, &CWeatherTabDlg::OnSelchangeRegion)
  ON_BN_CLICKED(CWeatherTabDlg::IDC_CSV, &CWeatherTabDlg::OnCsv)
  ON_BN_CLICKED(CWeatherTabDlg::IDC_MAIL, &CWeatherTabDlg::OnMail)
  ON_NOTIFY(TCN_SELCHANGE, CCategoryPageDlg::IDC_PAGE_TAB, &CWeatherTabDlg::OnSelchangeTab)
  ON_NOTIFY(NM_CUSTOMDRAW, CWeatherTabDlg::IDC_LIST_FORECAST, &CWeatherTabDlg::OnCustomdrawList)
END_MESSAGE_MAP()

CWeatherTabDlg::CWeatherTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {
  SetFetchMessages(UM_WEATHER_STEP, UM_WEATHER_PROGRESS);
}

void CWeatherTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GET_ALL, m_GetAllButton);
  DDX_Control(pDX, IDC_PAGE_TAB, m_TabCtrl);
  DDX_Control(pDX, IDC_LIST_FORECAST, m_List1);
  DDX_Control(pDX, IDC_LIST_WEEK, m_List2);
  DDX_Control(pDX, IDC_CSV, m_CsvButton);
  DDX_Control(pDX, IDC_MAIL, m_MailButton);
}

// ---- start-up --------------------------------------------------------------------

BOOL CWeatherTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pAreaCombo = static_cast<CComboBox*>(GetDlgItem(IDC_REGION));
  m_nTabIndex = 0;
  m_SystemConf.LoadWeatherTab();

  LoadAreaCombo();
  const CSystemConf::WeatherTab& t = m_SystemConf.m_WeatherTab;
  // TabCount from the file is checked into the ten records.
  for (int tab = 0; tab < t.GetTabCount(); ++tab) m_TabCtrl.InsertItem(tab, TabLabel(tab));
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(t.ComboIndex[0]);

  BuildColumns();
  BuildImageList();
  ShowFromCache();
  return TRUE;
}

void CWeatherTabDlg::LoadAreaCombo() {
  if (!m_pAreaCombo) return;
  m_pAreaCombo->ResetContent();
  try {
    CStdioFile file(m_SystemConf.GetModuleDir() + "WeatherDlg.cache", CFile::modeRead | CFile::typeText);
    CString line;
    while (file.ReadString(line)) {
      int first = line.Find(',');
      if (first < 0) continue;
      // The area name lies between the first and the second comma.
      int second = line.Find(',', first + 1);
      m_pAreaCombo->AddString(second < 0 ? CString() : line.Mid(first + 1, second - first - 1));
    }
  } catch (CFileException&) {
    // A missing or unreadable list leaves the combo as filled so far.
  }
  for (int i = 0; i < m_pAreaCombo->GetCount(); ++i) m_pAreaCombo->SetItemData(i, (DWORD_PTR)i);
}

CString CWeatherTabDlg::AreaOfTab(int tab) {
  CString name;
  if (m_pAreaCombo && tab >= 0 && tab < CSystemConf::kTabRecords)
    m_pAreaCombo->GetLBText(m_SystemConf.m_WeatherTab.ComboIndex[tab], name);
  return name;
}

BOOL CWeatherTabDlg::HasData(int tab) const {
  const CString dir = m_SystemConf.GetModuleDir();
  for (int f = 1; f <= 3; ++f)
    if (!kv::PathExists(dir + CacheName(f, tab))) return FALSE;
  return TRUE;
}

CString CWeatherTabDlg::DataArea(int tab) {
  return DataPlace(kSection, tab, {AreaOfTab(tab)})[0];
}

CString CWeatherTabDlg::TabLabel(int tab) { return HasData(tab) ? DataArea(tab) : AreaOfTab(tab); }

void CWeatherTabDlg::BuildColumns() {
  const CSystemConf::WeatherTab& t = m_SystemConf.m_WeatherTab;
  for (int c = 0; c < 3; ++c)
    m_nColumn[c] = m_List1.InsertColumn(c, kForecastColumns[c].heading, kForecastColumns[c].format, t.List1ColumnWidth[c]);
  for (int c = 0; c < 7; ++c)
    m_nColumn[3 + c] = m_List2.InsertColumn(c, kWeekColumns[c].heading, kWeekColumns[c].format, t.List2ColumnWidth[c]);
  const DWORD ex = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE;
  m_List1.SetExtendedStyle(ex);
  m_List2.SetExtendedStyle(ex);
  KeepColumnWidths(kSection, &m_List1, "List1ColumnWidth%02d", m_SystemConf.m_WeatherTab.List1ColumnWidth, 3);
  KeepColumnWidths(kSection, &m_List2, "List2ColumnWidth%02d", m_SystemConf.m_WeatherTab.List2ColumnWidth, 7);
}

void CWeatherTabDlg::BuildImageList() {
  m_ImageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 1);
  for (int i = 0; i < 5; ++i) {
    m_Bitmaps[i].LoadBitmap(kIconBitmaps[i]);
    m_ImageList.Add(&m_Bitmaps[i], RGB(0, 0, 0));
  }
}

// ---- icons --------------------------------------------------------------------------

int CWeatherTabDlg::IconOfProbability(int percent) {
  if (percent <= 20) return kIconSun;
  if (percent <= 49) return kIconCloud;
  if (percent <= 69) return kIconRainCloud;
  return kIconUmbrella;
}

int CWeatherTabDlg::IconOfBand(const CString& rest) {
  if (rest.IsEmpty() || rest == "--") return kIconNone;
  // "06時～12時  20％": past the time band and its two blanks, without the
  // full-width percent sign.
  CString p = rest.Mid(12);
  p = p.Left(p.GetLength() - 2);
  if (p == "--") return kIconNone;
  return IconOfProbability(std::atoi(p));
}

int CWeatherTabDlg::IconOfDay(const CString& field) {
  // "30 ％": the number before the blank and the full-width percent sign;
  // "-- ％" is a day the weekly page gave no probability for.
  CString p = field.Left(field.GetLength() - 3);
  if (p == "--") return kIconNone;
  return IconOfProbability(std::atoi(p));
}

// ---- the display ------------------------------------------------------------------------

void CWeatherTabDlg::ShowFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadWeatherTab();
  const int tab = CheckedTab(m_nTabIndex);
  SetTabText(tab, TabLabel(tab));
  m_List1.DeleteAllItems();
  m_List2.DeleteAllItems();
  m_List1.SetImageList(&m_ImageList, LVSIL_SMALL);
  m_List2.SetImageList(&m_ImageList, LVSIL_SMALL);
  SetDlgItemText(IDC_OVERVIEW, "");
  SetDlgItemText(IDC_DATE_LABEL, "");
  SetDlgItemText(IDC_AREA_LABEL, "");
  SetDlgItemText(IDC_ANNOUNCE_LABEL, "");
  m_CsvButton.EnableWindow(TRUE);
  m_MailButton.EnableWindow(TRUE);

  const CString dir = m_SystemConf.GetModuleDir();
  const CString files[3] = {dir + CacheName(1, tab), dir + CacheName(2, tab), dir + CacheName(3, tab)};
  for (const CString& f : files) {
    if (!kv::PathExists(f)) {
      m_CsvButton.EnableWindow(FALSE);
      m_MailButton.EnableWindow(FALSE);
      return;
    }
  }
  if (!FillForecastList(files[0]) || !FillWeekList(files[1]) || !FillOverview(files[2])) {
    // What could be read stays; it is not a whole table to export or mail.
    m_CsvButton.EnableWindow(FALSE);
    m_MailButton.EnableWindow(FALSE);
    return;
  }

  const CSystemConf::WeatherTab& t = m_SystemConf.m_WeatherTab;
  if (!t.AnnounceDatetime[tab].IsEmpty()) {
    CString announce;
    announce.Format("[ %s ] ", t.AnnounceDatetime[tab].GetString());
    SetDlgItemText(IDC_ANNOUNCE_LABEL, announce);
  }
  ShowLastUpdate(t.LastUpdate[tab]);
}

BOOL CWeatherTabDlg::FillForecastList(const CString& path) {
  try {
    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    int row = 0;
    while (file.ReadString(line)) {
      int comma = line.Find(',');
      if (line.IsEmpty() || comma < 0) continue;
      CString rest = line.Mid(comma + 1);
      int item = m_List1.InsertItem(row, RowNumber(row), IconOfBand(rest));
      m_List1.SetItemText(item, 1, line.Left(comma));
      m_List1.SetItemText(item, 2, rest);
      ++row;
    }
  } catch (CFileException& e) {
    ShowFileError(e);
    return FALSE;
  }
  return TRUE;
}

BOOL CWeatherTabDlg::FillWeekList(const CString& path) {
  try {
    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    int row = 0;
    while (file.ReadString(line)) {
      if (line.IsEmpty()) continue;
      CString fields[6];
      int count = 0, start = 0;
      while (count < 6) {
        int comma = line.Find(',', start);
        fields[count++] = comma < 0 ? line.Mid(start) : line.Mid(start, comma - start);
        if (comma < 0) break;
        start = comma + 1;
      }
      int item = m_List2.InsertItem(row, RowNumber(row), IconOfDay(fields[2]));
      for (int f = 0; f < count; ++f) m_List2.SetItemText(item, f + 1, fields[f]);
      ++row;
    }
  } catch (CFileException& e) {
    ShowFileError(e);
    return FALSE;
  }
  return TRUE;
}

BOOL CWeatherTabDlg::FillOverview(const CString& path) {
  CString text;
  try {
    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    // Each line comes with the CR its file adds; LF completes the break.
    while (file.ReadString(line))
      if (!line.IsEmpty()) text += line + "\n";
  } catch (CFileException& e) {
    SetDlgItemText(IDC_OVERVIEW, text);
    ShowFileError(e);
    return FALSE;
  }
  SetDlgItemText(IDC_OVERVIEW, text);
  return TRUE;
}

// ---- fetching -------------------------------------------------------------------------------

void CWeatherTabDlg::OnGetLatest() {
  const int tab = CheckedTab(m_nTabIndex);
  m_strFetchArea = AreaOfTab(tab);
  RunFetch([this, tab](CCommProc& proc) {
    proc.m_nTabIndex = tab;
    const BOOL ok = proc.GetWeather(m_hWnd);
    // The tab now holds the data of its choice.
    if (ok) ForgetDataPlace(kSection, tab);
    return ok;
  });
}

void CWeatherTabDlg::OnGetAll() {
  const int current = CheckedTab(m_nTabIndex);
  RunFetchAllTabs(IDC_GET_ALL, kGetAllText, BuiltTabCount(), [this, current](CCommProc& proc, int tab) {
    proc.m_nTabIndex = tab;
    m_strFetchArea = AreaOfTab(tab);
    const BOOL ok = proc.GetWeather(m_hWnd);
    if (ok) {
      ForgetDataPlace(kSection, tab);
      // The shown tab is relabelled when its lists are rebuilt.
      if (tab != current) SetTabText(tab, TabLabel(tab));
    }
    return ok;
  });
}

BOOL CWeatherTabDlg::FormatProgress(WPARAM code, LPARAM value, CString& text) {
  const int phase = GetStep();
  if (code == 999) {
    text.Format("フェーズ%d  %s byte 受信済み..", phase, Thousands(value).GetString());
    return TRUE;
  }
  if (code <= 100) {
    text.Format("フェーズ%d %d%% 済み..  %s / %s byte", phase, (int)code, ReceivedText(code, value).GetString(),
                Thousands(value).GetString());
    return TRUE;
  }
  return FALSE;
}

// ---- choices ------------------------------------------------------------------------------------

// The new area is the tab's choice for the next fetch; until a fetch of it
// succeeds, the tab goes on naming the area whose forecast it shows.
void CWeatherTabDlg::OnSelchangeRegion() {
  if (!m_pAreaCombo) return;
  const int tab = CheckedTab(m_nTabIndex);
  const int index = m_pAreaCombo->GetCurSel();
  if (HasData(tab)) KeepDataPlace(kSection, tab, {AreaOfTab(tab)});
  m_SystemConf.m_WeatherTab.ComboIndex[tab] = index;
  CString key, value;
  key.Format("ComboIndex%02d", tab);
  value.Format("%d", index);
  m_SystemConf.WriteIni(kSection, key, value);
  SetTabText(tab, TabLabel(tab));
}

void CWeatherTabDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  m_nTabIndex = CheckedTab(m_TabCtrl.GetCurSel());
  if (m_pAreaCombo) m_pAreaCombo->SetCurSel(m_SystemConf.m_WeatherTab.ComboIndex[m_nTabIndex]);
  ShowFromCache();
  *pResult = 0;
}

// ---- drawing and export ----------------------------------------------------------------------------

void CWeatherTabDlg::OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = CDRF_DODEFAULT;
  switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      *pResult = CDRF_NOTIFYITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT:
      *pResult = CDRF_NOTIFYSUBITEMDRAW;
      break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      // An area heading begins with a half-width blank.
      CString first = m_List1.GetItemText((int)cd->nmcd.dwItemSpec, 1);
      if ((cd->iSubItem == 1 || cd->iSubItem == 2) && !first.IsEmpty() && first[0] == ' ') {
        cd->clrTextBk = kHeadingBack;
      } else {
        cd->clrTextBk = GetSysColor(COLOR_WINDOW);
        cd->clrText = GetSysColor(COLOR_WINDOWTEXT);
      }
      *pResult = CDRF_DODEFAULT;
      break;
    }
    default:
      break;
  }
}

void CWeatherTabDlg::OnCsv() {
  HandOverCsv("Kumovar1.csv", [this](CStdioFile& file) {
    for (int r = 0; r < m_List1.GetItemCount(); ++r)
      file.WriteString(m_List1.GetItemText(r, 1) + "," + m_List1.GetItemText(r, 2) + "\n");
    for (int r = 0; r < m_List2.GetItemCount(); ++r) {
      CString line = m_List2.GetItemText(r, 1);
      for (int c = 2; c <= 6; ++c) line += "," + m_List2.GetItemText(r, c);
      file.WriteString(line + "\n");
    }
    file.WriteString("\n");
    CString overview;
    GetDlgItemText(IDC_OVERVIEW, overview);
    // The edit breaks its lines with CR LF; the text-mode stream turns each
    // LF into CR LF itself, so the breaks go in as LF alone (CR LF written
    // as it stands would reach the file as CR CR LF).
    file.WriteString(LineFeeds(overview) + "\n");
  });
}

// The mail holds the tab's caches, so its title names their area.
void CWeatherTabDlg::OnMail() {
  const int tab = CheckedTab(m_nTabIndex);
  HandOverMail(1, FormatString("%s の予報\n", DataArea(tab).GetString()), tab);
}

// ---- layout ---------------------------------------------------------------------------------------

void CWeatherTabDlg::LayoutControls(int cx, int cy) {
  auto place = [this](int id, int x, int y, int w, int h) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER);
  };
  auto button = [this](int id, int x, int y) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE);
  };
  place(IDC_PAGE_TAB, 12, 12, cx - 24, cy - 12);
  button(IDC_GET_ALL, cx - 112, 47);
  button(IDC_MAIL, cx - 212, 77);
  button(IDC_CSV, cx - 112, 77);
  place(IDC_LIST_FORECAST, 24, 107, cx - 48, cy - 368);
  place(IDC_LIST_WEEK, 24, cy - 252, cx - 48, 129);
  if (CWnd* c = GetDlgItem(IDC_OVERVIEW_LABEL)) c->SetWindowPos(nullptr, 24, cy - 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  place(IDC_OVERVIEW, 24, cy - 105, cx - 48, 95);
}
