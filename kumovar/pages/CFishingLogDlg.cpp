#include "CFishingLogDlg.h"

#include "AfxCommCtrl.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "CListCtrl.h"
#include "CStdioFile.h"
#include "Clock.h"

BEGIN_MESSAGE_MAP(CFishingLogDlg, CDialog)
  ON_BN_CLICKED(CFishingLogDlg::IDC_CLEAR, &CFishingLogDlg::OnClear)
  ON_BN_CLICKED(CFishingLogDlg::IDC_REGISTER, &CFishingLogDlg::OnRegister)
END_MESSAGE_MAP()

CFishingLogDlg::CFishingLogDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CFishingLogDlg::~CFishingLogDlg() = default;

void CFishingLogDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TAB, m_Tab);
}

BOOL CFishingLogDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_pList = static_cast<CListCtrl*>(GetDlgItem(IDC_LIST));
  m_pYear = static_cast<CComboBox*>(GetDlgItem(IDC_YEAR));
  m_pMonth = static_cast<CComboBox*>(GetDlgItem(IDC_MONTH));
  m_pDay = static_cast<CComboBox*>(GetDlgItem(IDC_DAY));
  m_pPref = static_cast<CComboBox*>(GetDlgItem(IDC_PREF));
  m_pCatch = static_cast<CComboBox*>(GetDlgItem(IDC_CATCH));
  m_pPlace = static_cast<CEdit*>(GetDlgItem(IDC_PLACE));
  m_pFish = static_cast<CEdit*>(GetDlgItem(IDC_FISH));
  m_pDetail = static_cast<CEdit*>(GetDlgItem(IDC_DETAIL));
  m_pPlace->LimitText(40);
  m_pFish->LimitText(40);
  m_pDetail->LimitText(1000);

  LoadPrefCombo();

  m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_nColId = m_pList->InsertColumn(0, "ID", LVCFMT_RIGHT, 40);
  m_nColDate = m_pList->InsertColumn(1, "日付", LVCFMT_CENTER, 95);
  m_nColPref = m_pList->InsertColumn(2, "県", LVCFMT_CENTER, 80);
  m_nColPlace = m_pList->InsertColumn(3, "場所", LVCFMT_LEFT, 200);
  m_nColCatch = m_pList->InsertColumn(4, "釣果", LVCFMT_CENTER, 40);
  m_nColFish = m_pList->InsertColumn(5, "魚種", LVCFMT_LEFT, 200);

  m_Tab.InsertItem(0, "未来予定");
  m_Tab.InsertItem(1, "過去記録");

  CString text;
  for (int i = 0; i < kYears; ++i) {
    text.Format("%04d年", kFirstYear + i);
    m_pYear->SetItemData(m_pYear->AddString(text), (DWORD_PTR)(kFirstYear + i));
  }
  for (int m = 1; m <= 12; ++m) {
    text.Format("%2d月", m);
    m_pMonth->SetItemData(m_pMonth->AddString(text), (DWORD_PTR)m);
  }
  for (int d = 1; d <= 31; ++d) {
    text.Format("%2d日", d);
    m_pDay->SetItemData(m_pDay->AddString(text), (DWORD_PTR)d);
  }
  OnClear();
  return TRUE;
}

void CFishingLogDlg::LoadPrefCombo() {
  m_pPref->ResetContent();
  m_pPref->SetItemData(m_pPref->AddString(""), 0);
  try {
    CStdioFile file(m_SystemConf.GetModuleDir() + "PinpointDlg1.cache", CFile::modeRead | CFile::typeText);
    CString line;
    DWORD_PTR data = 1;
    while (file.ReadString(line)) {
      int first = line.Find(',');
      if (first < 0) continue;
      // "number,name,...": the name is the second field, up to the line's
      // end when nothing follows it.
      int second = line.Find(',', first + 1);
      CString name = second < 0 ? line.Mid(first + 1) : line.Mid(first + 1, second - first - 1);
      m_pPref->SetItemData(m_pPref->AddString(name), data++);
    }
  } catch (CFileException&) {
    // Without the prefecture list only the empty item remains.
  }
}

void CFishingLogDlg::OnClear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // An index past a list's end selects nothing (from 2009 on, the year).
  m_pYear->SetCurSel(now.wYear - kFirstYear);
  m_pMonth->SetCurSel(now.wMonth - 1);
  m_pDay->SetCurSel(now.wDay - 1);
  m_pPref->SetCurSel(0);
  m_pCatch->SetCurSel(0);
}

void CFishingLogDlg::OnRegister() {}
