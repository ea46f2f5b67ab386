// Icons and bitmaps of the compiled resources. An HICON names an icon loaded
// once and kept for the life of the process, as resource icons are.
#pragma once
#include <QIcon>
#include <QPixmap>

#include "AfxMsg.h"

// The icon resource `id`, or nullptr when there is none.
HICON AfxLoadIcon(UINT id);
QIcon AfxIconOf(HICON icon);
// The bitmap resource `id`; a null pixmap when there is none.
QPixmap AfxLoadBitmap(UINT id);
// A BMP file's bytes as a pixmap (null when they hold no picture), the same
// pixels as Qt's own reader gives. The uncompressed 24-bit bottom-up form,
// which the picture pages keep and show, is decoded directly: Qt's reader
// takes some forty instructions a pixel, several milliseconds for one of
// the pages' pictures at start-up. Every other form goes to Qt's reader.
QPixmap AfxPixmapFromBmp(const void* data, size_t size);
