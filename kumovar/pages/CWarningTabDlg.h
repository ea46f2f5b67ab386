// The warnings and advisories page (template 272): up to ten inner tabs,
// one area each. It shows the saved warnings page of the current tab
// (Warning1.NN.cache.html) in the web browser control and fetches one tab
// or every tab that has an area.
#pragma once
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CTabCtrl.h"
#include "CWebBrowser2.h"

class CComboBox;

class CWarningTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 272 };
  enum : int {
    IDC_BROWSER = 1001,
    IDC_AREA = 1005,
    IDC_GET_ALL = 1006,
  };

  explicit CWarningTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowFromCache() override;
  // Shows the current tab's stamp and saved page; TRUE when the page file
  // exists.
  BOOL RebuildFromCache();
  // Fills the area combo from WarningDlg1.cache.
  void LoadAreaCombo();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int GetCurrentTab() const { return m_nTabIndex; }
  CTabCtrl& Tabs() { return m_TabCtrl; }
  CWebBrowser2& Browser() { return m_Browser; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;

  void OnSelchangeArea();
  void OnGetLatest();
  void OnGetAll();
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL HasData(int tab) const;
  // The tab's label: the area of its saved page, or of its choice while it
  // has none.
  CString TabLabel(int tab);

  CButton m_GetAllButton;
  CButton m_GetLatestButton;
  CTabCtrl m_TabCtrl;
  CWebBrowser2 m_Browser;
  CComboBox* m_pAreaCombo = nullptr;
  int m_nTabIndex = 0;
};
