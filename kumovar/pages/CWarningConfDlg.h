// Settings of the warnings and advisories: the number of tabs and the
// prefecture list.
#pragma once
#include "CCategoryConfDlg.h"

class CWarningConfDlg : public CCategoryConfDlg {
 public:
  enum { IDD = 274 };
  explicit CWarningConfDlg(CWnd* pParent = nullptr);
};
