#include "CAutoRecDlg.h"

#include "CDialup.h"

BEGIN_MESSAGE_MAP(CAutoRecDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGING, 1001, &CAutoRecDlg::OnSelchangingTab)
  ON_NOTIFY(TCN_SELCHANGE, 1001, &CAutoRecDlg::OnSelchangeTab)
END_MESSAGE_MAP()

CAutoRecDlg::CAutoRecDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CAutoRecDlg::OfferDialup(CDialog& page, int checkId) {
  CDialup dialup;
  if (dialup.LoadRasApi()) return;
  if (CWnd* box = page.GetDlgItem(checkId)) box->EnableWindow(FALSE);
  page.SetDlgItemText(IDC_DIALUP_REASON, dialup.GetErrorText());
}

void CAutoRecDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1001, m_TabCtrl);
}

BOOL CAutoRecDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_TabCtrl.InsertItem(0, "アイコン");
  m_TabCtrl.InsertItem(1, "自動受信");
  m_IconPage.Create(CIconPage::IDD, &m_TabCtrl);
  m_TimerPage.Create(CTimerPage::IDD, &m_TabCtrl);
  m_IconPage.SetWindowPos(nullptr, 5, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_TimerPage.SetWindowPos(nullptr, 5, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  m_IconPage.ShowWindow(SW_SHOW);
  m_TimerPage.ShowWindow(SW_HIDE);
  return TRUE;
}

CDialog* CAutoRecDlg::Page(int tab) {
  if (tab == 0) return &m_IconPage;
  if (tab == 1) return &m_TimerPage;
  return nullptr;
}

void CAutoRecDlg::OnSelchangingTab(NMHDR*, LRESULT* pResult) {
  if (CDialog* page = Page(m_TabCtrl.GetCurSel())) page->ShowWindow(SW_HIDE);
  *pResult = 0;
}

void CAutoRecDlg::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  if (CDialog* page = Page(m_TabCtrl.GetCurSel())) page->ShowWindow(SW_SHOW);
  *pResult = 0;
}

void CAutoRecDlg::OnOK() {
  m_IconPage.Save();
  m_TimerPage.SaveCurrentTimer();
  EndDialog(IDOK);
}
