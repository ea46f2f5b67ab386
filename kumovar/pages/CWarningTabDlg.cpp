#include "CWarningTabDlg.h"

BEGIN_MESSAGE_MAP(CWarningTabDlg, CDialog)
END_MESSAGE_MAP()

CWarningTabDlg::CWarningTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CWarningTabDlg::ShowFromCache() {}
