#include "CStatic.h"

#include <QLabel>
#include <QPixmap>

#include "AfxImages.h"
#include "AfxRes.h"

QWidget* CStatic::CreateWidget(const kv::afx::DlgItemTemplate& item, QWidget* parent) {
  auto* label = new QLabel(parent);
  DWORD type = item.style & SS_TYPEMASK;
  Qt::Alignment h = Qt::AlignLeft;
  if (type == SS_CENTER) h = Qt::AlignHCenter;
  if (type == SS_RIGHT) h = Qt::AlignRight;
  bool centreV = (item.style & SS_CENTERIMAGE) != 0;
  label->setAlignment(h | (centreV ? Qt::AlignVCenter : Qt::AlignTop));
  label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
  label->setTextFormat(Qt::PlainText);
  if (item.style & SS_SUNKEN || item.exStyle & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE)) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  } else if (type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
  } else if (type == SS_ETCHEDFRAME || type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT) {
    label->setFrameStyle(QFrame::Box | QFrame::Sunken);
  }
  if (type == SS_ICON && item.text && item.text[0] == '#') {
    HICON icon = AfxLoadIcon((UINT)atoi(item.text + 1));
    if (icon) label->setPixmap(AfxIconOf(icon).pixmap(32, 32));
  } else if (type == SS_BITMAP && item.text && item.text[0] == '#') {
    QPixmap pm = AfxLoadBitmap((UINT)atoi(item.text + 1));
    if (!pm.isNull()) label->setPixmap(pm);
  }
  if (type == SS_BITMAP || type == SS_ICON) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

HICON CStatic::SetIcon(HICON icon) {
  if (auto* label = qobject_cast<QLabel*>(GetWidget())) label->setPixmap(AfxIconOf(icon).pixmap(32, 32));
  return nullptr;
}

void CStatic::SetPixmap(const QPixmap& pixmap) {
  auto* label = qobject_cast<QLabel*>(GetWidget());
  if (!label) return;
  label->setPixmap(pixmap);
  if (!pixmap.isNull() && (GetStyle() & SS_REALSIZEIMAGE) == 0 && (GetStyle() & SS_TYPEMASK) == SS_BITMAP)
    label->resize(pixmap.size());  // a picture control takes the picture's size
}
