#include "CJpegTabDlg.h"

BEGIN_MESSAGE_MAP(CJpegTabDlg, CDialog)
END_MESSAGE_MAP()

CJpegTabDlg::CJpegTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CJpegTabDlg::ShowFromCache() {}
