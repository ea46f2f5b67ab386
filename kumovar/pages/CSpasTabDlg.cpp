#include "CSpasTabDlg.h"

BEGIN_MESSAGE_MAP(CSpasTabDlg, CDialog)
END_MESSAGE_MAP()

CSpasTabDlg::CSpasTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CSpasTabDlg::ShowFromCache() {}
