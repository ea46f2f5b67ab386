// The fishing log page: a child dialog of the main window's tab control
// (template 236). Its controls and data arrive with the page's own work;
// until then it is an empty page of the template's size.
#pragma once
#include "CDialog.h"

class CFishingLogDlg : public CDialog {
 public:
  enum { IDD = 236 };
  explicit CFishingLogDlg(CWnd* pParent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
};
