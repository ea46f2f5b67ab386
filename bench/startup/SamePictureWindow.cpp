// The floor of the start-up benchmark: a minimal Qt window that shows the very
// pixels of Kumovar's painted window and saves them as the others do (grab into
// a PNG as soon as the loop runs, then close). The pixels come from a raw file
// mapped into memory, so reading them costs next to nothing; what is left is
// what any program pays to put this picture through the same instrument.
// With --fonts the window first sets up the system's fonts as any window with
// text must (fontconfig's configuration and Qt's font database), without
// drawing a glyph.
//
// kv_same_picture_window RAW OUT.png [--fonts]
// RAW: "KVRGB32\n", width and height as two little-endian 32-bit numbers, then
// the rows of 32-bit pixels (0xffRRGGBB), top row first.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kMagic[] = "KVRGB32\n";
constexpr size_t kHeader = sizeof kMagic - 1 + 8;

class PictureWidget : public QWidget {
 public:
  explicit PictureWidget(const QImage& image) : m_image(image) { resize(image.size()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, m_image);
  }

 private:
  QImage m_image;
};

uint32_t Le32(const unsigned char* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kv_same_picture_window RAW OUT.png [--fonts]\n");
    return 2;
  }
  int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st{};
  if (fd < 0 || fstat(fd, &st) != 0 || (size_t)st.st_size < kHeader) {
    std::fprintf(stderr, "kv_same_picture_window: cannot read %s\n", argv[1]);
    return 1;
  }
  void* map = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return 1;
  const auto* bytes = static_cast<const unsigned char*>(map);
  uint32_t w = Le32(bytes + sizeof kMagic - 1), h = Le32(bytes + sizeof kMagic + 3);
  if (std::memcmp(bytes, kMagic, sizeof kMagic - 1) != 0 || w == 0 || h == 0 || w > 16384 || h > 16384 ||
      (size_t)st.st_size != kHeader + (size_t)w * h * 4) {
    std::fprintf(stderr, "kv_same_picture_window: %s is not a raw picture\n", argv[1]);
    return 1;
  }
  QApplication app(argc, argv);
  if (argc > 3 && std::strcmp(argv[3], "--fonts") == 0) QFontDatabase::families();
  PictureWidget window(QImage(bytes + kHeader, (int)w, (int)h, (qsizetype)w * 4, QImage::Format_RGB32));
  window.show();
  QString out = QString::fromLocal8Bit(argv[2]);
  QTimer::singleShot(0, &window, [&] {
    window.grab().save(out, "PNG");
    app.quit();
  });
  return app.exec();
}
