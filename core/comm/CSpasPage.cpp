#include "CSpasPage.h"

#include "CLineCursor.h"
#include "CMarkerText.h"

BOOL CSpasPage::Scan(const CString& path, Index* index) {
  CLineCursor cursor;
  if (!cursor.Open(path)) return FALSE;
  while (cursor.Next()) {
    const CString& line = cursor.Line();
    for (int k = 0; k < kMaps; ++k) {
      CString picture, date;
      picture.Format("ANIMA[%d].src = ", k);
      date.Format("WCDate[%d] = ", k);
      int end = CMarkerText::End(line, picture);
      if (end >= 0) {
        index->names.push_back(Value(line, end));
        break;
      }
      end = CMarkerText::End(line, date);
      if (end >= 0) {
        index->dates[k] = Value(line, end);
        break;
      }
    }
  }
  return TRUE;
}

CString CSpasPage::Value(const CString& line, int markerEnd) {
  const int semicolon = line.Find(';', markerEnd);
  const int start = markerEnd + 1;
  if (semicolon < 0 || semicolon - 1 <= start) return CString();
  return line.Mid(start, semicolon - 1 - start);
}
