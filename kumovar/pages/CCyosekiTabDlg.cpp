#include "CCyosekiTabDlg.h"

#include "CComboBox.h"
#include "CCommProc.h"
#include "CCyosekiPorts.h"
#include "CCyosekiStripes.h"
#include "CCyosekiTable.h"
#include "CFileException.h"
#include "CMailSendDlg.h"
#include "CStdioFile.h"
#include "CommMessages.h"
#include "FileSys.h"

namespace {

const char kSection[] = "CYOSEKI_TAB";
const char kCacheName[] = "Kumovar.cache4";
const char kCsvName[] = "Kumovar2.csv";

// The moon pictures' resources, in the order of their ages (0 to 29).
UINT MoonBitmapId(int age) {
  if (age < 20) return 158 + (UINT)age;
  if (age < 29) return 188 + (UINT)(age - 20);
  return 206;
}

struct Column {
  const char* heading;
  int format;
};
const Column kColumnsOfList[CCyosekiTabDlg::kColumns] = {
    {"月", LVCFMT_LEFT},           {"日付", LVCFMT_CENTER},         {"日出", LVCFMT_CENTER},
    {"日入", LVCFMT_CENTER},       {"月出", LVCFMT_CENTER},         {"月入", LVCFMT_CENTER},
    {"潮名", LVCFMT_CENTER},       {"時刻（潮高）", LVCFMT_CENTER}, {"時刻（潮高）", LVCFMT_CENTER},
    {"時刻（潮高）", LVCFMT_CENTER}, {"時刻（潮高）", LVCFMT_CENTER}};

// The list's column of each text field of a day line (the moon age gives the
// picture instead).
const int kFieldColumn[7] = {1, 2, 3, 4, 5, -1, 6};

}  // namespace

BEGIN_MESSAGE_MAP(CCyosekiTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CCyosekiTabDlg::OnGetLatest)
  ON_BN_CLICKED(CCyosekiTabDlg::IDC_CSV, &CCyosekiTabDlg::OnCsv)
  ON_BN_CLICKED(CCyosekiTabDlg::IDC_MAIL, &CCyosekiTabDlg::OnMail)
  ON_CBN_SELCHANGE(CCyosekiTabDlg::IDC_DATUM_MODE, &CCyosekiTabDlg::OnSelchangeDatumMode)
  ON_NOTIFY(NM_CUSTOMDRAW, CCyosekiTabDlg::IDC_LIST, &CCyosekiTabDlg::OnCustomdrawList)
END_MESSAGE_MAP()

CCyosekiTabDlg::CCyosekiTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) {
  SetFetchMessages(0, UM_HTTP_PROGRESS);
}

void CCyosekiTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MAIL, m_MailButton);
  DDX_Control(pDX, IDC_CSV, m_CsvButton);
  DDX_Control(pDX, IDC_LIST, m_List);
}

// ---- start-up --------------------------------------------------------------------

BOOL CCyosekiTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pPortCombo = static_cast<CComboBox*>(GetDlgItem(IDC_PORT));
  m_pModeCombo = static_cast<CComboBox*>(GetDlgItem(IDC_DATUM_MODE));

  if (m_pPortCombo) {
    m_pPortCombo->ResetContent();
    for (int i = 0; i < CCyosekiPorts::Count(); ++i) {
      int item = m_pPortCombo->AddString(CCyosekiPorts::Text(i));
      m_pPortCombo->SetItemData(item, (DWORD_PTR)CCyosekiPorts::Code(i));
    }
  }
  m_SystemConf.LoadCyosekiTab();
  if (m_pPortCombo) m_pPortCombo->SetCurSel(m_SystemConf.m_CyosekiTab.ComboIndex);
  if (m_pModeCombo) {
    m_pModeCombo->ResetContent();
    m_pModeCombo->AddString(CCyosekiTable::ModeText(CCyosekiTable::kModeRelative));
    m_pModeCombo->SetItemData(0, 1);
    m_pModeCombo->AddString(CCyosekiTable::ModeText(CCyosekiTable::kModeAsIs));
    m_pModeCombo->SetItemData(1, 2);
    m_pModeCombo->SetCurSel(m_SystemConf.m_CyosekiTab.ComboIndex2);
  }

  m_List.DeleteAllItems();
  BuildColumns();
  BuildMoonImages();
  SetDlgItemText(IDC_DATUM, "");
  ShowFromCache();
  return TRUE;
}

void CCyosekiTabDlg::BuildColumns() {
  const int* widths = m_SystemConf.m_CyosekiTab.List1ColumnWidth;
  for (int c = 0; c < kColumns; ++c)
    m_nColumn[c] = m_List.InsertColumn(c, kColumnsOfList[c].heading, kColumnsOfList[c].format, widths[c]);
  m_List.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  KeepColumnWidths(kSection, &m_List, "List1ColumnWidth%02d", m_SystemConf.m_CyosekiTab.List1ColumnWidth, kColumns);
}

void CCyosekiTabDlg::BuildMoonImages() {
  m_MoonImages.Create(16, 16, ILC_COLOR24, 1, 1);
  for (int age = 0; age < kMoonPictures; ++age) {
    m_MoonBitmaps[age].LoadBitmap(MoonBitmapId(age));
    m_MoonImages.Add(&m_MoonBitmaps[age], RGB(0, 0, 0));
  }
}

int CCyosekiTabDlg::DatumMode() const { return CSystemConf::CheckedIndex(m_SystemConf.m_CyosekiTab.ComboIndex2, 2); }

// ---- the display ------------------------------------------------------------------------

void CCyosekiTabDlg::ShowFromCache() { RebuildFromCache(); }

