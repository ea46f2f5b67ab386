// The scheduler's settings dialog, opened from the tray menu: the weather
// icon on the tab "アイコン", the five timers on "自動受信". OK saves the
// icon page and the timer shown; the scheduler then reloads both sections.
#pragma once
#include "CDialog.h"
#include "CIconPage.h"
#include "CTabCtrl.h"
#include "CTimerPage.h"

class CAutoRecDlg : public CDialog {
 public:
  enum { IDD = 141 };
  explicit CAutoRecDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  CIconPage& IconPage() { return m_IconPage; }
  // The id of the text beside a page's "ダイアルアップ接続" box.
  enum : int { IDC_DIALUP_REASON = 1050 };
  // A page's dial-up box when the dial-up service cannot be loaded: it keeps
  // its stored state (saving writes that back unchanged) but is disabled,
  // and the text beside it says why.
  static void OfferDialup(CDialog& page, int checkId);
  CTimerPage& TimerPage() { return m_TimerPage; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelchangingTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CDialog* Page(int tab);

  // Members in this order: the tab control, the icon page, the timer page.
  CTabCtrl m_TabCtrl;
  CIconPage m_IconPage;
  CTimerPage m_TimerPage;
};
