#include "CTyphoonTabDlg.h"

BEGIN_MESSAGE_MAP(CTyphoonTabDlg, CDialog)
END_MESSAGE_MAP()

CTyphoonTabDlg::CTyphoonTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CTyphoonTabDlg::ShowFromCache() {}
