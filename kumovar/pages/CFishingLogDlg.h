// The fishing log page (template 236): a form for planned trips ("未来予定")
// and past catches ("過去記録") that the main window creates with the other
// pages but never shows. Its choice lists are filled at creation; its
// buttons store nothing, and no file or setting holds fishing records.
#pragma once
#include "CDialog.h"
#include "CSystemConf.h"
#include "CTabCtrl.h"

class CComboBox;
class CEdit;
class CListCtrl;

class CFishingLogDlg : public CDialog {
 public:
  enum { IDD = 236 };
  enum : int {
    IDC_TAB = 1000,
    IDC_REGISTER = 1004,
    IDC_YEAR = 1005,
    IDC_DAY = 1006,
    IDC_PREF = 1007,
    IDC_LIST = 1008,
    IDC_MONTH = 1009,
    IDC_PLACE = 1010,
    IDC_FISH = 1011,
    IDC_DETAIL = 1012,
    IDC_CLEAR = 1013,
    IDC_DATA_ID = 1043,
    IDC_CATCH = 1044,
    IDC_MODIFY = 1045,
    IDC_DELETE = 1046,
  };
  // The first year of the year list; it holds five years.
  enum : int { kFirstYear = 2004, kYears = 5 };

  explicit CFishingLogDlg(CWnd* pParent = nullptr);
  ~CFishingLogDlg() override;

  BOOL OnInitDialog() override;
  // The prefecture list: an empty first item (data 0), then the names of the
  // pinpoint prefecture list (data 1, 2, ...).
  void LoadPrefCombo();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Today's date in the date lists; the empty prefecture and the first catch
  // item (the catch list has none, so it shows no selection).
  void OnClear();
  // Registration is not part of this page yet: the button does nothing.
  void OnRegister();
  DECLARE_MESSAGE_MAP()

 private:
  CTabCtrl m_Tab;
  CSystemConf m_SystemConf;
  CListCtrl* m_pList = nullptr;
  CComboBox* m_pYear = nullptr;
  CComboBox* m_pMonth = nullptr;
  CComboBox* m_pDay = nullptr;
  CComboBox* m_pPref = nullptr;
  CComboBox* m_pCatch = nullptr;
  CEdit* m_pPlace = nullptr;
  CEdit* m_pFish = nullptr;
  CEdit* m_pDetail = nullptr;
  int m_nColId = 0, m_nColDate = 1, m_nColPref = 2, m_nColPlace = 3, m_nColCatch = 4, m_nColFish = 5;
};
