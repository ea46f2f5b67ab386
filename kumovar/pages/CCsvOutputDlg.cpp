#include "CCsvOutputDlg.h"

#include <sys/stat.h>

#include "CFileDialog.h"
#include "CFileException.h"
#include "CStdioFile.h"
#include "FileSys.h"

namespace {
const char kErrorCaption[] = "CSV-File Output Err";
}  // namespace

BEGIN_MESSAGE_MAP(CCsvOutputDlg, CDialog)
  ON_BN_CLICKED(CCsvOutputDlg::IDC_BROWSE, &CCsvOutputDlg::OnBrowse)
END_MESSAGE_MAP()

CCsvOutputDlg::CCsvOutputDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CCsvOutputDlg::IsSameFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (::stat(kv::OsPath(a).c_str(), &sa) != 0 || ::stat(kv::OsPath(b).c_str(), &sb) != 0) return FALSE;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino ? TRUE : FALSE;
}

BOOL CCsvOutputDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The proposed target is the temporary file itself.
  SetDlgItemText(IDC_TARGET_PATH, m_strSourcePath);
  return TRUE;
}

void CCsvOutputDlg::OnBrowse() {
  CString current;
  GetDlgItemText(IDC_TARGET_PATH, current);
  CFileDialog dlg(TRUE, "csv", current, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
                  "CSV File (*.csv)|*.csv|All Files (*.*)|*.*||", this);
  if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_TARGET_PATH, dlg.GetPathName());
}

void CCsvOutputDlg::OnOK() {
  CString target;
  GetDlgItemText(IDC_TARGET_PATH, target);
  if (target.IsEmpty()) {
    MessageBox("出力するファイル名がありません", kErrorCaption, MB_ICONERROR | MB_OK);
    return;
  }
  // The temporary file itself, by its own name or by another (a link, a
  // relative or doubled-slash spelling): the data is already there, and
  // creating the target anew would empty the source before it is read.
  if (target != m_strSourcePath && !IsSameFile(target, m_strSourcePath)) {
    try {
      CStdioFile out(target, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
      CStdioFile in(m_strSourcePath, CFile::modeRead | CFile::typeText);
      CString line;
      while (in.ReadString(line)) out.WriteString(line + "\n");
      in.Close();
      out.Close();
    } catch (CFileException& e) {
      MessageBox(e.GetErrorMessage(), kErrorCaption, MB_ICONERROR | MB_OK);
      return;
    }
  }
  MessageBox("CSVファイルを出力しました", "CSV-File Output", MB_ICONINFORMATION | MB_OK);
  CDialog::OnOK();
}
