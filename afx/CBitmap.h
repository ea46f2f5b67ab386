// A bitmap: a resource bitmap or a picture file, held as a Qt pixmap.
#pragma once
#include <QPixmap>

#include "AfxMsg.h"

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

class CBitmap {
 public:
  CBitmap() = default;
  BOOL LoadBitmap(UINT id);
  // A picture file of the program folder (BMP, or any format Qt reads).
  BOOL LoadFromFile(const char* cp932Path);
  BOOL DeleteObject();
  int GetBitmap(BITMAP* bm) const;
  BOOL IsNull() const { return m_pixmap.isNull(); }
  const QPixmap& GetPixmap() const { return m_pixmap; }
  void SetPixmap(const QPixmap& pm) { m_pixmap = pm; }

 private:
  QPixmap m_pixmap;
};
