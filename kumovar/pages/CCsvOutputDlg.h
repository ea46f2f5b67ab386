// The CSV output dialog: proposes the page's temporary CSV file as the
// target, lets the user browse for another, and copies the temporary file
// there line by line.
#pragma once
#include "CDialog.h"

class CCsvOutputDlg : public CDialog {
 public:
  enum { IDD = 204 };
  enum : int { IDC_TARGET_PATH = 1010, IDC_BROWSE = 1004 };

  explicit CCsvOutputDlg(CWnd* pParent = nullptr);

  // Full path of the temporary CSV file; set before DoModal.
  CString m_strSourcePath;

  // Whether two paths name one file (the same device and inode, whatever
  // their spelling); FALSE when either does not exist.
  static BOOL IsSameFile(const char* a, const char* b);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnBrowse();
  DECLARE_MESSAGE_MAP()
};
