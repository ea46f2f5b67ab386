// The common body of the small settings dialogs of the categories with inner
// tabs or area lists: combo 1005 chooses how many inner tabs the page shows
// (1 to 10, `TabCount` of the category's section) and button 1004 rebuilds
// the category's area list files from the web. Pages read both at their
// next start.
#pragma once
#include "CComboBox.h"
#include "CCommProc.h"
#include "CDialog.h"
#include "CSystemConf.h"

class CCategoryConfDlg : public CDialog {
 public:
  enum { IDC_GET_AREA = 1004, IDC_TAB_COUNT = 1005, IDC_NOTE = 1011 };
  enum { kTabCountItems = 10 };

  // What one category's dialog differs in.
  struct Category {
    const char* section;                   // its settings section
    void (CSystemConf::*load)();           // loads that section
    int& (*tabCount)(CSystemConf&);        // its TabCount in the loaded settings
    BOOL (CCommProc::*getAreaList)(HWND);  // rebuilds its area list files
    UINT stepMessage;                      // 0: none
    UINT progressMessage;                  // 0: the fetch shows no progress
    bool stepPrefix;                       // "[level-number] " before the progress text
  };

  CCategoryConfDlg(UINT nIDTemplate, const Category& category, CWnd* pParent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The progress text of a notice as the note shows it; FALSE for codes
  // that change nothing (above 100 other than 999).
  BOOL FormatProgress(WPARAM code, LPARAM value, CString& text) const;
  CSystemConf& SystemConf() { return m_SystemConf; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnGetAreaList();
  DECLARE_MESSAGE_MAP()

  CComboBox m_TabCountCombo;
  CSystemConf m_SystemConf;

 private:
  const Category& m_Category;
  int m_nLevel = 0;
  int m_nNumber = 0;
};
