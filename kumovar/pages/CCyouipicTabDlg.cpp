#include "CCyouipicTabDlg.h"

BEGIN_MESSAGE_MAP(CCyouipicTabDlg, CDialog)
END_MESSAGE_MAP()

CCyouipicTabDlg::CCyouipicTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CCyouipicTabDlg::ShowFromCache() {}
