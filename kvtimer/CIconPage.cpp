#include "CIconPage.h"

#include "CAutoRecDlg.h"

#include <vector>

#include "CFileException.h"
#include "CSchedulerDlg.h"
#include "CStdioFile.h"

namespace {

const char* const kDates[] = {"本日", "明日"};
const char* const kTimes[] = {" 0時", " 3時", " 6時", " 9時", "12時", "15時", "18時", "21時"};

std::vector<CString> Fields(const CString& line) {
  std::vector<CString> f;
  int start = 0;
  for (;;) {
    int comma = line.Find(',', start);
    if (comma < 0) {
      f.push_back(line.Mid(start));
      return f;
    }
    f.push_back(line.Mid(start, comma - start));
    start = comma + 1;
  }
}

// Fills a list from the lines of a place list that `pick` accepts; each
// entry's item data is its row. A file that cannot be read leaves the list
// as filled so far.
template <class Pick>
void FillFromCache(CComboBox& combo, const CString& path, Pick pick) {
  combo.ResetContent();
  try {
    CStdioFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText)) return;
    CString line, text;
    while (file.ReadString(line)) {
      if (line.Find(',') < 0) continue;
      if (!pick(Fields(line), text)) continue;
      int row = combo.AddString(text);
      combo.SetItemData(row, (DWORD_PTR)row);
    }
  } catch (const CFileException&) {
  }
}

CString Item(const std::vector<CString>& f, size_t i) { return i < f.size() ? f[i] : CString(); }

}  // namespace

BEGIN_MESSAGE_MAP(CIconPage, CDialog)
  ON_CBN_SELCHANGE(1005, &CIconPage::OnSelchangePref)
  ON_CBN_SELCHANGE(1009, &CIconPage::OnSelchangeArea)
END_MESSAGE_MAP()

CIconPage::CIconPage(CWnd* pParent) : CDialog(IDD, pParent) {}

void CIconPage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1003, m_DateCombo);
  DDX_Control(pDX, 1004, m_TimeCombo);
  DDX_Control(pDX, 1005, m_PrefCombo);
  DDX_Control(pDX, 1009, m_AreaCombo);
  DDX_Control(pDX, 1010, m_CityCombo);
}

BOOL CIconPage::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const char* d : kDates) m_DateCombo.AddString(d);
  for (const char* t : kTimes) m_TimeCombo.AddString(t);

  m_SystemConf.LoadAutoRec();
  const CSystemConf::AutoRec& a = m_SystemConf.m_AutoRec;
  CheckDlgButton(1019, a.IconUseFlag != "0" ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(1020, a.IconUseDialup != "0" ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(1023, a.IconUseAlldata != "0" ? BST_CHECKED : BST_UNCHECKED);
  CAutoRecDlg::OfferDialup(*this, 1020);
  // The same reading as the scheduler's, so the page shows the slot the icon shows.
  m_DateCombo.SetCurSel(CSchedulerDlg::IconDateIndex(a.IconUseDate));
  m_TimeCombo.SetCurSel(CSchedulerDlg::IconTimeIndex(a.IconUseTime));

  LoadPrefCombo();
  m_PrefCombo.SetCurSel(a.IconUseCombo1Index);
  LoadAreaCombo();
  m_AreaCombo.SetCurSel(a.IconUseCombo2Index);
  LoadCityCombo();
  m_CityCombo.SetCurSel(a.IconUseCombo3Index);
  return TRUE;
}

void CIconPage::LoadPrefCombo() {
  FillFromCache(m_PrefCombo, m_SystemConf.GetModuleDir() + "PinpointDlg1.cache",
                [](const std::vector<CString>& f, CString& text) {
                  text = Item(f, 1);
                  return true;
                });
}

void CIconPage::LoadAreaCombo() {
  int pref = m_PrefCombo.GetCurSel();
  const CString key = FormatString("%d", pref >= 0 ? (int)m_PrefCombo.GetItemData(pref) : -1);
  FillFromCache(m_AreaCombo, m_SystemConf.GetModuleDir() + "PinpointDlg2.cache",
                [&](const std::vector<CString>& f, CString& text) {
                  text = Item(f, 2);
                  return f[0] == key;
                });
}

void CIconPage::LoadCityCombo() {
  int pref = m_PrefCombo.GetCurSel(), area = m_AreaCombo.GetCurSel();
  const CString key = FormatString("%d,%d", pref >= 0 ? (int)m_PrefCombo.GetItemData(pref) : -1,
                                   area >= 0 ? (int)m_AreaCombo.GetItemData(area) : -1);
  FillFromCache(m_CityCombo, m_SystemConf.GetModuleDir() + "PinpointDlg3.cache",
                [&](const std::vector<CString>& f, CString& text) {
                  text = Item(f, 3);
                  return f[0] + "," + Item(f, 1) == key;
                });
}

void CIconPage::OnSelchangePref() {
  LoadAreaCombo();
  m_AreaCombo.SetCurSel(0);
  LoadCityCombo();
  m_CityCombo.SetCurSel(0);
}

void CIconPage::OnSelchangeArea() {
  LoadCityCombo();
  m_CityCombo.SetCurSel(0);
}

CString CIconPage::CheckValue(int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? "1" : "0"; }

void CIconPage::Save() {
  const char* S = "AUTO_REC";
  m_SystemConf.WriteIni(S, "IconUseFlag", CheckValue(1019));
  m_SystemConf.WriteIni(S, "IconUseDialup", CheckValue(1020));
  m_SystemConf.WriteIni(S, "IconUseDate", FormatString("%d", m_DateCombo.GetCurSel()));
  m_SystemConf.WriteIni(S, "IconUseTime", FormatString("%d", m_TimeCombo.GetCurSel()));
  m_SystemConf.WriteIni(S, "IconUseAlldata", CheckValue(1023));
  m_SystemConf.WriteIni(S, "IconUseCombo1Index", FormatString("%d", m_PrefCombo.GetCurSel()));
  m_SystemConf.WriteIni(S, "IconUseCombo2Index", FormatString("%d", m_AreaCombo.GetCurSel()));
  m_SystemConf.WriteIni(S, "IconUseCombo3Index", FormatString("%d", m_CityCombo.GetCurSel()));
}
