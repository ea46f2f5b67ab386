// The index forecast page (template 263): up to ten inner tabs, each one
// forecast area chosen as a prefecture and an area of it. For the current
// tab it shows the cached eight-day index forecast (clothes drying,
// umbrella, UV, starry sky) as a striped list with a drying icon per day,
// fetches one tab or all of them, writes the forecast as Shisu.csv through
// the CSV output dialog, and mails it.
#pragma once
#include <vector>

#include "CBitmap.h"
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CImageList.h"
#include "CListCtrl.h"
#include "CTabCtrl.h"

class CComboBox;

class CShisuTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 263 };
  enum : int {
    IDC_PREF = 1005,
    IDC_CSV = 1006,
    IDC_LIST = 1008,
    IDC_AREA = 1009,
    IDC_MAIL = 1045,
    IDC_GET_ALL = 1046,
  };
  enum : int { kColumns = 6 };
  // Images of the drying icon list.
  enum : int { kIconNone = 0, kIconCircle, kIconTriangle, kIconCross };

  explicit CShisuTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowFromCache() override;
  // Rebuilds the labels and the list of the current tab from its cache;
  // TRUE when the cache file was read.
  BOOL RebuildFromCache();
  // Fill the prefecture combo from ShisuDlg1.cache and the area combo, for
  // the selected prefecture, from ShisuDlg2.cache.
  void LoadPrefCombo();
  void LoadAreaCombo();

  int GetCurrentTab() const { return m_nTabIndex; }
  CListCtrl& List() { return m_List; }
  CTabCtrl& Tabs() { return m_TabCtrl; }
  CImageList& Icons() { return m_ImageList; }

  // The drying icon of a clothes-drying value ("75", "-").
  static int IconOfDrying(const CString& value);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;
  BOOL FormatProgress(WPARAM code, LPARAM value, CString& text) override;

  void OnSelchangePref();
  void OnSelchangeArea();
  void OnSelchangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  void OnGetLatest();
  void OnGetAll();
  void OnCsv();
  void OnMail();
  void OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void BuildColumns();
  void BuildImageList();
  // Selects the stored prefecture and area of a tab in the combos.
  void SelectCombosOfTab(int tab);
  // The current tab's stored choice by its names: prefecture, area.
  std::vector<CString> StoredPlace();
  BOOL HasData(int tab) const;
  // The names of the place whose forecast the tab's cache holds.
  std::vector<CString> DataPlaceOf(int tab);
  // The tab's label: the area of its data, or of its choice while it has none.
  CString TabLabel(int tab);
  // Before the current tab's choice changes: keeps the place of its data.
  void KeepPlaceOfData();
  // Gives the current inner tab its label.
  void RetitleTab();
  // One cache line as a row; FALSE when the line ran out of fields (its
  // row number is then used again by the next line).
  BOOL AddDay(const CString& line, int number);
  CString ComboText(CComboBox* combo) const;

  CTabCtrl m_TabCtrl;
  CButton m_GetAllButton;
  CButton m_MailButton;
  CButton m_CsvButton;
  CListCtrl m_List;
  CComboBox* m_pPrefCombo = nullptr;
  CComboBox* m_pAreaCombo = nullptr;
  int m_nTabIndex = 0;
  CImageList m_ImageList;
  CBitmap m_Bitmaps[4];
  int m_nColumn[kColumns] = {};
};
