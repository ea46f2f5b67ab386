#include "CWarningConfDlg.h"

#include "CommMessages.h"

namespace {

int& TabCountOf(CSystemConf& conf) { return conf.m_WarningTab.TabCount; }

const CCategoryConfDlg::Category kWarningCategory = {
    "WARNING_TAB", &CSystemConf::LoadWarningTab, &TabCountOf, &CCommProc::GetWarningAreaList, 0, UM_HTTP_PROGRESS,
    false,
};

}  // namespace

CWarningConfDlg::CWarningConfDlg(CWnd* pParent) : CCategoryConfDlg(IDD, kWarningCategory, pParent) {}
