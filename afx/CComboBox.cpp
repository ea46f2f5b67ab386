#include "CComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVariant>
#include <algorithm>

#include "AfxRes.h"

namespace {

// A combo box that tells its parent when the list opens and closes.
class NotifyingCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override {
    if (CWnd* w = CWnd::FromWidget(this)) w->NotifyParentCommand(CBN_DROPDOWN);
    QComboBox::showPopup();
    m_dropped = true;
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (m_dropped) {
      m_dropped = false;
      if (CWnd* w = CWnd::FromWidget(this)) w->NotifyParentCommand(CBN_CLOSEUP);
    }
  }
  bool Dropped() const { return m_dropped; }

 private:
  bool m_dropped = false;
};

constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kRawRole = Qt::UserRole + 2;  // the item's CP932 text

}  // namespace

QWidget* CComboBox::CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent) {
  auto* c = new NotifyingCombo(parent);
  DWORD type = item.style & 0x3;
  c->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setProperty("kvSorted", (item.style & CBS_SORT) != 0);
  // The visible field is one line; the template height is the dropped list's.
  c->setProperty("kvFixedHeight", 20);
  c->setMaxVisibleItems(std::max(1, (item.cy * 12 / 8 - 20) / 16));
  QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [c](int) {
    if (CWnd* w = CWnd::FromWidget(c)) {
      w->NotifyParentCommand(CBN_SELCHANGE);
      w->NotifyParentCommand(CBN_SELENDOK);
    }
  });
  if (c->lineEdit()) {
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [c](const QString&) {
      if (CWnd* w = CWnd::FromWidget(c)) w->NotifyParentCommand(CBN_EDITCHANGE);
    });
  }
  return c;
}

static QComboBox* Combo(const CWnd* w) { return qobject_cast<QComboBox*>(w->GetWidget()); }

int CComboBox::InsertString(int index, LPCTSTR text) {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  if (index < 0 || index > c->count()) index = c->count();
  QSignalBlocker quiet(c);
  QString edit = c->isEditable() ? c->currentText() : QString();
  c->insertItem(index, AfxToQt(text));
  c->setItemData(index, QByteArray(text ? text : ""), kRawRole);
  if (c->count() == 1) {
    // Qt selects the first item of a new list; a combo box starts without one.
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(edit);
  }
  return index;
}

int CComboBox::AddString(LPCTSTR text) {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  int index = c->count();
  if (c->property("kvSorted").toBool()) {
    CString t(text ? text : "");
    for (int i = 0; i < c->count(); ++i) {
      CString other;
      GetLBText(i, other);
      if (t.CompareNoCase(other) < 0) {
        index = i;
        break;
      }
    }
  }
  return InsertString(index, text);
}

int CComboBox::DeleteString(UINT index) {
  QComboBox* c = Combo(this);
  if (!c || (int)index >= c->count()) return CB_ERR;
  QSignalBlocker quiet(c);
  c->removeItem((int)index);
  return c->count();
}

void CComboBox::ResetContent() {
  if (QComboBox* c = Combo(this)) {
    QSignalBlocker quiet(c);
    c->clear();
    if (c->isEditable()) c->setEditText(QString());
  }
}

int CComboBox::GetCount() const {
  QComboBox* c = Combo(this);
  return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
  QComboBox* c = Combo(this);
  return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  QComboBox* c = Combo(this);
  if (!c) return CB_ERR;
  QSignalBlocker quiet(c);
  if (index < 0 || index >= c->count()) {
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(QString());
    return CB_ERR;
  }
  c->setCurrentIndex(index);
  return index;
}

int CComboBox::GetLBText(int index, CString& text) const {
  QComboBox* c = Combo(this);
  text.Empty();
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  QByteArray raw = c->itemData(index, kRawRole).toByteArray();
  text = CString(raw.constData(), (int)raw.size());
  return text.GetLength();
}

int CComboBox::GetLBTextLen(int index) const {
  CString t;
  return GetLBText(index, t);
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
  QComboBox* c = Combo(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  c->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
  return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
  QComboBox* c = Combo(this);
  if (!c || index < 0 || index >= c->count()) return (DWORD_PTR)CB_ERR;
  return (DWORD_PTR)c->itemData(index, kDataRole).toULongLong();
}

int CComboBox::FindString(int startAfter, LPCTSTR text) const {
  int n = GetCount();
  if (n <= 0) return CB_ERR;
  CString want(text ? text : "");
  for (int k = 1; k <= n; ++k) {
    int i = (startAfter + k) % n;
    if (i < 0) i += n;
    CString t;
    GetLBText(i, t);
    if (t.Left(want.GetLength()).CompareNoCase(want) == 0) return i;
  }
  return CB_ERR;
}

int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
  int n = GetCount();
  if (n <= 0) return CB_ERR;
  for (int k = 1; k <= n; ++k) {
    int i = (startAfter + k) % n;
    if (i < 0) i += n;
    CString t;
    GetLBText(i, t);
    if (t.CompareNoCase(text ? text : "") == 0) return i;
  }
  return CB_ERR;
}

int CComboBox::SelectString(int startAfter, LPCTSTR text) {
  int i = FindString(startAfter, text);
  if (i != CB_ERR) SetCurSel(i);
  return i;
}

BOOL CComboBox::GetDroppedState() const {
  auto* c = dynamic_cast<NotifyingCombo*>(GetWidget());
  return c && c->Dropped() ? TRUE : FALSE;
}

void CComboBox::ShowDropDown(BOOL show) {
  if (QComboBox* c = Combo(this)) {
    if (show)
      c->showPopup();
    else
      c->hidePopup();
  }
}
