// An edit control that tells its dialog when the keyboard focus moves into
// it (EN_SETFOCUS) or from it to another control of the same window
// (EN_KILLFOCUS), so the dialog can check a field as the user leaves it.
#pragma once
#include "CEdit.h"

class CFocusEdit : public CEdit {
 public:
  // Starts the notifications; called once the control is bound
  // (after DDX_Control).
  void WatchFocus();
};
