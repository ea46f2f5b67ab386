// The tide forecast page: a child dialog of the main window's tab control
// (template 130). Its controls and data arrive with the page's own work;
// until then it is an empty page of the template's size.
#pragma once
#include "CDialog.h"

class CCyosekiTabDlg : public CDialog {
 public:
  enum { IDD = 130 };
  explicit CCyosekiTabDlg(CWnd* pParent = nullptr);
  // Rebuilds what the page shows from its cache files (nothing yet).
  void ShowFromCache();

 protected:
  DECLARE_MESSAGE_MAP()
};
