// The system's file dialog in its Open or Save form. DoModal passes the
// modal gate (AfxModal.h) as a FileDialog request whose `detail` is this
// object, so a test reads what the dialog was opened with and answers as
// the user would: SetChosenName and the result IDOK, or IDCANCEL.
//
// The filter is written as "text|patterns|text|patterns||"; patterns are
// separated by ";" and "*.*" means every file.
#pragma once
#include <utility>
#include <vector>

#include "AfxMsg.h"
#include "CString.h"

class CWnd;

enum : DWORD {
  OFN_READONLY = 0x00000001,
  OFN_OVERWRITEPROMPT = 0x00000002,
  OFN_HIDEREADONLY = 0x00000004,
  OFN_NOCHANGEDIR = 0x00000008,
  OFN_PATHMUSTEXIST = 0x00000800,
  OFN_FILEMUSTEXIST = 0x00001000,
  OFN_EXPLORER = 0x00080000,
};

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
  virtual ~CFileDialog() = default;
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK when a file was chosen, IDCANCEL otherwise.
  virtual INT_PTR DoModal();
  // The chosen file: full path, name with extension, extension.
  CString GetPathName() const { return m_strPathName; }
  CString GetFileName() const;
  CString GetFileExt() const;

  // What the dialog was opened with.
  BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
  const CString& GetDefExt() const { return m_strDefExt; }
  const CString& GetInitialFileName() const { return m_strInitialFileName; }
  DWORD GetFlags() const { return m_dwFlags; }
  const CString& GetFilter() const { return m_strFilter; }
  CWnd* GetOwner() const { return m_pParentWnd; }
  // The filter as (text, patterns) pairs.
  std::vector<std::pair<CString, CString>> GetFilterPairs() const;

  // The user's choice as typed: a relative name lies in the folder of the
  // initial file name; a name whose last part has no extension gets the
  // default extension.
  void SetChosenName(LPCTSTR name);

 private:
  INT_PTR RunInteractive();

  BOOL m_bOpenFileDialog;
  CString m_strDefExt;
  CString m_strInitialFileName;
  DWORD m_dwFlags;
  CString m_strFilter;
  CWnd* m_pParentWnd;
  CString m_strPathName;
};
