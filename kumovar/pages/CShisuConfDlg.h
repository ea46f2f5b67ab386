// Settings of the index forecast: the number of index tabs and the index area
// lists (a long walk; its progress shows with level and number).
#pragma once
#include "CCategoryConfDlg.h"

class CShisuConfDlg : public CCategoryConfDlg {
 public:
  enum { IDD = 264 };
  explicit CShisuConfDlg(CWnd* pParent = nullptr);
};
