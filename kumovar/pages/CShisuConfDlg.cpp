#include "CShisuConfDlg.h"

#include "CommMessages.h"

namespace {

int& TabCountOf(CSystemConf& conf) { return conf.m_ShisuTab.TabCount; }

const CCategoryConfDlg::Category kShisuCategory = {
    "SHISU_TAB",   &CSystemConf::LoadShisuTab, &TabCountOf, &CCommProc::GetShisuAreaList,
    UM_SHISU_STEP, UM_SHISU_PROGRESS,          true,
};

}  // namespace

CShisuConfDlg::CShisuConfDlg(CWnd* pParent) : CCategoryConfDlg(IDD, kShisuCategory, pParent) {}
