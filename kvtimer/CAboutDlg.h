// The version dialog of the resident scheduler: the program name and
// version next to its icon.
#pragma once
#include "CDialog.h"

class CAboutDlg : public CDialog {
 public:
  enum { IDD = 100 };
  explicit CAboutDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
};
