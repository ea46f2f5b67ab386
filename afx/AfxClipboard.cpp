#include "AfxClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include "CBitmap.h"
#include "CWnd.h"

namespace {
bool g_open = false;
QClipboard* Board() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }
}  // namespace

BOOL OpenClipboard(HWND) {
  if (g_open || !Board()) return FALSE;
  g_open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  if (!g_open) return FALSE;
  g_open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!g_open) return FALSE;
  Board()->clear();
  return TRUE;
}

BOOL SetClipboardBitmap(const CBitmap& bitmap) {
  if (!g_open || bitmap.IsNull()) return FALSE;
  Board()->setImage(bitmap.GetPixmap().toImage());
  return TRUE;
}

BOOL SetClipboardText(LPCTSTR text) {
  if (!g_open || !text) return FALSE;
  Board()->setText(AfxToQt(text));
  return TRUE;
}

BOOL GetClipboardBitmap(CBitmap& bitmap) {
  QClipboard* board = Board();
  if (!board) return FALSE;
  QImage image = board->image();
  if (image.isNull()) return FALSE;
  bitmap.SetPixmap(QPixmap::fromImage(image));
  return TRUE;
}
