#include "CJpegTabDlg.h"

#include "CButton.h"
#include "CCommProc.h"
#include "CommMessages.h"

BEGIN_MESSAGE_MAP(CJpegTabDlg, CCategoryPageDlg)
  ON_BN_CLICKED(CCategoryPageDlg::IDC_GET_LATEST, &CJpegTabDlg::OnGetLatest)
  ON_BN_CLICKED(CJpegTabDlg::IDC_MAIL, &CJpegTabDlg::OnMail)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CJpegTabDlg::CJpegTabDlg(CWnd* pParent) : CCategoryPageDlg(IDD, pParent) { SetFetchMessages(0, UM_HTTP_PROGRESS); }

void CJpegTabDlg::DoDataExchange(CDataExchange* pDX) {
  CCategoryPageDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PICTURE, m_Picture);
}

BOOL CJpegTabDlg::OnInitDialog() {
  CCategoryPageDlg::OnInitDialog();
  m_pGetButton = static_cast<CButton*>(GetDlgItem(IDC_GET_LATEST));
  m_pMailButton = static_cast<CButton*>(GetDlgItem(IDC_MAIL));
  ShowFromCache();
  return TRUE;
}

void CJpegTabDlg::ShowFromCache() {
  CacheRead read(*this);  // one set of cache files
  m_SystemConf.LoadJpegTab();
  SetDlgItemText(IDC_DATE_LABEL, "");
  ShowLastUpdate(m_SystemConf.m_JpegTab.LastUpdate);
  ShowImage();
}

BOOL CJpegTabDlg::ShowImage() {
  BOOL shown = m_Bitmap.Show(m_Picture, m_SystemConf.GetModuleDir() + "00Latest.bmp");
  if (m_pMailButton) m_pMailButton->EnableWindow(shown);
  return shown;
}

void CJpegTabDlg::OnPaint() { ShowImage(); }

void CJpegTabDlg::OnGetLatest() {
  RunFetch([this](CCommProc& proc) { return proc.GetJpeg(m_hWnd); });
}

void CJpegTabDlg::OnMail() { HandOverMail(4, "添付ファイル：00Latest.jpg\n"); }

LRESULT CJpegTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The page lays nothing out and leaves the activation flag to the others.
  if (message == WM_ACTIVATE || message == WM_SIZE) return CDialog::WindowProc(message, wParam, lParam);
  return CCategoryPageDlg::WindowProc(message, wParam, lParam);
}
