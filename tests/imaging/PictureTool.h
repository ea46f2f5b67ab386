// Helpers of the picture tests: pictures made with ImageMagick from raw pixels
// the test chose, and the BMP files read back with Qt's own BMP reader (a
// reader that is not ours).
#pragma once
#include <string>
#include <vector>

#include "TestFiles.h"

namespace pictest {

struct Rgba {
  unsigned char r, g, b, a;
};

// Pixels of a width x height picture, row by row from the top.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Rgba> px;
  const Rgba& at(int x, int y) const { return px[(size_t)y * width + x]; }
};

// A test pattern in which every pixel differs from its neighbours, so a
// mirrored, shifted or mis-padded row shows.
Pixels Pattern(int width, int height, int seed = 0);

// Writes the pixels as raw "rgb" (alpha false) or "rgba" bytes and has
// ImageMagick's convert make `out` from them with the extra options.
bool Convert(const TempDir& dir, const Pixels& pixels, bool alpha, const std::vector<std::string>& options,
             const std::string& out);

// A white PNG of the given size written by Qt (ImageMagick's policy here
// refuses pictures wider than 16000 pixels).
bool WritePngWithQt(int width, int height, const std::string& path);

// Reads a BMP file with Qt. Empty pixels when Qt cannot read it.
Pixels ReadBmpWithQt(const std::string& path);

}  // namespace pictest
