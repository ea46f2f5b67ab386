// The tide-level graph page (template 284): up to ten inner tabs, one
// observation point each. For the current tab the user picks the point,
// fetches its graphs and switches between four views: the three-day graph
// and the daily graphs of yesterday, today and tomorrow, shown from
// cyouipic/TT_V.bmp of the program folder. Every start shows today's graph.
#pragma once
#include "CBitmap.h"
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CComboBox.h"
#include "CStatic.h"
#include "CTabCtrl.h"

class CCyouipicTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 284 };
  enum : int {
    IDC_POINT = 1005,
    IDC_PICTURE = 1060,
    IDC_THREE_DAYS = 1078,
    IDC_YESTERDAY = 1079,
    IDC_TODAY = 1080,
    IDC_TOMORROW = 1081,
  };
  // Views: the three-day graph, yesterday, today, tomorrow.
  enum : int { kViews = 4, kViewToday = 2 };

  explicit CCyouipicTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowFromCache() override;
  // Shows the current tab's point, date and the picture of the current
  // view; TRUE when the picture file exists (and could be read).
  BOOL RebuildFromCache();
  // Fills the point list from CyouipicCmb1.cache (the points' names); a
  // missing or unreadable file leaves it empty.
  void LoadPointList();
  // Puts the tab's label on inner tab `tab` (a new tab, or the existing
  // one's text when `replace`): the point whose graphs the tab shows, or
  // its chosen point (Combo1Value) while it has none.
  void SetTabLabel(int tab, BOOL replace);

  int GetView() const { return m_nView; }
  // The picture file of a tab and view.
  CString PicturePath(int tab, int view) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;
  BOOL FormatProgress(WPARAM code, LPARAM value, CString& text) override;

  void OnGetLatest();
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnThreeDays() { ShowView(0); }
  void OnYesterday() { ShowView(1); }
  void OnToday() { ShowView(2); }
  void OnTomorrow() { ShowView(3); }
  DECLARE_MESSAGE_MAP()

 private:
  // Whether the tab has a graph of any view.
  BOOL HasData(int tab) const;
  CString TabLabel(int tab);
  // Gives view `view` the pushed look, the others their plain one, and
  // shows its picture.
  void ShowView(int view);

  CTabCtrl m_TabCtrl;
  CComboBox m_PointCombo;
  CButton m_ViewButtons[kViews];
  CStatic m_Picture;
  CBitmap m_Bitmap;
  int m_nView = kViewToday;
};
