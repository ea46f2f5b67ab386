// The web browser control: shows a saved HTML file of the program folder.
// It is a QTextBrowser on local files: no script runs, nothing is fetched
// from the network, a style sheet or picture the page names is read only
// from a local file, and a click on a link goes nowhere (the control is
// driven by Navigate alone). The file is read as Shift_JIS, the encoding of
// every file the program writes, unless the page declares UTF-8.
#pragma once
#include "CWnd.h"

class CWebBrowser2 : public CWnd {
 public:
  // The class id by which a dialog template names the control.
  static const char kClassId[];
  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);

  // Shows the file at `url`, a path or a file: URL (CP932). Anything else,
  // or a file that cannot be read, shows an empty page.
  void Navigate(LPCTSTR url);
  // The address last navigated to.
  CString GetLocationURL() const { return m_strLocation; }
  // The text the page shows (for checks), CP932.
  CString GetDocumentText() const;

 private:
  CString m_strLocation;
};
