#include "CFolderNewDlg.h"

#include "CAddressBookDlg.h"
#include "CEdit.h"
#include "FileSys.h"

namespace {
const char kErrCaption[] = "アドレス帳 Err";
}  // namespace

CFolderNewDlg::CFolderNewDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CFolderNewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_TARGET, m_strName);
  static_cast<CEdit*>(GetDlgItem(IDC_NAME))->LimitText(250);
  return TRUE;
}

void CFolderNewDlg::OnOK() {
  CString name;
  GetDlgItemText(IDC_NAME, name);
  if (name.IsEmpty()) {
    MessageBox("フォルダ名を入力してください", kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  CString path = m_strPath + "/" + name;
  if (CAddressBookDlg::IsUsableName(name) && kv::PathExists(path)) {
    MessageBox(FormatString("[%s]は既に存在します", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  // Only one plain element: the new group stays inside this one.
  if (!CAddressBookDlg::IsUsableName(name) || !CreateDirectory(path, nullptr)) {
    MessageBox(FormatString("[%s]が作成できません", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  EndDialog(IDOK);
}
