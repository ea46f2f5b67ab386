#include "CAmedasTabDlg.h"

#include "CButton.h"
#include "CComboBox.h"
#include "CCommProc.h"
#include "CommMessages.h"

const char* const CAmedasTabDlg::kRegions[7] = {"北海道", "東北", "関東", "中部・北陸・近畿", "中国・四国", "九州", "沖縄"};

BEGIN_MESSAGE_MAP(CAmedasTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CAmedasTabDlg::OnGetLatest)
  ON_BN_CLICKED(CAmedasTabDlg::IDC_MAIL, &CAmedasTabDlg::OnMail)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CAmedasTabDlg::CAmedasTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) { SetFetchMessages(0, UM_HTTP_PROGRESS); }

void CAmedasTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PICTURE, m_Picture);
}

BOOL CAmedasTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pRegion = static_cast<CComboBox*>(GetDlgItem(IDC_REGION));
  if (m_pRegion) {
    for (int i = 0; i < 7; ++i) m_pRegion->SetItemData(m_pRegion->AddString(kRegions[i]), (DWORD_PTR)i);
    m_SystemConf.LoadAmedasTab();
    m_pRegion->SetCurSel(m_SystemConf.m_AmedasTab.ComboIndex);
  }
  m_pMailButton = static_cast<CButton*>(GetDlgItem(IDC_MAIL));
  ShowFromCache();
  return TRUE;
}

void CAmedasTabDlg::ShowFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadAmedasTab();
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(m_SystemConf.m_AmedasTab.LastUpdate);
  ShowImage();
}

BOOL CAmedasTabDlg::ShowImage() {
  BOOL shown = m_Bitmap.Show(m_Picture, m_SystemConf.GetModuleDir() + "Amedas.bmp");
  if (m_pMailButton) m_pMailButton->EnableWindow(shown);
  return shown;
}

void CAmedasTabDlg::OnPaint() { ShowImage(); }

void CAmedasTabDlg::OnGetLatest() {
  // The region is stored when the fetch starts, for the operation to read.
  if (m_pRegion) {
    int pos = m_pRegion->GetCurSel();
    CString index, value;
    index.Format("%d", pos);
    value.Format("%d", (int)m_pRegion->GetItemData(pos));
    m_SystemConf.m_AmedasTab.ComboIndex = pos;
    m_SystemConf.m_AmedasTab.ComboValue = value;
    m_SystemConf.WriteIni("AMEDAS_TAB", "ComboIndex", index);
    m_SystemConf.WriteIni("AMEDAS_TAB", "ComboValue", value);
  }
  RunFetch([this](CCommProc& proc) { return proc.GetAmedas(m_hWnd); });
}

void CAmedasTabDlg::OnMail() { HandOverMail(3, "添付ファイル：Amedas.gif\n"); }

LRESULT CAmedasTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The page lays nothing out and leaves the activation flag to the others.
  if (message == WM_ACTIVATE || message == WM_SIZE) return CDialog::WindowProc(message, wParam, lParam);
  return CCategoryPageDlg::WindowProc(message, wParam, lParam);
}
