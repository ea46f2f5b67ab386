// Menus built from the menu resources (or item by item), with command ids.
// The menu is the model; a window's menu bar shows it and follows every
// change. Choosing an item sends WM_COMMAND (id, code 0) to the owner window
// once the menu has closed, as a menu loop does. Checked items do not toggle
// by themselves: the command handler sets the state.
#pragma once
#include <QPixmap>
#include <QPointer>
#include <memory>
#include <vector>

#include "AfxMsg.h"
#include "CString.h"

class CBitmap;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;

class CMenu {
 public:
  CMenu();
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT id);
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  // MF_STRING / MF_SEPARATOR / MF_POPUP (idOrPopup is then a CMenu* that
  // this menu takes over), with MF_CHECKED, MF_GRAYED.
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);

  // MF_BYCOMMAND (searching sub-menus) or MF_BYPOSITION; the previous state,
  // or (UINT)-1 when there is no such item.
  UINT CheckMenuItem(UINT item, UINT check);
  UINT EnableMenuItem(UINT item, UINT enable);
  BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR newId = 0, LPCTSTR text = nullptr);
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  // Pictures drawn in place of the check mark (nullptr: none).
  BOOL SetMenuItemBitmaps(UINT item, UINT flags, const CBitmap* unchecked, const CBitmap* checked);
  int GetMenuItemCount() const { return (int)m_items.size(); }
  UINT GetMenuItemID(int pos) const;
  CMenu* GetSubMenu(int pos) const;

  // ---- the Qt side ----------------------------------------------------------
  QMenuBar* CreateMenuBar(QWidget* parent, HWND owner);
  QMenu* CreatePopupWidget(QWidget* parent, HWND owner);
  void DetachFromWindow();
  // The shown action of command `id` (tests trigger it as a user would).
  QAction* FindAction(UINT id) const;
  // The check-mark pictures of item `id` in force (for tests).
  bool HasCheckBitmaps(UINT id) const;

 private:
  struct Item {
    UINT flags = 0;
    UINT id = 0;
    CString text;
    std::unique_ptr<CMenu> sub;
    QPixmap checkedBmp, uncheckedBmp;
    bool hasBitmaps = false;
    QPointer<QAction> action;
  };
  Item* Find(UINT item, UINT flags);
  const Item* Find(UINT item, UINT flags) const;
  void Sync(Item& it);
  void Fill(QWidget* menuOrBar, HWND owner);
  static QMenu* BuildPopup(CMenu* m, QWidget* parent, HWND owner, const CString& title);
  std::vector<Item> m_items;
  bool m_created = false;
  QPointer<QMenuBar> m_bar;
};
