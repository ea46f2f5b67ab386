// Context menus (TrackPopupMenu) of CMenu.
#include <QMenu>
#include <QPointer>

#include "AfxModal.h"
#include "AfxStyles.h"
#include "CMenu.h"
#include "CWnd.h"
#include "WinMsg.h"

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
  if (!owner || m_items.empty()) return FALSE;
  kv::afx::PopupMenuChoice choice;
  choice.menu = this;
  choice.x = x;
  choice.y = y;
  choice.flags = flags;
  kv::afx::ModalRequest request;
  request.kind = kv::afx::ModalKind::PopupMenu;
  request.owner = owner;
  request.detail = &choice;
  INT_PTR chosen = kv::afx::RunModal(request, [this, x, y] () -> INT_PTR {
    // The menu's own actions would post their command; this loop only
    // learns which one was chosen and the gate below delivers it.
    QMenu menu;
    for (const Item& it : m_items) {
      if (it.flags & MF_SEPARATOR) {
        menu.addSeparator();
        continue;
      }
      QAction* a = menu.addAction(AfxToQt(it.text));
      a->setData(it.id);
      a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
      a->setCheckable((it.flags & MF_CHECKED) != 0);
      a->setChecked((it.flags & MF_CHECKED) != 0);
    }
    QAction* picked = menu.exec(QPoint(x, y));
    return picked ? (INT_PTR)picked->data().toUInt() : 0;
  });
  // Only an enabled command item of this menu can be the answer.
  const Item* item = chosen ? Find((UINT)chosen, MF_BYCOMMAND) : nullptr;
  if (!item || (item->flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP))) chosen = 0;
  if (flags & TPM_RETURNCMD) return (BOOL)chosen;
  if (chosen && owner->m_hWnd) ::PostMessage(owner->m_hWnd, WM_COMMAND, MAKEWPARAM((UINT)chosen, 0), 0);
  return TRUE;
}
