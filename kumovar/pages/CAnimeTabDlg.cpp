#include "CAnimeTabDlg.h"

BEGIN_MESSAGE_MAP(CAnimeTabDlg, CDialog)
END_MESSAGE_MAP()

CAnimeTabDlg::CAnimeTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}
