#include "CLinkPath.h"

CString CLinkPath::Target(const CString& line, int start, int* close) {
  *close = start < 0 ? -1 : line.Find("\">", start);
  if (*close < 0) return CString();
  return CutAtAttribute(line.Mid(start, *close - start));
}

CString CLinkPath::CutAtAttribute(const CString& target) {
  for (int i = 0; i < target.GetLength(); ++i) {
    const char c = target[i];
    if (c == '"' || c == '\'' || c == ' ' || c == '\t') return target.Left(i);
  }
  return target;
}

BOOL CLinkPath::IsRequestPath(const CString& path) {
  if (path.Left(1) != "/") return FALSE;
  for (int i = 0; i < path.GetLength(); ++i) {
    const unsigned char c = (unsigned char)path[i];
    if (c <= 0x20 || c == 0x7F) return FALSE;
  }
  return TRUE;
}
