#include "AfxWindowPicture.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "CBitmap.h"
#include "CWnd.h"

BOOL AfxCaptureWindow(const CWnd* wnd, CBitmap& picture) {
  QWidget* w = wnd ? wnd->GetWidget() : nullptr;
  if (!w || w->width() <= 0 || w->height() <= 0) return FALSE;
  // One device pixel per window pixel, 8 bits per colour.
  QPixmap grabbed = w->grab();
  grabbed.setDevicePixelRatio(1.0);
  QImage image = grabbed.toImage().convertToFormat(QImage::Format_RGB888);
  if (image.size() != w->size()) image = image.scaled(w->size());
  picture.SetPixmap(QPixmap::fromImage(image));
  return TRUE;
}
