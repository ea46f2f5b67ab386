#include "CCyouipicConfDlg.h"

#include "CommMessages.h"

namespace {

int& TabCountOf(CSystemConf& conf) { return conf.m_CyouipicTab.TabCount; }

const CCategoryConfDlg::Category kCyouipicCategory = {
    "CYOUIPIC_TAB", &CSystemConf::LoadCyouipicTab, &TabCountOf, &CCommProc::GetCyouipicAreaList, 0, UM_HTTP_PROGRESS,
    false,
};

}  // namespace

CCyouipicConfDlg::CCyouipicConfDlg(CWnd* pParent) : CCategoryConfDlg(IDD, kCyouipicCategory, pParent) {}
