#include "CFishingLogDlg.h"

BEGIN_MESSAGE_MAP(CFishingLogDlg, CDialog)
END_MESSAGE_MAP()

CFishingLogDlg::CFishingLogDlg(CWnd* pParent) : CDialog(IDD, pParent) {}
