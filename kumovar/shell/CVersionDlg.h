// The version window of the main program: name and version, a description
// of what the program does and the author's contact lines, on a light blue
// background.
#pragma once
#include "AfxCtlColor.h"
#include "CDialog.h"

class CVersionDlg : public CDialog {
 public:
  enum { IDD = 200 };
  static constexpr COLORREF kBackground = RGB(230, 230, 255);
  static const char kHomePage[];
  static const char kMailAddress[];

  explicit CVersionDlg(CWnd* pParent = nullptr);
  ~CVersionDlg() override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The texts of controls 1010 and 1012.
  static CString Description();
  static CString Contact();

 protected:
  HBRUSH OnCtlColor(CCtlColorDC* pDC, CWnd* pWnd, UINT nCtlColor);

 private:
  HBRUSH m_hBackground;
};
