// Shared pieces of the option dialogs' tests: the mail dialogs' program
// folder and modal harness, and small helpers to work and read controls.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "CButton.h"
#include "CDialog.h"
#include "MailDlgHarness.h"
#include "MailDlgTestUtil.h"
#include "Profile.h"

namespace optdlgtest {

using maildlgtest::Harness;
using maildlgtest::ProgramFolder;
using maildlgtest::ReadBytes;
using maildlgtest::ShownBox;
using maildlgtest::WriteBytes;

// A key of the folder's Kumovar.ini as it stands in the file ("<none>" when missing).
inline std::string RawIni(const ProgramFolder& folder, const char* section, const char* key) {
  char buf[1024];
  GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, (folder / "Kumovar.ini").c_str());
  return buf;
}

inline std::string Text(CWnd& dlg, int id) {
  CString text;
  dlg.GetDlgItemText(id, text);
  return text.GetString();
}

// A stamp as the settings keep it: YYYYMMDDhhmmss.
inline bool IsStamp(const std::string& s) {
  return s.size() == 14 && s.find_first_not_of("0123456789") == std::string::npos;
}

inline void Click(CWnd& dlg, int id) { static_cast<CButton*>(dlg.GetDlgItem(id))->Click(); }

inline bool Enabled(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled(); }

}  // namespace optdlgtest
