// The dial-up settings (section DIALUP) that the resident scheduler dials
// with before its retrievals: the phone-book entry, the user id and
// password, and whether connecting shows a confirmation. The main program
// itself never dials; the entries come from the dial-up service, and without
// it the entry stays empty.
#pragma once
#include "CDialog.h"
#include "CDialup.h"
#include "CSystemConf.h"

class CButton;
class CComboBox;
class CEdit;

class CDialupDlg : public CDialog {
 public:
  enum { IDD = 235 };
  enum : int { IDC_ENTRY = 1005, IDC_USER = 1010, IDC_PASSWORD = 1011, IDC_CONFIRM = 1019 };

  explicit CDialupDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // Members in this order: the settings, the controls, the dial-up wrapper
  // (which releases the service's library with the dialog).
  CSystemConf m_SystemConf;
  CComboBox* m_pEntryCombo = nullptr;
  CEdit* m_pUserEdit = nullptr;
  CEdit* m_pPasswordEdit = nullptr;
  CButton* m_pConfirmCheck = nullptr;
  CDialup m_Dialup;
};
