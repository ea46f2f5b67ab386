#include "CKafunTabDlg.h"

BEGIN_MESSAGE_MAP(CKafunTabDlg, CDialog)
END_MESSAGE_MAP()

CKafunTabDlg::CKafunTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CKafunTabDlg::ShowFromCache() {}
