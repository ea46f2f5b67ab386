#include "CButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "AfxRes.h"

QWidget* CButton::CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent) {
  DWORD type = item.style & BS_TYPEMASK;
  if (type == BS_GROUPBOX) {
    auto* g = new QGroupBox(parent);
    return g;
  }
  QAbstractButton* b = nullptr;
  bool automatic = true;
  switch (type) {
    case BS_CHECKBOX:
    case BS_3STATE:
      automatic = false;
      [[fallthrough]];
    case BS_AUTOCHECKBOX:
    case BS_AUTO3STATE: {
      auto* c = new QCheckBox(parent);
      c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      b = c;
      break;
    }
    case BS_RADIOBUTTON:
      automatic = false;
      [[fallthrough]];
    case BS_AUTORADIOBUTTON:
      b = new QRadioButton(parent);
      break;
    default: {
      auto* p = new QPushButton(parent);
      p->setAutoDefault(false);
      p->setDefault(type == BS_DEFPUSHBUTTON);
      b = p;
      break;
    }
  }
  b->setFocusPolicy((item.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  QObject::connect(b, &QAbstractButton::clicked, b, [b, automatic] {
    if (!automatic && b->isCheckable()) {
      // A plain check box or radio button does not change by itself.
      QSignalBlocker quiet(b);
      b->setChecked(!b->isChecked());
    }
    if (CWnd* w = CWnd::FromWidget(b)) w->NotifyParentCommand(BN_CLICKED);
  });
  return b;
}

int CButton::GetCheck() const {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return BST_UNCHECKED;
  if (auto* c = qobject_cast<QCheckBox*>(b))
    if (c->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
  return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return;
  QSignalBlocker quiet(b);
  if (auto* c = qobject_cast<QCheckBox*>(b)) {
    c->setCheckState(check == BST_INDETERMINATE ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
    return;
  }
  if (auto* r = qobject_cast<QRadioButton*>(b)) {
    // Unchecking a radio button of an exclusive group needs the group's leave.
    QButtonGroup* g = r->group();
    bool exclusive = g ? g->exclusive() : r->autoExclusive();
    if (g) g->setExclusive(false); else r->setAutoExclusive(false);
    r->setChecked(check == BST_CHECKED);
    if (g) g->setExclusive(exclusive); else r->setAutoExclusive(exclusive);
    return;
  }
  b->setChecked(check == BST_CHECKED);
}

void CButton::Click() {
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->click();
}

void CButton::SetState(BOOL highlight) {
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->setDown(highlight != FALSE);
}

UINT CButton::GetState() const {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return 0;
  UINT state = (UINT)GetCheck();
  if (b->isDown()) state |= BST_PUSHED;
  return state;
}
