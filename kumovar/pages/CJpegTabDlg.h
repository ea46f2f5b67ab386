// The satellite photograph page: a child dialog of the main window's tab control
// (template 131). Its controls and data arrive with the page's own work;
// until then it is an empty page of the template's size.
#pragma once
#include "CDialog.h"

class CJpegTabDlg : public CDialog {
 public:
  enum { IDD = 131 };
  explicit CJpegTabDlg(CWnd* pParent = nullptr);
  // Rebuilds what the page shows from its cache files (nothing yet).
  void ShowFromCache();

 protected:
  DECLARE_MESSAGE_MAP()
};
