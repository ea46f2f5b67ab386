#include "PictureTool.h"

#include <QImage>

namespace pictest {

Pixels Pattern(int width, int height, int seed) {
  Pixels p;
  p.width = width;
  p.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.px.push_back({(unsigned char)(x * 36 + seed), (unsigned char)(y * 50 + 3 * seed),
                      (unsigned char)((x * 7 + y * 31 + seed * 11) % 256), 255});
  return p;
}

bool Convert(const TempDir& dir, const Pixels& pixels, bool alpha, const std::vector<std::string>& options,
             const std::string& out) {
  std::string raw;
  for (const Rgba& c : pixels.px) {
    raw += (char)c.r;
    raw += (char)c.g;
    raw += (char)c.b;
    if (alpha) raw += (char)c.a;
  }
  static int n = 0;
  std::string rawPath = dir / ("raw" + std::to_string(++n));
  WriteFile(rawPath, raw);
  std::vector<std::string> argv = {"convert", "-size",
                                   std::to_string(pixels.width) + "x" + std::to_string(pixels.height),
                                   "-depth", "8", std::string(alpha ? "rgba:" : "rgb:") + rawPath};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(out);
  return Run(argv);
}

bool WritePngWithQt(int width, int height, const std::string& path) {
  QImage img(width, height, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img.save(QString::fromStdString(path), "PNG");
}

Pixels ReadBmpWithQt(const std::string& path) {
  Pixels p;
  QImage img;
  if (!img.load(QString::fromStdString(path), "BMP")) return p;
  p.width = img.width();
  p.height = img.height();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      QRgb c = img.pixel(x, y);
      p.px.push_back({(unsigned char)qRed(c), (unsigned char)qGreen(c), (unsigned char)qBlue(c),
                      (unsigned char)qAlpha(c)});
    }
  return p;
}

}  // namespace pictest
