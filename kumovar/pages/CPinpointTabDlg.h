// The pinpoint (city-level) forecast page (template 223): up to ten inner
// tabs, one city each, chosen with three cascading combos (prefecture,
// area, city) filled from the place lists PinpointDlg1/2/3.cache. For the
// current tab it shows the three-hourly forecast of today and tomorrow
// (upper list, striped rows) and the weekly forecast (lower list) from the
// tab's caches Pinpoint1/2.NN.cache, a weather icon heading every row.
#pragma once
#include <vector>

#include "CBitmap.h"
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CStatic.h"
#include "CTabCtrl.h"

class CComboBox;

class CPinpointTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 223 };
  enum : int {
    IDC_PREF = 1005,
    IDC_CSV = 1006,
    IDC_LIST_HOURLY = 1008,
    IDC_AREA = 1009,
    IDC_CITY = 1010,
    IDC_LIST_WEEK = 1012,
    IDC_MAIL = 1045,
    IDC_GET_ALL = 1046,
    IDC_WEEK_LABEL = 1055,
  };
  // Images of the weather icon list (the umbrella is not used here).
  enum : int { kIconNone = 0, kIconSun, kIconCloud, kIconRainCloud, kIconUmbrella };
  enum : int { kHourlyColumns = 9, kWeekColumns = 6 };

  explicit CPinpointTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowFromCache() override;
  // Fill the prefecture, area and city combos from the place lists; each
  // item's data is its own index.
  void LoadPrefCombo();
  void LoadAreaCombo();
  void LoadCityCombo();

  int GetCurrentTab() const { return m_nTabIndex; }
  CListCtrl& HourlyList() { return m_List1; }
  CListCtrl& WeekList() { return m_List2; }
  CImageList& Icons() { return m_ImageList; }
  CTabCtrl& Tabs() { return m_TabCtrl; }

  // The icon of a weather text: sun for 晴, cloud for 曇, rain cloud for 雨
  // or 雪, tested in that order with the last match winning; blank for none.
  static int IconOfWeather(const CString& text);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;

  void OnSelchangePref();
  void OnSelchangeArea();
  void OnSelchangeCity();
  void OnGetLatest();
  void OnGetAll();
  void OnCsv();
  void OnMail();
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // Fills a combo from a place list: one item per line whose first
  // `keyFields` fields joined by commas equal `key` (all lines with a comma
  // when keyFields is 0), the item text being field `nameField`.
  static void FillCombo(CComboBox* combo, const CString& path, int keyFields, const CString& key, int nameField);
  // The item data of a combo's selection as "%d" (-1 without a selection).
  static CString SelectedData(CComboBox* combo);
  static CString SelectedText(CComboBox* combo);
  // Refills the three combos with the stored choice of the current tab.
  void SelectStoredChoice();
  // Stores and writes a combo's "ComboNIndex%02d" / "ComboNValue%02d" keys
  // of the current tab (n = 1 to 3).
  void StoreChoice(int n);
  // The current tab's stored choice by its names: prefecture, area, city.
  std::vector<CString> StoredPlace();
  BOOL HasData(int tab) const;
  // The names of the place whose forecast the tab's caches hold.
  std::vector<CString> DataPlaceOf(int tab);
  // The tab's label: the city of its data, or of its choice while it has none.
  CString TabLabel(int tab);
  // Before the current tab's choice changes: keeps the place of its data.
  void KeepPlaceOfData();
  void RelabelTab();
  void BuildColumns();
  void BuildImageList();
  // Each reader returns FALSE after a file error, which it has shown.
  BOOL FillList(CListCtrl& list, const CString& path, int fields, int iconField, const char* const* formats);

  CImageList m_ImageList;
  CBitmap m_Bitmaps[5];
  CButton m_GetAllButton;
  CTabCtrl m_TabCtrl;
  CStatic m_WeekLabel;
  CButton m_CsvButton;
  CButton m_MailButton;
  CListCtrl m_List2;
  CListCtrl m_List1;
  int m_nColumn[kHourlyColumns + kWeekColumns] = {};
  CComboBox* m_pPrefCombo = nullptr;
  CComboBox* m_pAreaCombo = nullptr;
  CComboBox* m_pCityCombo = nullptr;
  int m_nTabIndex = 0;
};
