// The pollen forecast page (template 277): ten fixed inner tabs, one per
// region of Japan. It shows the saved pollen page of the selected region
// (kafun/KafunDlgNN.cache.html) in the web browser control and fetches the
// selected region or all ten. The selected region is kept in the settings,
// so the next start shows the same one.
#pragma once
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CTabCtrl.h"
#include "CWebBrowser2.h"

class CKafunTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 277 };
  enum : int {
    IDC_BROWSER = 1001,
    IDC_GET_ALL = 1045,
  };
  enum : int { kRegions = 10 };

  explicit CKafunTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowFromCache() override;
  // Shows the selected region's stamp and saved page; TRUE when the page
  // file exists.
  BOOL RebuildFromCache();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int GetSelectedRegion() const { return m_nRegion; }
  // The title of region tab `region` (0 to 9).
  static const char* RegionTitle(int region);
  CTabCtrl& Tabs() { return m_TabCtrl; }
  CWebBrowser2& Browser() { return m_Browser; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;

  void OnGetLatest();
  void OnGetAll();
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CTabCtrl m_TabCtrl;
  CButton m_GetAllButton;
  CButton m_GetLatestButton;
  CWebBrowser2 m_Browser;
  int m_nRegion = 0;
};
