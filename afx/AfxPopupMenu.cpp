#include "AfxPopupMenu.h"

#include <QCursor>
#include <QMenu>
#include <memory>

#include "AfxModal.h"
#include "CMenu.h"
#include "CWnd.h"
#include "WinMsg.h"

namespace {

// The command whose shown action is `chosen`, searching sub-menus; 0 for none.
UINT CommandOfAction(const CMenu* menu, const QAction* chosen) {
  if (!menu || !chosen) return 0;
  for (int pos = 0; pos < menu->GetMenuItemCount(); ++pos) {
    if (const CMenu* sub = menu->GetSubMenu(pos)) {
      if (UINT id = CommandOfAction(sub, chosen)) return id;
      continue;
    }
    UINT id = menu->GetMenuItemID(pos);
    if (id != 0 && id != (UINT)-1 && menu->FindAction(id) == chosen) return id;
  }
  return 0;
}

bool IsEnabledCommand(const CMenu* menu, UINT id) {
  if (id == 0) return false;
  UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
  return state != (UINT)-1 && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP));
}

}  // namespace

BOOL AfxTrackPopupMenu(CMenu* menu, UINT flags, int x, int y, CWnd* owner) {
  if (!menu) return FALSE;
  kv::afx::PopupMenuRequest detail{menu, x, y, flags};
  kv::afx::ModalRequest request;
  request.kind = kv::afx::ModalKind::PopupMenu;
  request.owner = owner;
  request.detail = &detail;
  request.result = 0;
  INT_PTR chosen = kv::afx::RunModal(request, [&]() -> INT_PTR {
    // The menu's own actions deliver to no window here: the choice is
    // delivered below, once, whichever way it was made.
    QWidget* parent = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    std::unique_ptr<QMenu> popup(menu->CreatePopupWidget(parent, nullptr));
    QAction* action = popup->exec(QPoint(x, y));
    return (INT_PTR)CommandOfAction(menu, action);
  });
  UINT id = (UINT)chosen;
  if (!IsEnabledCommand(menu, id)) return 0;
  if (flags & TPM_RETURNCMD) return (BOOL)id;
  if (owner && owner->m_hWnd) ::PostMessage(owner->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  QPoint p = QCursor::pos();
  point->x = p.x();
  point->y = p.y();
  return TRUE;
}
