#include "CImageList.h"

#include <QImage>

#include "CBitmap.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  (void)grow;
  if (cx <= 0 || cy <= 0) return FALSE;
  m_created = true;
  m_cx = cx;
  m_cy = cy;
  m_flags = flags;
  m_images.clear();
  if (initial > 0) m_images.reserve((size_t)initial);
  return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  if (!m_created || !bitmap || bitmap->IsNull()) return -1;
  QImage source = bitmap->GetPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  if (m_flags & ILC_MASK) {
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    for (int y = 0; y < source.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
      for (int x = 0; x < source.width(); ++x)
        if ((line[x] & 0x00FFFFFFu) == (key & 0x00FFFFFFu)) line[x] = 0;
    }
  }
  int first = (int)m_images.size();
  int count = source.width() > m_cx ? source.width() / m_cx : 1;
  for (int i = 0; i < count; ++i) {
    QImage image(m_cx, m_cy, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < m_cy && y < source.height(); ++y)
      for (int x = 0; x < m_cx && i * m_cx + x < source.width(); ++x) image.setPixel(x, y, source.pixel(i * m_cx + x, y));
    m_images.push_back(QPixmap::fromImage(image));
  }
  return first;
}

BOOL CImageList::Remove(int index) {
  if (index == -1) {
    m_images.clear();
    return TRUE;
  }
  if (index < 0 || index >= (int)m_images.size()) return FALSE;
  m_images.erase(m_images.begin() + index);
  return TRUE;
}

BOOL CImageList::DeleteImageList() {
  if (!m_created) return FALSE;
  m_created = false;
  m_images.clear();
  return TRUE;
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const {
  if (!m_created) return FALSE;
  if (cx) *cx = m_cx;
  if (cy) *cy = m_cy;
  return TRUE;
}

QPixmap CImageList::GetPixmap(int index) const {
  if (index < 0 || index >= (int)m_images.size()) return QPixmap();
  return m_images[(size_t)index];
}
