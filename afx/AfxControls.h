// The control kinds a dialog template may name. Each kind makes its Qt
// widget (wiring the user's actions to the parent's WM_COMMAND or WM_NOTIFY)
// and the C++ object that answers for it, so that
// static_cast<CComboBox*>(GetDlgItem(1005)) is the real object.
//
// The kinds of the layer are listed in AfxControls.cpp; a new kind (list
// view, tree view, ...) adds its entry there, or registers itself with
// RegisterControlClass before its first dialog is made. A template kind that
// is not known yet is made as a plain framed placeholder of its rectangle.
#pragma once
#include "AfxRes.h"

class CWnd;
class QWidget;

namespace kv::afx {

struct ControlClass {
  QWidget* (*createWidget)(const DlgItemTemplate& item, QWidget* parent);
  CWnd* (*createWrapper)();
};

// Class names match without regard to ASCII case ("BUTTON", "Button").
void RegisterControlClass(const char* className, ControlClass cls);
const ControlClass* FindControlClass(const char* className);

// Makes the control of `item` inside `dialog` (parented to its client area)
// at the template's rectangle in pixels; the caller owns the object.
CWnd* CreateDialogControl(const DlgItemTemplate& item, CWnd* dialog);

}  // namespace kv::afx
