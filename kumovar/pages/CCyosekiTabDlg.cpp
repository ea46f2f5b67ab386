#include "CCyosekiTabDlg.h"

BEGIN_MESSAGE_MAP(CCyosekiTabDlg, CDialog)
END_MESSAGE_MAP()

CCyosekiTabDlg::CCyosekiTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CCyosekiTabDlg::ShowFromCache() {}
