#include "CAboutDlg.h"

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString name, version;
  AfxLoadString(102, name);
  AfxLoadString(103, version);
  SetDlgItemText(1000, name + " Ver" + version);
  return TRUE;
}
