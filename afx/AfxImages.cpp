#include "AfxImages.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <cstring>

#include <map>
#include <memory>

#include "AfxRes.h"

namespace {
std::map<UINT, std::unique_ptr<QIcon>>& Icons() {
  static std::map<UINT, std::unique_ptr<QIcon>> icons;
  return icons;
}

// PNG and BMP data decoded by Qt's built-in readers: told the format only,
// Qt would still load every image format plug-in to ask it about the data
// (the same reader decodes it in the end). Anything else, or data without
// the signature of its format, goes to Qt's search.
QPixmap PixmapFromData(const unsigned char* data, size_t size, const char* format) {
  QPixmap pm;
  if (!data || size == 0 || size > 0x7FFFFFFFu) return pm;
  static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const char* builtIn = nullptr;
  if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0 && (!format || !std::strcmp(format, "PNG")))
    builtIn = "png";
  else if (size >= 2 && data[0] == 'B' && data[1] == 'M' && (!format || !std::strcmp(format, "BMP")))
    builtIn = "bmp";
  if (!builtIn) {
    pm.loadFromData(data, (uint)size, format);
    return pm;
  }
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), (qsizetype)size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, builtIn);
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (!image.isNull()) pm = QPixmap::fromImage(image);
  return pm;
}
}  // namespace

HICON AfxLoadIcon(UINT id) {
  auto& icons = Icons();
  auto it = icons.find(id);
  if (it != icons.end()) return reinterpret_cast<HICON>(it->second.get());
  const kv::afx::BinaryTemplate* b = kv::afx::FindBinary((int)id, kv::afx::BinaryTemplate::kIcon);
  if (!b) return nullptr;
  QPixmap pm = PixmapFromData(b->data, b->size, nullptr);
  if (pm.isNull()) return nullptr;
  auto icon = std::make_unique<QIcon>(pm);
  HICON h = reinterpret_cast<HICON>(icon.get());
  icons[id] = std::move(icon);
  return h;
}

QIcon AfxIconOf(HICON icon) { return icon ? *reinterpret_cast<QIcon*>(icon) : QIcon(); }

QPixmap AfxLoadBitmap(UINT id) {
  const kv::afx::BinaryTemplate* b = kv::afx::FindBinary((int)id, kv::afx::BinaryTemplate::kBitmap);
  return b ? PixmapFromData(b->data, b->size, "BMP") : QPixmap();
}

namespace {

unsigned Le16(const unsigned char* p) { return (unsigned)p[0] | (unsigned)p[1] << 8; }
unsigned Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }

// Uncompressed 24-bit bottom-up rows into RGB32, as Qt's BMP reader makes
// them; false for any other form, which Qt's reader then takes.
bool DecodeBgr24(const unsigned char* b, size_t size, QImage* out) {
  if (size < 54 || b[0] != 'B' || b[1] != 'M') return false;
  unsigned offset = Le32(b + 10), header = Le32(b + 14);
  long w = (long)(int)Le32(b + 18), h = (long)(int)Le32(b + 22);
  if (header != 40 || Le16(b + 26) != 1 || Le16(b + 28) != 24 || Le32(b + 30) != 0) return false;
  if (w <= 0 || h <= 0 || w > 32767 || h > 32767) return false;
  size_t row = ((size_t)w * 3 + 3) & ~(size_t)3;
  if (offset < 54 || offset > size || (size - offset) / row < (size_t)h) return false;
  QImage img((int)w, (int)h, QImage::Format_RGB32);
  if (img.isNull()) return false;
  for (long y = 0; y < h; ++y) {
    const unsigned char* src = b + offset + (size_t)(h - 1 - y) * row;
    QRgb* dst = reinterpret_cast<QRgb*>(img.scanLine((int)y));
    for (long x = 0; x < w; ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
  }
  *out = std::move(img);
  return true;
}

}  // namespace

QPixmap AfxPixmapFromBmp(const void* data, size_t size) {
  QImage img;
  if (DecodeBgr24(static_cast<const unsigned char*>(data), size, &img)) return QPixmap::fromImage(img);
  return PixmapFromData(static_cast<const unsigned char*>(data), size, "BMP");
}
