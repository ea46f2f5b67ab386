// Settings of the weekly forecast: the number of forecast tabs and the
// prefecture list.
#pragma once
#include "CCategoryConfDlg.h"

class CWeatherConfDlg : public CCategoryConfDlg {
 public:
  enum { IDD = 270 };
  explicit CWeatherConfDlg(CWnd* pParent = nullptr);
};
