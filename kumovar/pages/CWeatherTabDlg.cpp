#include "CWeatherTabDlg.h"

BEGIN_MESSAGE_MAP(CWeatherTabDlg, CDialog)
END_MESSAGE_MAP()

CWeatherTabDlg::CWeatherTabDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CWeatherTabDlg::ShowFromCache() {}
