#include "CPinpointConfDlg.h"

#include "CommMessages.h"

namespace {

int& TabCountOf(CSystemConf& conf) { return conf.m_PinpointTab.TabCount; }

const CCategoryConfDlg::Category kPinpointCategory = {
    "PINPOINT_TAB",   &CSystemConf::LoadPinpointTab, &TabCountOf, &CCommProc::GetPinpointAreaList,
    UM_PINPOINT_STEP, UM_PINPOINT_PROGRESS,          true,
};

}  // namespace

CPinpointConfDlg::CPinpointConfDlg(CWnd* pParent) : CCategoryConfDlg(IDD, kPinpointCategory, pParent) {}
