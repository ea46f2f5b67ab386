#include "AfxCtlColor.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QWidget>

#include "CEdit.h"
#include "CStatic.h"
#include "CWnd.h"

struct KvBrush {
  COLORREF color;
  bool hollow;
};

namespace {
KvBrush g_hollow{0, true};

QColor ToQt(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

bool IsReadOnlyEdit(CWnd* w) {
  if (!dynamic_cast<CEdit*>(w)) return false;
  if (auto* e = qobject_cast<QLineEdit*>(w->GetWidget())) return e->isReadOnly();
  if (auto* e = qobject_cast<QPlainTextEdit*>(w->GetWidget())) return e->isReadOnly();
  return false;
}

// The widget whose background the control's text is drawn on.
QWidget* Surface(QWidget* w) {
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
  return w;
}

void Apply(QWidget* w, const CCtlColorDC& dc, HBRUSH brush) {
  if (!w || !brush) return;
  QWidget* surface = Surface(w);
  QPalette pal = w->palette();
  // A solid brush paints the control's background; the hollow one lets the
  // parent's show, and the text background colour fills behind the text.
  QColor back = brush->hollow ? (dc.HasBkColor() && dc.BkMode() == OPAQUE ? ToQt(dc.BkColor()) : QColor(Qt::transparent))
                              : ToQt(brush->color);
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) pal.setColor(role, back);
  if (dc.HasTextColor())
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) pal.setColor(role, ToQt(dc.TextColor()));
  w->setPalette(pal);
  surface->setPalette(pal);
  surface->setAutoFillBackground(back.alpha() != 0);
  if (surface != w) w->setAutoFillBackground(false);
}
}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) { return new KvBrush{color, false}; }

BOOL DeleteObject(HBRUSH brush) {
  if (!brush || brush == &g_hollow) return FALSE;
  delete brush;
  return TRUE;
}

HBRUSH GetStockObject(int which) { return which == HOLLOW_BRUSH ? &g_hollow : nullptr; }

COLORREF CCtlColorDC::SetTextColor(COLORREF c) {
  COLORREF old = m_text;
  m_text = c;
  m_hasText = true;
  return old;
}

COLORREF CCtlColorDC::SetBkColor(COLORREF c) {
  COLORREF old = m_bk;
  m_bk = c;
  m_hasBk = true;
  return old;
}

int CCtlColorDC::SetBkMode(int mode) {
  int old = m_mode;
  m_mode = mode;
  return old;
}

void AfxApplyCtlColors(CWnd* dialog) {
  if (!dialog || !dialog->m_hWnd) return;
  CCtlColorDC own;
  HBRUSH b = (HBRUSH)dialog->SendMessage(WM_CTLCOLORDLG, (WPARAM)&own, (LPARAM)dialog->m_hWnd);
  if (b) {
    Apply(dialog->GetClientWidget(), own, b);
    // The frame of a top-level dialog shows the same colour around the client.
    if (dialog->GetWidget() != dialog->GetClientWidget()) Apply(dialog->GetWidget(), own, b);
  }
  for (CWnd* child : dialog->GetChildren()) {
    if (!dynamic_cast<CStatic*>(child) && !IsReadOnlyEdit(child)) continue;
    CCtlColorDC dc;
    HBRUSH cb = (HBRUSH)dialog->SendMessage(WM_CTLCOLORSTATIC, (WPARAM)&dc, (LPARAM)child->m_hWnd);
    Apply(child->GetWidget(), dc, cb);
  }
}
