#include "AfxControls.h"

#include <QFrame>
#include <QSignalBlocker>
#include <QVariant>
#include <QWidget>
#include <map>
#include <string>

#include "AfxDialogUnits.h"
#include "CButton.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "CListCtrl.h"
#include "CTreeCtrl.h"
#include "CStatic.h"
#include "CTabCtrl.h"
#include "CWebBrowser2.h"
#include "CWnd.h"

namespace kv::afx {

namespace {

std::string Key(const char* name) {
  std::string k = name ? name : "";
  for (char& c : k)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return k;
}

std::map<std::string, ControlClass>& Classes() {
  static std::map<std::string, ControlClass> classes = {
      {"STATIC", {&CStatic::CreateWidget, [] () -> CWnd* { return new CStatic; }}},
      {"BUTTON", {&CButton::CreateWidget, [] () -> CWnd* { return new CButton; }}},
      {"EDIT", {&CEdit::CreateWidget, [] () -> CWnd* { return new CEdit; }}},
      {"COMBOBOX", {&CComboBox::CreateWidget, [] () -> CWnd* { return new CComboBox; }}},
      {"SYSTABCONTROL32", {&CTabCtrl::CreateWidget, [] () -> CWnd* { return new CTabCtrl; }}},
      {"SYSLISTVIEW32", {&CListCtrl::CreateWidget, [] () -> CWnd* { return new CListCtrl; }}},
      {"SYSTREEVIEW32", {&CTreeCtrl::CreateWidget, [] () -> CWnd* { return new CTreeCtrl; }}},
      {Key(CWebBrowser2::kClassId), {&CWebBrowser2::CreateWidget, [] () -> CWnd* { return new CWebBrowser2; }}},
  };
  return classes;
}

QWidget* CreatePlaceholder(const DlgItemTemplate&, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFrameShape(QFrame::StyledPanel);
  return f;
}

}  // namespace

void RegisterControlClass(const char* className, ControlClass cls) { Classes()[Key(className)] = cls; }

const ControlClass* FindControlClass(const char* className) {
  auto it = Classes().find(Key(className));
  return it == Classes().end() ? nullptr : &it->second;
}

CWnd* CreateDialogControl(const DlgItemTemplate& item, CWnd* dialog) {
  static const ControlClass placeholder{&CreatePlaceholder, []() -> CWnd* { return new CWnd; }};
  const ControlClass* cls = FindControlClass(item.className);
  if (!cls) cls = &placeholder;
  QWidget* parent = dialog->GetClientWidget();
  QWidget* w = cls->createWidget(item, parent);
  int height = AfxDluToPxY(item.cy);
  // Kinds whose visible height is fixed (a combo box's template height is
  // that of its dropped list) say so.
  QVariant fixed = w->property("kvFixedHeight");
  if (fixed.isValid() && fixed.toInt() < height) height = fixed.toInt();
  w->setGeometry(AfxDluToPxX(item.x), AfxDluToPxY(item.y), AfxDluToPxX(item.cx), height);
  CWnd* wrapper = cls->createWrapper();
  wrapper->AttachWidget(w, item.id, dialog, item.style, item.exStyle);
  if (item.text && *item.text && item.text[0] != '#') {
    QSignalBlocker quiet(w);  // the template's text is no user action
    wrapper->SetWindowText(item.text);
  }
  w->setEnabled(!(item.style & WS_DISABLED));
  w->setVisible((item.style & WS_VISIBLE) != 0);
  return wrapper;
}

}  // namespace kv::afx
