// The tide-level graph page: a child dialog of the main window's tab control
// (template 284). Its controls and data arrive with the page's own work;
// until then it is an empty page of the template's size.
#pragma once
#include "CDialog.h"

class CCyouipicTabDlg : public CDialog {
 public:
  enum { IDD = 284 };
  explicit CCyouipicTabDlg(CWnd* pParent = nullptr);
  // Rebuilds what the page shows from its cache files (nothing yet).
  void ShowFromCache();

 protected:
  DECLARE_MESSAGE_MAP()
};
