// Settings of the tide-level graph: the number of tabs and the observation
// point list.
#pragma once
#include "CCategoryConfDlg.h"

class CCyouipicConfDlg : public CCategoryConfDlg {
 public:
  enum { IDD = 285 };
  explicit CCyouipicConfDlg(CWnd* pParent = nullptr);
};
