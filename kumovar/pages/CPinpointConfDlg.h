// Settings of the pinpoint forecast: the number of city tabs and the
// prefecture, area and city lists (a long walk; its progress shows with level
// and number).
#pragma once
#include "CCategoryConfDlg.h"

class CPinpointConfDlg : public CCategoryConfDlg {
 public:
  enum { IDD = 259 };
  explicit CPinpointConfDlg(CWnd* pParent = nullptr);
};
