// Edit controls: one line (QLineEdit) or several (ES_MULTILINE, CR LF at the
// program's side). EN_CHANGE follows every change of the text, also one made
// with SetWindowText, as edit controls do.
#pragma once
#include "CWnd.h"

class CEdit : public CWnd {
 public:
  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  void LimitText(int maxBytes = 0);
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  int GetLineCount() const;
};
