#include "CAddressNewDlg.h"

#include "CAddressBookDlg.h"
#include "CEdit.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "FileSys.h"

namespace {
const char kErrCaption[] = "アドレス帳 Err";
}  // namespace

CAddressNewDlg::CAddressNewDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CAddressNewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_TARGET, m_strName);
  static_cast<CEdit*>(GetDlgItem(IDC_NAME))->LimitText(250);
  static_cast<CEdit*>(GetDlgItem(IDC_ADDRESS))->LimitText(500);
  return TRUE;
}

void CAddressNewDlg::OnOK() {
  CString name, address;
  GetDlgItemText(IDC_NAME, name);
  GetDlgItemText(IDC_ADDRESS, address);
  if (name.IsEmpty()) {
    MessageBox("表示名を入力してください", kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  if (address.IsEmpty()) {
    MessageBox("メールアドレスを入力してください", kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  // A name that is not one plain element ("..", "a/b") would put the file
  // somewhere else than in this group.
  if (!CAddressBookDlg::IsUsableName(name)) {
    MessageBox(FormatString("[%s]を書き込めません", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  CString path = m_strPath + "/" + name;
  if (kv::PathExists(path)) {
    MessageBox(FormatString("[%s]は既に存在します", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  try {
    CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    file.WriteString(address);
    file.Flush();
    file.Close();
  } catch (const CFileException&) {
    MessageBox(FormatString("[%s]を書き込めません", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  EndDialog(IDOK);
}
