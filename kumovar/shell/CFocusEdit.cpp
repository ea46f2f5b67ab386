#include "CFocusEdit.h"

#include <QApplication>
#include <QWidget>

void CFocusEdit::WatchFocus() {
  QWidget* w = GetWidget();
  if (!w) return;
  // The application reports each move of the focus once both widgets know
  // of it, so a handler may put the focus back at once. A move to another
  // window (a message box, another program) is not the user leaving the
  // field and is not reported.
  QObject::connect(qApp, &QApplication::focusChanged, w, [w](QWidget* old, QWidget* now) {
    CWnd* edit = CWnd::FromWidget(w);
    if (!edit || !now || now->window() != w->window()) return;
    if (old == w && now != w) edit->NotifyParentCommand(EN_KILLFOCUS);
    else if (now == w && old != w) edit->NotifyParentCommand(EN_SETFOCUS);
  });
}
