#include "CDialupDlg.h"

#include "CButton.h"
#include "CComboBox.h"
#include "CEdit.h"

namespace {
const char kSection[] = "DIALUP";
}  // namespace

CDialupDlg::CDialupDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDialupDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_SystemConf.LoadDialup();
  m_pEntryCombo = static_cast<CComboBox*>(GetDlgItem(IDC_ENTRY));
  m_pUserEdit = static_cast<CEdit*>(GetDlgItem(IDC_USER));
  m_pPasswordEdit = static_cast<CEdit*>(GetDlgItem(IDC_PASSWORD));
  m_pConfirmCheck = static_cast<CButton*>(GetDlgItem(IDC_CONFIRM));
  m_pUserEdit->LimitText(40);
  m_pPasswordEdit->LimitText(40);

  if (!m_Dialup.LoadRasApi()) {
    MessageBox("RASAPI32.DLL が見つかりませんので、ダイヤルアップの設定は無効です", "ダイヤルアップ設定　警告",
               MB_OK | MB_ICONWARNING);
  } else if (m_Dialup.EnumEntries()) {
    for (int i = 0; i < m_Dialup.GetEntryCount(); ++i) m_pEntryCombo->AddString(m_Dialup.GetEntryName(i));
  }
  // The stored entry, by its exact name, wherever the sorted list put it.
  const CSystemConf::Dialup& d = m_SystemConf.m_Dialup;
  for (int i = 0; i < m_pEntryCombo->GetCount(); ++i) {
    CString name;
    m_pEntryCombo->GetLBText(i, name);
    if (name == d.DialupName) {
      m_pEntryCombo->SetCurSel(i);
      break;
    }
  }
  m_pUserEdit->SetWindowText(d.DialupId);
  // Shown only masked (the edit's password style).
  m_pPasswordEdit->SetWindowText(d.DialupPW);
  m_pConfirmCheck->SetCheck(d.ConnectMode != "0" ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CDialupDlg::OnOK() {
  CString entry, user, password;
  int sel = m_pEntryCombo->GetCurSel();
  if (sel >= 0) m_pEntryCombo->GetLBText(sel, entry);
  m_pUserEdit->GetWindowText(user);
  m_pPasswordEdit->GetWindowText(password);
  m_SystemConf.WriteIni(kSection, "DialupName", entry);
  m_SystemConf.WriteIni(kSection, "DialupId", user);
  // Written in its protected form.
  m_SystemConf.WriteIni(kSection, "DialupPW", password);
  m_SystemConf.WriteIni(kSection, "ConnectMode", m_pConfirmCheck->GetCheck() == BST_CHECKED ? "1" : "0");
  EndDialog(IDOK);
}
