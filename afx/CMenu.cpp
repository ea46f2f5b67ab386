#include "CMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

#include "AfxRes.h"
#include "CBitmap.h"
#include "CWnd.h"
#include "WinMsg.h"

CMenu::CMenu() = default;

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreateMenu() {
  DestroyMenu();
  m_created = true;
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::DestroyMenu() {
  BOOL had = m_created ? TRUE : FALSE;
  DetachFromWindow();
  m_items.clear();
  m_created = false;
  return had;
}

BOOL CMenu::LoadMenu(UINT id) {
  const kv::afx::MenuTemplate* t = kv::afx::FindMenuTemplate((int)id);
  if (!t) return FALSE;
  CreateMenu();
  // Pre-order items: a stack of the menus open at each depth.
  std::vector<CMenu*> stack{this};
  for (int i = 0; i < t->itemCount; ++i) {
    const kv::afx::MenuItemTemplate& mt = t->items[i];
    if (mt.depth + 1 > (int)stack.size()) return FALSE;  // malformed table
    stack.resize((size_t)mt.depth + 1);
    CMenu* into = stack.back();
    if (mt.flags & MF_POPUP) {
      auto* sub = new CMenu;
      sub->CreatePopupMenu();
      into->AppendMenu(mt.flags, (UINT_PTR)sub, mt.text);
      stack.push_back(sub);
    } else {
      into->AppendMenu(mt.flags, (UINT_PTR)mt.id, mt.text);
    }
  }
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
  m_created = true;
  Item it;
  it.flags = flags & ~(UINT)MF_BYPOSITION;
  it.text = text ? text : "";
  if (flags & MF_POPUP)
    it.sub.reset(reinterpret_cast<CMenu*>(idOrPopup));
  else
    it.id = (UINT)idOrPopup;
  m_items.push_back(std::move(it));
  return TRUE;
}

CMenu::Item* CMenu::Find(UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) return item < m_items.size() ? &m_items[item] : nullptr;
  for (Item& it : m_items) {
    if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id == item) return &it;
    if (it.sub)
      if (Item* found = it.sub->Find(item, flags)) return found;
  }
  return nullptr;
}

const CMenu::Item* CMenu::Find(UINT item, UINT flags) const { return const_cast<CMenu*>(this)->Find(item, flags); }

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  Item* it = Find(item, check);
  if (!it) return (UINT)-1;
  UINT previous = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~(UINT)MF_CHECKED) | (check & MF_CHECKED);
  Sync(*it);
  return previous;
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  Item* it = Find(item, enable);
  if (!it) return (UINT)-1;
  UINT previous = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  Sync(*it);
  return previous;
}

BOOL CMenu::ModifyMenu(UINT item, UINT flags, UINT_PTR newId, LPCTSTR text) {
  Item* it = Find(item, flags);
  if (!it) return FALSE;
  UINT keep = it->flags & MF_POPUP;
  it->flags = keep | (flags & ~(UINT)(MF_BYPOSITION | MF_POPUP));
  if (!keep) it->id = (UINT)newId;
  if (!(flags & MF_SEPARATOR)) it->text = text ? text : "";
  Sync(*it);
  return TRUE;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  const Item* it = Find(item, flags);
  if (!it) return (UINT)-1;
  if (it->sub) return ((UINT)it->sub->GetMenuItemCount() << 8) | (it->flags & 0xFF);
  return it->flags;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  const Item* it = Find(item, flags);
  text = it ? it->text : CString();
  return text.GetLength();
}

BOOL CMenu::SetMenuItemBitmaps(UINT item, UINT flags, const CBitmap* unchecked, const CBitmap* checked) {
  Item* it = Find(item, flags);
  if (!it) return FALSE;
  it->uncheckedBmp = unchecked ? unchecked->GetPixmap() : QPixmap();
  it->checkedBmp = checked ? checked->GetPixmap() : QPixmap();
  it->hasBitmaps = unchecked || checked;
  Sync(*it);
  return TRUE;
}

UINT CMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= (int)m_items.size()) return (UINT)-1;
  const Item& it = m_items[(size_t)pos];
  if (it.sub) return (UINT)-1;
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

CMenu* CMenu::GetSubMenu(int pos) const {
  if (pos < 0 || pos >= (int)m_items.size()) return nullptr;
  return m_items[(size_t)pos].sub.get();
}

bool CMenu::HasCheckBitmaps(UINT id) const {
  const Item* it = Find(id, MF_BYCOMMAND);
  return it && it->hasBitmaps;
}

QAction* CMenu::FindAction(UINT id) const {
  const Item* it = Find(id, MF_BYCOMMAND);
  return it ? it->action.data() : nullptr;
}

void CMenu::Sync(Item& it) {
  QAction* a = it.action;
  if (!a) return;
  if (!(it.flags & MF_SEPARATOR)) a->setText(AfxToQt(it.text));
  a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
  bool checked = (it.flags & MF_CHECKED) != 0;
  if (it.hasBitmaps) {
    a->setCheckable(false);
    const QPixmap& pm = checked ? it.checkedBmp : it.uncheckedBmp;
    a->setIcon(pm.isNull() ? QIcon() : QIcon(pm));
    a->setIconVisibleInMenu(true);
  } else {
    a->setCheckable(checked);
    a->setChecked(checked);
  }
}

QMenu* CMenu::BuildPopup(CMenu* m, QWidget* parent, HWND owner, const CString& title) {
  auto* popup = new QMenu(AfxToQt(title), parent);
  m->Fill(popup, owner);
  return popup;
}

void CMenu::Fill(QWidget* target, HWND owner) {
  auto* bar = qobject_cast<QMenuBar*>(target);
  auto* menu = qobject_cast<QMenu*>(target);
  for (Item& it : m_items) {
    QAction* a = nullptr;
    if (it.flags & MF_SEPARATOR) {
      a = bar ? bar->addSeparator() : menu->addSeparator();
    } else if (it.sub) {
      QMenu* popup = BuildPopup(it.sub.get(), target, owner, it.text);
      a = bar ? bar->addMenu(popup) : menu->addMenu(popup);
    } else {
      a = new QAction(target);
      UINT id = it.id;
      CMenu* self = this;
      QObject::connect(a, &QAction::triggered, a, [self, id, owner] {
        // The state belongs to the command handler: undo Qt's own toggling.
        if (Item* i = self->Find(id, MF_BYCOMMAND)) self->Sync(*i);
        // Delivered after the menu has closed, as a menu loop does.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [owner, id] { ::SendMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0); },
            Qt::QueuedConnection);
      });
      if (bar)
        bar->addAction(a);
      else
        menu->addAction(a);
    }
    it.action = a;
    Sync(it);
  }
}

QMenuBar* CMenu::CreateMenuBar(QWidget* parent, HWND owner) {
  auto* bar = new QMenuBar(parent);
  bar->setNativeMenuBar(false);
  Fill(bar, owner);
  m_bar = bar;
  return bar;
}

QMenu* CMenu::CreatePopupWidget(QWidget* parent, HWND owner) { return BuildPopup(this, parent, owner, CString()); }

void CMenu::DetachFromWindow() {
  for (Item& it : m_items) {
    it.action = nullptr;
    if (it.sub) it.sub->DetachFromWindow();
  }
  m_bar = nullptr;
}
