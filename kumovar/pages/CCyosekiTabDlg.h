// The tide forecast page (template 130): the user picks one of the built-in
// ports, fetches its 28-day tide table and sees one row per day with the
// moon-phase picture, date, sun and moon times, tide name and up to four
// tides with their heights, either as received or less the datum. The table
// goes out as Kumovar2.csv through the CSV output dialog, or by mail.
#pragma once
#include "CBitmap.h"
#include "CButton.h"
#include "CCategoryPageDlg.h"
#include "CImageList.h"
#include "CListCtrl.h"

class CComboBox;

class CCyosekiTabDlg : public CCategoryPageDlg {
 public:
  enum { IDD = 130 };
  enum : int {
    IDC_PORT = 1005,
    IDC_CSV = 1006,
    IDC_LIST = 1008,
    IDC_DATUM_MODE = 1009,
    IDC_MAIL = 1034,
    IDC_DATUM = 1046,
  };
  enum : int { kColumns = 11, kMoonPictures = 30 };

  explicit CCyosekiTabDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void ShowFromCache() override;
  // Rebuilds the list from Kumovar.cache4; TRUE when the cache was read.
  BOOL RebuildFromCache();

  CListCtrl& List() { return m_List; }
  CImageList& MoonImages() { return m_MoonImages; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void LayoutControls(int cx, int cy) override;

  void OnGetLatest();
  void OnCsv();
  void OnMail();
  void OnSelchangeDatumMode();
  void OnCustomdrawList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // The port stored for the fetch (ComboIndex), by its name.
  CString StoredPort() const;
  // The port whose table the cache holds.
  CString DataPort() const;
  void BuildColumns();
  void BuildMoonImages();
  // The datum mode in force: ComboIndex2 checked into 0 and 1.
  int DatumMode() const;
  // One day line of the cache as a row at the end of the list.
  void AddDay(const CString& line, int datum);

  CButton m_MailButton;
  CButton m_CsvButton;
  CListCtrl m_List;
  CComboBox* m_pPortCombo = nullptr;
  CComboBox* m_pModeCombo = nullptr;
  int m_nColumn[kColumns] = {};
  CImageList m_MoonImages;
  CBitmap m_MoonBitmaps[kMoonPictures];
};
