// The rain animation page: a child dialog of the main window's tab control
// (template 282). Its controls and data arrive with the page's own work;
// until then it is an empty page of the template's size.
#pragma once
#include "CDialog.h"

class CAnimeTabDlg : public CDialog {
 public:
  enum { IDD = 282 };
  explicit CAnimeTabDlg(CWnd* pParent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
};
