// Static controls: texts (left, centred, right; "&" shows as a mnemonic
// unless SS_NOPREFIX), frames, icons and pictures.
#pragma once
#include "CWnd.h"

class QPixmap;

class CStatic : public CWnd {
 public:
  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);
  HICON SetIcon(HICON icon);
  // A picture at its natural size (SS_BITMAP); a null pixmap clears it.
  void SetPixmap(const QPixmap& pixmap);
};
