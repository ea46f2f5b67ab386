// The start-up options: live-update mode, the categories of the batch
// retrieval and its switches, multi-line tabs (first inner tab) and the
// order of the twelve category tabs (second inner tab). Everything is
// written to section SYSTEM on OK and takes effect at the next start.
#pragma once
#include "CDialog.h"
#include "CSystemConf.h"
#include "CTabCtrl.h"

class CBootOptionDlg : public CDialog {
 public:
  enum { IDD = 134 };
  enum { kPageControls = 21, kOrderButtons = 12, kFirstOrderButton = 1077 };
  explicit CBootOptionDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void ShowPage(int page);
  void UpdateOrderButtons();
  // The label of an order button for `key` at `place` (1 to 12); empty for
  // a key that names no category.
  static CString OrderLabel(int place, const CString& key);
  // The working copy of the tab order (for tests).
  const CString& OrderAt(int place) const { return m_SystemConf.m_System.TabOrderFuncName[place - 1]; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnOrderButton01();
  void OnOrderButton02();
  void OnOrderButton03();
  void OnOrderButton04();
  void OnOrderButton05();
  void OnOrderButton06();
  void OnOrderButton07();
  void OnOrderButton08();
  void OnOrderButton09();
  void OnOrderButton10();
  void OnOrderButton11();
  void OnOrderButton12();
  DECLARE_MESSAGE_MAP()

 private:
  // Swaps two places (1 to 12) of the working copy and relabels the buttons.
  void SwapPlaces(int a, int b);

  CTabCtrl m_TabCtrl;
  CSystemConf m_SystemConf;
  CWnd* m_pPageControls[kPageControls] = {};
  CWnd* m_pOrderButtons[kOrderButtons] = {};
};
