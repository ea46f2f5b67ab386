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
