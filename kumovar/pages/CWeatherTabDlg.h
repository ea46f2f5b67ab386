// The weekly forecast page (template 129): up to ten inner tabs, one area
// each. For the current tab it shows the regional forecast with the rain
// probability of each time band (upper list, area headings on light blue),
// the seven-day forecast (lower list) and the overview text, all from the
// tab's cache files Weather1/2/3.NN.cache; a rain icon heads every row.
#pragma once
#include "CBitmap.h"
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CTabCtrl.h"

class CComboBox;

class CWeatherTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 129 };
  enum : int {
    IDC_REGION = 1005,
    IDC_CSV = 1006,
    IDC_LIST_FORECAST = 1008,
    IDC_LIST_WEEK = 1009,
    IDC_OVERVIEW = 1010,
    IDC_MAIL = 1034,
    IDC_GET_ALL = 1045,
    IDC_OVERVIEW_LABEL = 1052,
  };
  // Images of the rain icon list.
  enum : int { kIconNone = 0, kIconSun, kIconCloud, kIconRainCloud, kIconUmbrella };

  explicit CWeatherTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowFromCache() override;
  // Fills the area combo from WeatherDlg.cache (the area names).
  void LoadAreaCombo();

  int GetCurrentTab() const { return m_nTabIndex; }
  CListCtrl& ForecastList() { return m_List1; }
  CListCtrl& WeekList() { return m_List2; }
  CImageList& Icons() { return m_ImageList; }

  // The icon for a rain probability in percent.
  static int IconOfProbability(int percent);
  // The icon of a regional forecast line's part after its first comma
  // ("06時～12時  20％"; "--" or nothing: no icon).
  static int IconOfBand(const CString& rest);
  // The icon of a seven-day line's probability field ("30 ％").
  static int IconOfDay(const CString& field);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;
  BOOL FormatProgress(WPARAM code, LPARAM value, CString& text) override;

  void OnGetLatest();
  void OnGetAll();
  void OnSelchangeRegion();
  void OnCsv();
  void OnMail();
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // The combo's area name at a tab's stored index (empty when none): the
  // tab's choice.
  CString AreaOfTab(int tab);
  // Whether the tab has its three caches.
  BOOL HasData(int tab) const;
  // The area whose forecast the tab's caches hold.
  CString DataArea(int tab);
  // The tab's label: the area of its data, or its choice while it has none.
  CString TabLabel(int tab);
  void BuildColumns();
  void BuildImageList();
  // Each reader returns FALSE after a file error, which it has shown.
  BOOL FillForecastList(const CString& path);
  BOOL FillWeekList(const CString& path);
  BOOL FillOverview(const CString& path);

  CButton m_GetAllButton;
  CTabCtrl m_TabCtrl;
  CListCtrl m_List1;
  CListCtrl m_List2;
  CButton m_CsvButton;
  CButton m_MailButton;
  CImageList m_ImageList;
  CBitmap m_Bitmaps[5];
  int m_nColumn[10] = {};
  int m_nTabIndex = 0;
  CComboBox* m_pAreaCombo = nullptr;
};
