// BMP bytes to a pixmap: the same pixels as Qt's own reader, for the form
// decoded directly (uncompressed 24-bit, bottom-up: every row padding, a gap
// before the pixels) and for the forms left to Qt (top-down, 8-bit, a file
// cut short), or refused by both.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include <string>

#include "AfxImages.h"

namespace {

void Put16(std::string& b, size_t at, unsigned v) {
  b[at] = (char)(v & 0xFF);
  b[at + 1] = (char)((v >> 8) & 0xFF);
}
void Put32(std::string& b, size_t at, unsigned v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

struct Form {
  int width, height;  // a negative height: top-down rows
  int bits;           // 24, or 8 with a grey palette
  unsigned gap;       // bytes between the header (and palette) and the pixels
  size_t cut;         // bytes cut off the end
};

std::string Bmp(const Form& f) {
  int h = f.height < 0 ? -f.height : f.height;
  size_t row = ((size_t)f.width * (size_t)f.bits / 8 + 3) & ~(size_t)3;
  unsigned palette = f.bits == 8 ? 256 * 4 : 0;
  unsigned offset = 54 + palette + f.gap;
  std::string b(offset + row * (size_t)h, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, (unsigned)b.size());
  Put32(b, 10, offset);
  Put32(b, 14, 40);
  Put32(b, 18, (unsigned)f.width);
  Put32(b, 22, (unsigned)f.height);
  Put16(b, 26, 1);
  Put16(b, 28, (unsigned)f.bits);
  for (unsigned i = 0; i < palette / 4; ++i)
    for (int c = 0; c < 3; ++c) b[54 + i * 4 + (unsigned)c] = (char)i;
  for (int y = 0; y < h; ++y)
    for (size_t x = 0; x < row; ++x) b[offset + (size_t)y * row + x] = (char)((x * 31 + (size_t)y * 17 + 5) % 251);
  b.resize(b.size() - f.cut);
  return b;
}

TEST(PixmapFromBmp, GivesThePixelsOfQtsReader) {
  const Form forms[] = {
      {1, 1, 24, 0, 0},   {3, 2, 24, 0, 0},  {4, 3, 24, 0, 0},   {5, 7, 24, 0, 0},  {640, 480, 24, 0, 0},
      {6, 4, 24, 10, 0},  {5, -3, 24, 0, 0}, {9, 5, 8, 0, 0},    {5, 7, 24, 0, 1},  {5, 7, 24, 0, 60},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(std::to_string(f.width) + "x" + std::to_string(f.height) + " " + std::to_string(f.bits) +
                 " bits, gap " + std::to_string(f.gap) + ", cut " + std::to_string(f.cut));
    std::string bytes = Bmp(f);
    QPixmap qt;
    qt.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), (uint)bytes.size(), "BMP");
    QPixmap ours = AfxPixmapFromBmp(bytes.data(), bytes.size());
    ASSERT_EQ(qt.isNull(), ours.isNull());
    if (qt.isNull()) continue;
    EXPECT_EQ(qt.size(), ours.size());
    // Qt leaves the rows a cut file lacks as they were in memory; only whole
    // files have pixels to compare.
    if (f.cut == 0) {
      EXPECT_TRUE(qt.toImage() == ours.toImage());
    }
  }
}

TEST(PixmapFromBmp, NoPictureGivesNone) {
  const std::string page = "<html><body>503 Service Unavailable</body></html>";
  EXPECT_TRUE(AfxPixmapFromBmp(page.data(), page.size()).isNull());
  EXPECT_TRUE(AfxPixmapFromBmp("", 0).isNull());
}

}  // namespace
