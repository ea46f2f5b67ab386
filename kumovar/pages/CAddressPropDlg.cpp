#include "CAddressPropDlg.h"


#include "CAddressBookDlg.h"
#include "CAddressSelectDlg.h"
#include "CCsvOutputDlg.h"
#include "CEdit.h"
#include "CFile.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "FileSys.h"

namespace {
const char kErrCaption[] = "アドレス帳 Err";
}  // namespace

CAddressPropDlg::CAddressPropDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CAddressPropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_FOLDER, CSystemConf::GetParentFolderName(m_strPath));
  static_cast<CEdit*>(GetDlgItem(IDC_NAME))->LimitText(250);
  static_cast<CEdit*>(GetDlgItem(IDC_ADDRESS))->LimitText(500);
  SetDlgItemText(IDC_NAME, m_strName);
  SetWindowText(FormatString("[%s] プロパティ", m_strName.GetString()));
  SetDlgItemText(IDC_ADDRESS, CAddressSelectDlg::ReadAddress(m_strPath));
  return TRUE;
}

void CAddressPropDlg::OnOK() {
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
  auto cannotWrite = [&] {
    MessageBox(FormatString("[%s]を書き込めません", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
  };
  // The entry stays in its own group under a plain name.
  if (!CAddressBookDlg::IsUsableName(name)) {
    cannotWrite();
    return;
  }
  CString newPath = CSystemConf::GetParentPath(m_strPath) + "/" + name;
  // The same file by another spelling is the entry itself.
  bool sameFile = newPath == m_strPath || CCsvOutputDlg::IsSameFile(newPath, m_strPath);
  if (!sameFile && kv::PathExists(newPath)) {
    MessageBox(FormatString("[%s]は既に存在します", name.GetString()), kErrCaption, MB_ICONERROR | MB_OK);
    return;
  }
  try {
    CStdioFile file(newPath, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    file.WriteString(address);
    file.Flush();
    file.Close();
  } catch (const CFileException&) {
    cannotWrite();
    return;
  }
  if (!sameFile) {
    try {
      CFile::Remove(m_strPath);
    } catch (const CFileException& e) {
      MessageBox(e.GetErrorMessage(), kErrCaption, MB_ICONERROR | MB_OK);
    }
  }
  EndDialog(IDOK);
}
