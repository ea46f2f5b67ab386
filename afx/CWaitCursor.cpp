#include "CWaitCursor.h"

#include <QApplication>
#include <QCursor>

#include "CWinApp.h"

CWaitCursor::CWaitCursor() { AfxDoWaitCursor(1); }

CWaitCursor::~CWaitCursor() { AfxDoWaitCursor(-1); }

void CWaitCursor::Restore() {
  if (qApp && QApplication::overrideCursor() == nullptr) {
    AfxDoWaitCursor(-1);
    AfxDoWaitCursor(1);
  }
}

bool AfxIsWaitCursorShown() {
  return qApp && QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}
