#include "CPictureTabBitmap.h"

#include <QPixmap>

#include "AfxImages.h"
#include "CStatic.h"
#include "FileSys.h"

BOOL CPictureTabBitmap::Show(CStatic& picture, const CString& path) {
  if (!kv::FileExists(path)) return FALSE;
  std::string bytes;
  if (!kv::ReadWholeFile(path, &bytes)) bytes.clear();
  if (m_bSet && bytes == m_strBytes) return TRUE;
  CBitmap next;
  QPixmap pm = AfxPixmapFromBmp(bytes.data(), bytes.size());
  if (!pm.isNull()) next.SetPixmap(pm);
  picture.SetPixmap(next.GetPixmap());
  // The bitmap shown before goes with the assignment.
  m_Bitmap.DeleteObject();
  m_Bitmap.SetPixmap(next.GetPixmap());
  m_strBytes.swap(bytes);
  m_bSet = true;
  return TRUE;
}
