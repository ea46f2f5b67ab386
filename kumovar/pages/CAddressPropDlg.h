// The properties of an address-book entry: its display name and address.
// A changed name moves the entry to a file of the new name in the same
// group.
#pragma once
#include "CDialog.h"
#include "CSystemConf.h"

class CAddressPropDlg : public CDialog {
 public:
  enum { IDD = 249 };
  enum : int { IDC_FOLDER = 1048, IDC_NAME = 1010, IDC_ADDRESS = 1011 };

  explicit CAddressPropDlg(CWnd* pParent = nullptr);

  // The entry's file and its name.
  CString m_strPath;
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CSystemConf m_Conf;
};
