// An image list: equal-sized images, each added from a bitmap (a strip of
// several when the bitmap is wider than one image), with one colour of the
// bitmap standing for transparent when the list is made with ILC_MASK.
#pragma once
#include <QPixmap>
#include <vector>

#include "AfxCommCtrl.h"

class CBitmap;

class CImageList {
 public:
  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // The list's image size and kind; `initial` and `grow` only reserve.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Adds the bitmap cut into images of the list's width (a narrower or
  // shorter bitmap is one image, padded with transparent pixels). With
  // ILC_MASK every pixel of the colour `mask` becomes transparent. The index
  // of the first added image, or -1 (no list, or an empty bitmap).
  int Add(CBitmap* bitmap, COLORREF mask);
  BOOL Remove(int index);
  BOOL DeleteImageList();
  int GetImageCount() const { return (int)m_images.size(); }
  BOOL GetIconSize(int* cx, int* cy) const;
  bool IsCreated() const { return m_created; }

  // The image `index`, a null pixmap for an index outside the list.
  QPixmap GetPixmap(int index) const;

 private:
  bool m_created = false;
  int m_cx = 0;
  int m_cy = 0;
  UINT m_flags = 0;
  std::vector<QPixmap> m_images;
};
