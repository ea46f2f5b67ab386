// The picture of a picture page (satellite, AMeDAS, typhoon, weather map):
// a BMP file of the program folder shown at its natural size on a picture
// control. Each newly set bitmap releases the one shown before. The pages
// read the file again at every repaint, so that a picture replaced by the
// scheduler shows without a refresh; bytes equal to those shown keep the
// shown bitmap, so a repaint never sets a picture that asks for another
// repaint.
#pragma once
#include <string>

#include "CBitmap.h"
#include "CString.h"

class CStatic;

class CPictureTabBitmap {
 public:
  // FALSE when no file of that name exists: the picture keeps what it
  // showed. Otherwise the file's picture is set on `picture` and TRUE; a
  // file that cannot be read or holds no picture shows none.
  BOOL Show(CStatic& picture, const CString& path);
  // The bitmap shown (null before the first picture).
  const CBitmap& Shown() const { return m_Bitmap; }

 private:
  CBitmap m_Bitmap;
  std::string m_strBytes;
  bool m_bSet = false;
};
