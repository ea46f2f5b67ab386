#include "CShisuTabDlg.h"

BEGIN_MESSAGE_MAP(CShisuTabDlg, CDialog)
END_MESSAGE_MAP()

CShisuTabDlg::CShisuTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CShisuTabDlg::ShowFromCache() {}
