#include "CPinpointTabDlg.h"

BEGIN_MESSAGE_MAP(CPinpointTabDlg, CDialog)
END_MESSAGE_MAP()

CPinpointTabDlg::CPinpointTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CPinpointTabDlg::ShowFromCache() {}
