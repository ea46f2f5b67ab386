// Buttons: push buttons (the default one answers Enter), check boxes, radio
// buttons and group boxes. BN_CLICKED reaches the parent only when the user
// clicks (or Click is called); SetCheck notifies nobody. Plain (not "auto")
// check boxes and radio buttons keep their state until the program sets it.
#pragma once
#include "CWnd.h"

enum : UINT { BST_PUSHED = 0x0004 };

class CButton : public CWnd {
 public:
  static QWidget* CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent);
  int GetCheck() const;
  void SetCheck(int check);
  // Presses the button as the user would.
  void Click();
  // The pushed look of a push button (the highlight state), set and kept by
  // the program; GetState has BST_PUSHED while it is on.
  void SetState(BOOL highlight);
  UINT GetState() const;
};
