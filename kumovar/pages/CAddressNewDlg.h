// A new entry of the address book: a display name and an address, written
// as a file of that name in the chosen group.
#pragma once
#include "CDialog.h"
#include "CSystemConf.h"

class CAddressNewDlg : public CDialog {
 public:
  enum { IDD = 245 };
  enum : int { IDC_TARGET = 1048, IDC_NAME = 1010, IDC_ADDRESS = 1011 };

  explicit CAddressNewDlg(CWnd* pParent = nullptr);

  // The group (or the root) to add to, and its name.
  CString m_strPath;
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CSystemConf m_Conf;
};
