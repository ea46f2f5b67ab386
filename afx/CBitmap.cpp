#include "CBitmap.h"

#include "AfxImages.h"
#include "Encoding.h"

BOOL CBitmap::LoadBitmap(UINT id) {
  m_pixmap = AfxLoadBitmap(id);
  return m_pixmap.isNull() ? FALSE : TRUE;
}

BOOL CBitmap::LoadFromFile(const char* cp932Path) {
  QPixmap pm;
  if (!cp932Path || !pm.load(QString::fromUtf8(kv::Cp932ToUtf8(cp932Path)))) return FALSE;
  m_pixmap = pm;
  return TRUE;
}

BOOL CBitmap::DeleteObject() {
  BOOL had = m_pixmap.isNull() ? FALSE : TRUE;
  m_pixmap = QPixmap();
  return had;
}

int CBitmap::GetBitmap(BITMAP* bm) const {
  if (!bm || m_pixmap.isNull()) return 0;
  *bm = BITMAP{0, m_pixmap.width(), m_pixmap.height(), ((m_pixmap.width() * 24 + 31) / 32) * 4, 1,
               (WORD)m_pixmap.depth(), nullptr};
  return (int)sizeof(BITMAP);
}
