// The settings dialog's page "自動受信": the five daily timers on the tabs
// "設定１" to "設定５", each with its time of day (a quarter hour, or
// "使用しない"), dial-up and the categories it retrieves. A timer's fifteen
// keys of AUTO_REC_TAB are written when its tab is left and, for the tab
// shown, when the dialog ends with OK.
#pragma once
#include "CComboBox.h"
#include "CDialog.h"
#include "CSystemConf.h"
#include "CTabCtrl.h"

class CTimerPage : public CDialog {
 public:
  enum { IDD = 145 };
  explicit CTimerPage(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowTimer(int nTimer);
  void SaveTimer(int nTimer);
  void SaveCurrentTimer();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelchangingTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CSystemConf m_SystemConf;
  CTabCtrl m_TabCtrl;
  CComboBox m_TimeCombo;
};