BOOL CCyosekiTabDlg::RebuildFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadCyosekiTab();
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(m_SystemConf.m_CyosekiTab.LastUpdate);

  const CString path = m_SystemConf.GetModuleDir() + kCacheName;
  if (!kv::PathExists(path)) {
    m_CsvButton.EnableWindow(FALSE);
    m_MailButton.EnableWindow(FALSE);
    return FALSE;
  }
  m_CsvButton.EnableWindow(TRUE);
  m_MailButton.EnableWindow(TRUE);
  m_List.DeleteAllItems();
  m_List.SetImageList(&m_MoonImages, LVSIL_SMALL);

  try {
    CStdioFile file(path, CFile::modeRead | CFile::typeText);
    CString line;
    int datum = 0;
    while (file.ReadString(line)) {
      if (line.IsEmpty()) continue;
      if (CCyosekiTable::IsDatumLine(line)) {
        datum = CCyosekiTable::DatumOf(line);
        CString text;
        text.Format("%d cm", datum);
        SetDlgItemText(IDC_DATUM, text);
      }
      AddDay(line, datum);
    }
  } catch (CFileException& e) {
    ShowFileError(e);
    return FALSE;
  }
  return TRUE;
}

void CCyosekiTabDlg::AddDay(const CString& line, int datum) {
  CCyosekiTable::Day day;
  if (!CCyosekiTable::ParseDay(line, day)) return;
  const int item = m_List.InsertItem(m_List.GetItemCount(), "", 0);
  for (int f = 0; f < day.fields; ++f) {
    if (kFieldColumn[f] >= 0) m_List.SetItemText(item, m_nColumn[kFieldColumn[f]], day.text[f]);
  }
  if (day.fields > 5) {
    LVITEM it{};
    it.mask = LVIF_IMAGE;
    it.iItem = item;
    it.iImage = CCyosekiTable::MoonPicture(day.text[5]);
    m_List.SetItem(&it);
  }
  const int mode = DatumMode();
  for (int k = 0; k < 4; ++k)
    if (day.tides[k].shown) m_List.SetItemText(item, m_nColumn[7 + k], CCyosekiTable::Cell(day.tides[k], datum, mode));
}

void CCyosekiTabDlg::OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult) { CCyosekiStripes::OnCustomdrawList(pNMHDR, pResult); }

// ---- commands ------------------------------------------------------------------------------

CString CCyosekiTabDlg::StoredPort() const {
  const int index = m_SystemConf.m_CyosekiTab.ComboIndex;
  return index >= 0 && index < CCyosekiPorts::Count() ? CString(CCyosekiPorts::Text(index)) : CString();
}

CString CCyosekiTabDlg::DataPort() const {
  return DataPlace(kSection, -1, {StoredPort()})[0];
}

void CCyosekiTabDlg::OnGetLatest() {
  const int index = m_pPortCombo ? m_pPortCombo->GetCurSel() : -1;
  const int code = (m_pPortCombo && index >= 0) ? (int)m_pPortCombo->GetItemData(index) : -1;
  // The port is stored for the fetch; until a fetch of it succeeds, the
  // table is the last good one's, of the port kept here.
  if (kv::PathExists(m_SystemConf.GetModuleDir() + kCacheName))
    KeepDataPlace(kSection, -1, {StoredPort()});
  CString value;
  m_SystemConf.m_CyosekiTab.ComboIndex = index;
  value.Format("%d", index);
  m_SystemConf.WriteIni(kSection, "ComboIndex", value);
  value.Format("%d", code);
  m_SystemConf.m_CyosekiTab.ComboValue = value;
  m_SystemConf.WriteIni(kSection, "ComboValue", value);
  RunFetch([this](CCommProc& proc) {
    const BOOL ok = proc.GetCyoseki(m_hWnd);
    if (ok) ForgetDataPlace(kSection, -1);
    return ok;
  });
}

void CCyosekiTabDlg::OnSelchangeDatumMode() {
  if (!m_pModeCombo) return;
  const int mode = m_pModeCombo->GetCurSel();
  if (mode != 0 && mode != 1) return;
  m_SystemConf.m_CyosekiTab.ComboIndex2 = mode;
  m_SystemConf.WriteIni(kSection, "ComboIndex2", mode == 0 ? "0" : "1");
  ShowFromCache();
}

void CCyosekiTabDlg::OnCsv() {
  // The cache is read whole first, so a missing or unreadable cache leaves
  // the previous CSV file as it was.
  std::vector<CString> lines;
  try {
    CStdioFile cache(m_SystemConf.GetModuleDir() + kCacheName, CFile::modeRead | CFile::typeText);
    CString line;
    while (cache.ReadString(line)) lines.push_back(line);
  } catch (CFileException& e) {
    ShowFileError(e);
    return;
  }
  const std::vector<CString> csv = CCyosekiTable::CsvLines(lines, DatumMode());
  HandOverCsv(kCsvName, [&csv](CStdioFile& file) {
    for (const CString& l : csv) file.WriteString(l + "\n");
  });
}

// The mail holds the table of the cache, so its title names that table's
// port, whichever port the list shows now.
void CCyosekiTabDlg::OnMail() {
  m_SystemConf.LoadCyosekiTab();
  CMailSendDlg dlg;
  dlg.m_nCategory = 5;
  dlg.m_strTitle.Format("%s の予報\n", DataPort().GetString());
  dlg.DoModal();
}

// ---- layout ---------------------------------------------------------------------------------

void CCyosekiTabDlg::LayoutControls(int cx, int cy) {
  auto button = [this](int id, int x, int y) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  };
  button(IDC_MAIL, cx - 100, 11);
  button(IDC_CSV, cx - 100, 41);
  m_List.SetWindowPos(nullptr, 12, 75, cx - 24, cy - 86, SWP_NOZORDER);
}
