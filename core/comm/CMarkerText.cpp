#include "CMarkerText.h"

#include <cstring>

BOOL CMarkerText::Has(const CString& line, const char* marker) { return line.Find(marker) >= 0; }

int CMarkerText::Start(const CString& line, const char* marker) { return line.Find(marker); }

int CMarkerText::End(const CString& line, const char* marker) {
  int pos = line.Find(marker);
  return pos < 0 ? -1 : pos + (int)strlen(marker);
}

CString CMarkerText::Between(const CString& line, const char* a, const char* b) {
  int start = End(line, a);
  if (start < 0) return CString();
  return UpTo(line, start, b);
}

CString CMarkerText::UpTo(const CString& line, int start, const char* b) {
  int stop = line.Find(b);
  if (start < 0 || stop < start) return CString();
  return line.Mid(start, stop - start);
}

CString CMarkerText::DropLast(const CString& text) { return text.Left(text.GetLength() - 1); }
