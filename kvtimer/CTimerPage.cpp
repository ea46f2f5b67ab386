#include "CTimerPage.h"

#include "CAutoRecDlg.h"

namespace {

using AutoRecTab = CSystemConf::AutoRecTab;

// The check boxes with their key families, in the order the keys are written.
struct Check {
  int id;
  const char* key;
  CString (AutoRecTab::*member)[CSystemConf::kTimerRecords];
};
const Check kChecks[] = {
    {1025, "TimerDialup", &AutoRecTab::TimerDialup},   {1019, "WeekDataFlag", &AutoRecTab::WeekDataFlag},
    {1020, "PinpointFlag", &AutoRecTab::PinpointFlag}, {1023, "AmedasFlag", &AutoRecTab::AmedasFlag},
    {1024, "JpegFlag", &AutoRecTab::JpegFlag},         {1021, "CyosekiFlag", &AutoRecTab::CyosekiFlag},
    {1022, "SpasFlag", &AutoRecTab::SpasFlag},         {1027, "TyphoonFlag", &AutoRecTab::TyphoonFlag},
    {1028, "ShisuFlag", &AutoRecTab::ShisuFlag},       {1029, "WarningFlag", &AutoRecTab::WarningFlag},
    {1030, "KafunFlag", &AutoRecTab::KafunFlag},       {1031, "AnimeFlag", &AutoRecTab::AnimeFlag},
    {1032, "CyouipicFlag", &AutoRecTab::CyouipicFlag},
};

const char* const kTabs[] = {"設定１", "設定２", "設定３", "設定４", "設定５"};

// Item k >= 1 of the time list: (k - 1) quarter hours after midnight.
CString QuarterText(int k) { return FormatString("%02d:%02d", (k - 1) / 4, (k - 1) % 4 * 15); }

bool IsTimer(int n) { return n >= 0 && n < CSystemConf::kTimerRecords; }

}  // namespace

BEGIN_MESSAGE_MAP(CTimerPage, CDialog)
  ON_NOTIFY(TCN_SELCHANGING, 1001, &CTimerPage::OnSelchangingTab)
  ON_NOTIFY(TCN_SELCHANGE, 1001, &CTimerPage::OnSelchangeTab)
END_MESSAGE_MAP()

CTimerPage::CTimerPage(CWnd* pParent) : CDialog(IDD, pParent) {}

void CTimerPage::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1001, m_TabCtrl);
  DDX_Control(pDX, 1005, m_TimeCombo);
}

BOOL CTimerPage::OnInitDialog() {
  CDialog::OnInitDialog();
  m_SystemConf.LoadAutoRecTab();
  for (int i = 0; i < CSystemConf::kTimerRecords; ++i) m_TabCtrl.InsertItem(i, kTabs[i]);
  m_TimeCombo.AddString("使用しない");
  for (int k = 1; k <= 96; ++k) m_TimeCombo.AddString(QuarterText(k));
  m_TimeCombo.SetCurSel(0);
  ShowTimer(0);
  CAutoRecDlg::OfferDialup(*this, 1025);
  return TRUE;
}

void CTimerPage::ShowTimer(int nn) {
  if (!IsTimer(nn)) return;
  const AutoRecTab& t = m_SystemConf.m_AutoRecTab;
  if (t.TimerUseFlag[nn] != "0") {
    // A time that is not a quarter hour keeps the selection as it was.
    int k = m_TimeCombo.FindStringExact(0, t.TimerExecTime[nn]);
    if (k >= 1) m_TimeCombo.SetCurSel(k);
  } else {
    m_TimeCombo.SetCurSel(0);
  }
  for (const Check& c : kChecks) CheckDlgButton(c.id, (t.*c.member)[nn] != "0" ? BST_CHECKED : BST_UNCHECKED);
}

void CTimerPage::SaveTimer(int nn) {
  if (!IsTimer(nn)) return;
  AutoRecTab& t = m_SystemConf.m_AutoRecTab;
  int k = m_TimeCombo.GetCurSel();
  if (k >= 1) {
    t.TimerUseFlag[nn] = "1";
    t.TimerExecTime[nn] = QuarterText(k);
  } else {
    t.TimerUseFlag[nn] = "0";
    t.TimerExecTime[nn] = "00:00";
  }
  for (const Check& c : kChecks) (t.*c.member)[nn] = IsDlgButtonChecked(c.id) == BST_CHECKED ? "1" : "0";

  const char* S = "AUTO_REC_TAB";
  m_SystemConf.WriteIni(S, FormatString("TimerUseFlag%02d", nn), t.TimerUseFlag[nn]);
  m_SystemConf.WriteIni(S, FormatString("TimerExecTime%02d", nn), t.TimerExecTime[nn]);
  for (const Check& c : kChecks) m_SystemConf.WriteIni(S, FormatString("%s%02d", c.key, nn), (t.*c.member)[nn]);
}

void CTimerPage::SaveCurrentTimer() { SaveTimer(m_TabCtrl.GetCurSel()); }

void CTimerPage::OnSelchangingTab(NMHDR*, LRESULT* pResult) {
  SaveTimer(m_TabCtrl.GetCurSel());
  *pResult = 0;
}

void CTimerPage::OnSelchangeTab(NMHDR*, LRESULT* pResult) {
  ShowTimer(m_TabCtrl.GetCurSel());
  *pResult = 0;
}
