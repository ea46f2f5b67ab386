#include "CFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "AfxModal.h"
#include "AfxRes.h"
#include "CWinApp.h"
#include "CWnd.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strInitialFileName(lpszFileName ? lpszFileName : ""),
      m_dwFlags(dwFlags),
      m_strFilter(lpszFilter ? lpszFilter : ""),
      m_pParentWnd(pParentWnd) {}

CString CFileDialog::GetFileName() const {
  int slash = m_strPathName.ReverseFind('/');
  return slash < 0 ? m_strPathName : m_strPathName.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

std::vector<std::pair<CString, CString>> CFileDialog::GetFilterPairs() const {
  std::vector<std::pair<CString, CString>> pairs;
  std::vector<CString> parts;
  int start = 0;
  while (start < m_strFilter.GetLength()) {
    int bar = m_strFilter.Find('|', start);
    if (bar < 0) bar = m_strFilter.GetLength();
    parts.push_back(m_strFilter.Mid(start, bar - start));
    start = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].IsEmpty()) break;  // "||" ends the filter
    pairs.emplace_back(parts[i], parts[i + 1]);
  }
  return pairs;
}

void CFileDialog::SetChosenName(LPCTSTR name) {
  CString path = name ? name : "";
  if (!path.IsEmpty() && path[0] != '/') {
    int slash = m_strInitialFileName.ReverseFind('/');
    CString folder = slash >= 0 ? m_strInitialFileName.Left(slash + 1) : AfxFromQt(QDir::currentPath() + "/");
    path = folder + path;
  }
  int slash = path.ReverseFind('/');
  CString last = slash < 0 ? path : path.Mid(slash + 1);
  if (!m_strDefExt.IsEmpty() && !last.IsEmpty() && last.Find('.') < 0) path += "." + m_strDefExt;
  m_strPathName = path;
}

INT_PTR CFileDialog::DoModal() {
  kv::afx::ModalRequest request;
  request.kind = kv::afx::ModalKind::FileDialog;
  request.owner = m_pParentWnd;
  request.text = m_strInitialFileName;
  request.detail = this;
  request.result = IDCANCEL;
  INT_PTR result = kv::afx::RunModal(request, [this] { return RunInteractive(); });
  if (result != IDOK) m_strPathName.Empty();
  return result == IDOK ? IDOK : IDCANCEL;
}

INT_PTR CFileDialog::RunInteractive() {
  CWnd* owner = m_pParentWnd ? m_pParentWnd : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
  QFileDialog dlg(parent);
  dlg.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(m_bOpenFileDialog && (m_dwFlags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, m_bOpenFileDialog || !(m_dwFlags & OFN_OVERWRITEPROMPT));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  if (!m_strDefExt.IsEmpty()) dlg.setDefaultSuffix(AfxToQt(m_strDefExt));
  QStringList filters;
  for (const auto& [text, patterns] : GetFilterPairs()) {
    QString pats = AfxToQt(patterns);
    pats.replace(';', ' ');
    pats.replace("*.*", "*");
    QString label = AfxToQt(text);
    // Qt reads the patterns from the text's last brackets: a text that ends
    // with its patterns in brackets gets them in Qt's form ("*.*" as "*"),
    // any other text has them added.
    if (!label.trimmed().endsWith(')')) label += " (" + pats + ")";
    else label = label.left(label.lastIndexOf('(')) + "(" + pats + ")";
    filters << label;
  }
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  if (!m_strInitialFileName.IsEmpty()) {
    QFileInfo initial(AfxToQt(m_strInitialFileName));
    if (initial.isAbsolute()) dlg.setDirectory(initial.absolutePath());
    dlg.selectFile(initial.fileName());
  }
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return IDCANCEL;
  m_strPathName = AfxFromQt(dlg.selectedFiles().first());
  return IDOK;
}
