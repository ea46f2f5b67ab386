// A new group of the address book: a folder in the chosen group.
#pragma once
#include "CDialog.h"
#include "CSystemConf.h"

class CFolderNewDlg : public CDialog {
 public:
  enum { IDD = 246 };
  enum : int { IDC_TARGET = 1048, IDC_NAME = 1010 };

  explicit CFolderNewDlg(CWnd* pParent = nullptr);

  // The group (or the root) to add to, and its name.
  CString m_strPath;
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CSystemConf m_Conf;
};
