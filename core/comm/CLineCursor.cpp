#include "CLineCursor.h"

#include "CMarkerText.h"

BOOL CLineCursor::Open(const char* path) {
  m_strLine.Empty();
  m_bEnd = FALSE;
  if (m_file.IsOpen()) m_file.Abort();
  return m_file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeText);
}

void CLineCursor::Close() {
  if (m_file.IsOpen()) m_file.Abort();
}

BOOL CLineCursor::Next() {
  if (m_bEnd || !m_file.IsOpen() || !m_file.ReadString(m_strLine)) {
    m_strLine.Empty();
    m_bEnd = TRUE;
    return FALSE;
  }
  return TRUE;
}

BOOL CLineCursor::NextWith(const char* marker) {
  while (Next())
    if (CMarkerText::Has(m_strLine, marker)) return TRUE;
  return FALSE;
}
