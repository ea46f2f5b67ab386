#include "CAmedasTabDlg.h"

BEGIN_MESSAGE_MAP(CAmedasTabDlg, CDialog)
END_MESSAGE_MAP()

CAmedasTabDlg::CAmedasTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CAmedasTabDlg::ShowFromCache() {}
