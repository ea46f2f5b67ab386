#include "CCyouipicPage.h"

#include "CLineCursor.h"
#include "CMarkerText.h"

BOOL CCyouipicPage::IsPointCode(const CString& code) {
  int len = code.GetLength();
  if (len < 1 || len > 32) return FALSE;
  for (int i = 0; i < len; ++i) {
    char c = code[i];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return FALSE;
  }
  return TRUE;
}

BOOL CCyouipicPage::ParsePoint(const CString& line, CString* name, CString* code) {
  if (!CMarkerText::Has(line, "pointList[idx++]")) return FALSE;
  // The code follows "PointInfo(" and its quote, up to the quote and comma
  // that close it; the name starts past the comma, a blank and its quote.
  // A line without them is a point with neither.
  name->Empty();
  code->Empty();
  int info = line.Find("PointInfo");
  int close = line.Find("\",");
  if (info < 0 || close < info + 11) return TRUE;
  *code = line.Mid(info + 11, close - info - 11);
  int nameStart = close + 4;
  int nameEnd = nameStart > line.GetLength() ? -1 : line.Find("\"", nameStart);
  if (nameEnd >= 0) *name = line.Mid(nameStart, nameEnd - nameStart);
  return TRUE;
}

BOOL CCyouipicPage::ScanPointList(const CString& path, PointList* list) {
  CLineCursor cur;
  if (!cur.Open(path)) return FALSE;
  while (cur.Next()) {
    CString name, code;
    if (!ParsePoint(cur.Line(), &name, &code)) continue;
    list->text.AppendFormat("%d,%s,%s\n", list->count, name.GetString(), code.GetString());
    ++list->count;
    if (IsPointCode(code)) ++list->usable;
  }
  return TRUE;
}

CString CCyouipicPage::FindCode(const CString& path, int number) {
  CString key;
  key.Format("%d", number);
  CLineCursor cur;
  if (!cur.Open(path)) return CString();
  while (cur.Next()) {
    const CString& line = cur.Line();
    int first = line.Find(',');
    if (first < 0 || line.Left(first) != key) continue;
    // The code is the last field: a name holding a comma cannot shift it.
    int second = line.Find(',', first + 1);
    return second < 0 ? CString() : line.Mid(line.ReverseFind(',') + 1);
  }
  return CString();
}
