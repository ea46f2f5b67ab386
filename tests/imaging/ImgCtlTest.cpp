// The picture layer against real pictures: made by ImageMagick from pixels the
// test chose, loaded and written as BMP by us, and read back by Qt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Encoding.h"
#include "ImgCtl.h"
#include "PictureTool.h"

using namespace pictest;

namespace {

pictest::Rgba OverWhite(pictest::Rgba c) {
  auto mix = [&](unsigned v) { return (unsigned char)((v * c.a + 255u * (255u - c.a) + 127u) / 255u); };
  return {mix(c.r), mix(c.g), mix(c.b), 255};
}

// Loads `picture`, writes it as BMP, reads that with Qt and compares every
// pixel with `expected` within `tolerance`.
void ExpectConvertsTo(const std::string& picture, const Pixels& expected, int tolerance, const TempDir& dir) {
  HIMGCTL h = ImgCtlLoadFile(picture.c_str());
  ASSERT_NE(h, nullptr) << picture;
  std::string bmp = dir / "out.bmp";
  EXPECT_TRUE(ImgCtlSaveBmp(bmp.c_str(), h));
  ImgCtlFree(h);

  Pixels got = ReadBmpWithQt(bmp);
  ASSERT_EQ(got.width, expected.width);
  ASSERT_EQ(got.height, expected.height);
  int worst = 0, wx = 0, wy = 0;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      const Rgba& g = got.at(x, y);
      const Rgba& e = expected.at(x, y);
      int d = std::max({std::abs(g.r - e.r), std::abs(g.g - e.g), std::abs(g.b - e.b)});
      if (d > worst) worst = d, wx = x, wy = y;
    }
  EXPECT_LE(worst, tolerance) << "worst pixel at " << wx << "," << wy;
}

struct Variant {
  const char* name;
  bool alpha;  // source pixels carry transparency
  std::vector<std::string> options;
  const char* coder;  // ImageMagick's prefix that forces the kind of PNG
  const char* file;
};

}  // namespace

// Every variant the data sites serve, decoded to the exact pixels (transparent
// parts laid over white). 7 pixels wide: each BMP row needs 3 bytes of padding.
TEST(ImgCtl, LosslessPicturesKeepEveryPixel) {
  const std::vector<Variant> variants = {
      {"png truecolour", false, {}, "PNG24:", "a.png"},
      {"png with alpha channel", true, {}, "PNG32:", "a.png"},
      {"png palette with transparent entries", true, {}, "PNG8:", "a.png"},
      {"png interlaced", false, {"-interlace", "PNG"}, "PNG24:", "a.png"},
      {"gif", false, {"+dither"}, "", "a.gif"},
      {"gif with transparent colour", true, {"+dither"}, "", "a.gif"},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.name);
    TempDir dir;
    Pixels src = Pattern(7, 5);
    if (v.alpha) {
      // Fully transparent corners and one column; the PNG with an alpha
      // channel also gets half-transparent pixels.
      src.px[0].a = src.px[6].a = src.px[34].a = 0;
      for (int y = 0; y < 5; ++y) src.px[y * 7 + 3].a = 0;
      if (std::string(v.coder) == "PNG32:") src.px[8].a = 128, src.px[9].a = 40;
    }
    std::string out = dir / v.file;
    ASSERT_TRUE(Convert(dir, src, v.alpha, v.options, v.coder + out));
    Pixels expected = src;
    for (auto& c : expected.px) c = OverWhite(c);
    ExpectConvertsTo(out, expected, 0, dir);
  }
}

TEST(ImgCtl, GreyPngBecomesGreyRgb) {
  TempDir dir;
  std::string raw;
  Pixels expected;
  expected.width = 6, expected.height = 3;
  for (int i = 0; i < 18; ++i) {
    unsigned char v = (unsigned char)(i * 15);
    raw += (char)v;
    expected.px.push_back({v, v, v, 255});
  }
  WriteFile(dir / "g.raw", raw);
  ASSERT_TRUE(pictest::Run({"convert", "-size", "6x3", "-depth", "8", "gray:" + (dir / "g.raw"), "-define",
                   "png:color-type=0", dir / "g.png"}));
  ExpectConvertsTo(dir / "g.png", expected, 0, dir);
}

TEST(ImgCtl, AnimatedGifGivesItsFirstFrame) {
  TempDir dir;
  Pixels first = Pattern(5, 4, 0), second = Pattern(5, 4, 9);
  ASSERT_TRUE(Convert(dir, first, false, {"+dither"}, dir / "f1.gif"));
  ASSERT_TRUE(Convert(dir, second, false, {"+dither"}, dir / "f2.gif"));
  ASSERT_TRUE(pictest::Run({"convert", "-delay", "50", dir / "f1.gif", dir / "f2.gif", dir / "anim.gif"}));
  ExpectConvertsTo(dir / "anim.gif", first, 0, dir);
}

// JPEG is lossy: flat 8x8 blocks in full-resolution colour come back within a
// few levels, which still tells a swapped channel or a flipped row.
TEST(ImgCtl, JpegBaselineAndProgressive) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    TempDir dir;
    Pixels src;
    src.width = 24, src.height = 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        int block = (y / 8) * 3 + x / 8;
        src.px.push_back({(unsigned char)(40 * block), (unsigned char)(200 - 30 * block),
                          (unsigned char)(block % 2 ? 220 : 30), 255});
      }
    std::vector<std::string> opts = {"-quality", "100", "-sampling-factor", "1x1"};
    if (progressive) opts.insert(opts.end(), {"-interlace", "JPEG"});
    ASSERT_TRUE(Convert(dir, src, false, opts, dir / "a.jpg"));
    ExpectConvertsTo(dir / "a.jpg", src, 4, dir);
  }
}

// What a download can leave instead of a picture: nothing is loaded, so the
// caller never writes a BMP from it.
TEST(ImgCtl, RefusesWhatIsNotACompletePicture) {
  TempDir dir;
  Pixels src = Pattern(20, 12);
  ASSERT_TRUE(Convert(dir, src, false, {}, dir / "a.png"));
  ASSERT_TRUE(Convert(dir, src, false, {"+dither"}, dir / "a.gif"));
  ASSERT_TRUE(Convert(dir, src, false, {"-quality", "90"}, dir / "a.jpg"));
  const std::string png = ReadFile(dir / "a.png"), gif = ReadFile(dir / "a.gif"), jpg = ReadFile(dir / "a.jpg");
  for (const std::string* whole : {&png, &gif, &jpg}) {
    std::string copy = dir / "whole";
    WriteFile(copy, *whole);
    HIMGCTL h = ImgCtlLoadFile(copy.c_str());
    ASSERT_NE(h, nullptr) << "the untouched picture must load";
    ImgCtlFree(h);
  }
  // A scan whose Huffman tables were never defined: the decoder would read
  // them from uninitialised memory (one such picture crashed it).
  std::string jpgUndefinedTables = jpg;
  const size_t sos = jpg.find("\xFF\xDA");
  ASSERT_NE(sos, std::string::npos);
  jpgUndefinedTables[sos + 6] = '\x33';
  const std::string jpgCrashed = ReadFile(KV_SOURCE_DIR "/tests/imaging/data/jpeg-scan-undefined-table.jpg");
  ASSERT_FALSE(jpgCrashed.empty());
  // The GIF's image data ends with a zero-length sub-block and then the trailer.
  const size_t gifDataEnd = gif.size() - 2;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"html error page",
       "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">\r\n<html><head><title>404 Not Found</title></head>"
       "<body><h1>Not Found</h1></body></html>\r\n"},
      {"png cut in half", png.substr(0, png.size() / 2)},
      {"png without its end chunk", png.substr(0, png.size() - 12)},
      {"png signature only", png.substr(0, 8)},
      {"gif cut in half", gif.substr(0, gif.size() / 2)},
      {"gif cut inside the image data", gif.substr(0, gifDataEnd)},
      {"gif header only", gif.substr(0, 13)},
      {"jpeg cut in half", jpg.substr(0, jpg.size() / 2)},
      {"jpeg without its end marker", jpg.substr(0, jpg.size() - 2)},
      {"jpeg start marker only", jpg.substr(0, 3)},
      {"jpeg scan naming undefined tables", jpgUndefinedTables},
      {"jpeg scan naming a table defined after it", jpgCrashed},
      {"bmp is not a downloaded picture kind", "BM" + std::string(60, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir / "bad";
    WriteFile(path, c.bytes);
    EXPECT_EQ(ImgCtlLoadFile(path.c_str()), nullptr);
    EXPECT_EQ(ImgCtlLoadMemory((const BYTE*)c.bytes.data(), c.bytes.size()), nullptr);
  }
  EXPECT_EQ(ImgCtlLoadFile((dir / "missing.png").c_str()), nullptr);
}

// The width the BMP writer can still hold is accepted, one more is refused
// before anything is decoded.
TEST(ImgCtl, RefusesPicturesTooLargeToWrite) {
  TempDir dir;
  ASSERT_TRUE(WritePngWithQt(kImgCtlMaxSide, 1, dir / "edge.png"));
  ASSERT_TRUE(WritePngWithQt(kImgCtlMaxSide + 1, 1, dir / "wide.png"));
  HIMGCTL h = ImgCtlLoadFile((dir / "edge.png").c_str());
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(ImgCtlWidth(h), kImgCtlMaxSide);
  ImgCtlFree(h);
  EXPECT_EQ(ImgCtlLoadFile((dir / "wide.png").c_str()), nullptr);
}

TEST(ImgCtl, BmpIsUncompressed24BitBottomUp) {
  TempDir dir;
  ASSERT_TRUE(Convert(dir, Pattern(3, 2), false, {}, dir / "a.png"));
  HIMGCTL h = ImgCtlLoadFile((dir / "a.png").c_str());
  ASSERT_NE(h, nullptr);
  std::vector<BYTE> bmp;
  ASSERT_TRUE(ImgCtlBmpBytes(h, bmp));
  ImgCtlFree(h);
  auto u32 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | (DWORD)bmp[at + 3] << 24; };
  auto u16 = [&](size_t at) { return bmp[at] | bmp[at + 1] << 8; };
  ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // 3 pixels = 9 bytes, padded to 12
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(u32(2), bmp.size());
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(14), 40u);
  EXPECT_EQ((LONG)u32(22), 2);  // positive: bottom-up
  EXPECT_EQ(u16(28), 24);
  EXPECT_EQ(u32(30), 0u);  // BI_RGB
  // First stored row is the bottom one; pixel (0,1) in blue, green, red order.
  Pixels p = Pattern(3, 2);
  EXPECT_EQ(bmp[54], p.at(0, 1).b);
  EXPECT_EQ(bmp[55], p.at(0, 1).g);
  EXPECT_EQ(bmp[56], p.at(0, 1).r);
  EXPECT_EQ(bmp[54 + 9], 0);  // padding
}

TEST(ImgCtl, SaveReplacesTheFileAndLeavesNothingBehindOnFailure) {
  TempDir dir;
  ASSERT_TRUE(Convert(dir, Pattern(4, 4), false, {}, dir / "a.png"));
  HIMGCTL h = ImgCtlLoadFile((dir / "a.png").c_str());
  ASSERT_NE(h, nullptr);

  // A CP932 path names a UTF-8 file on disk; an older picture is replaced.
  const char* name = "衛星画像.bmp";  // CP932 at run time
  const std::string onDisk = dir / kv::Cp932ToUtf8(name);
  WriteFile(onDisk, "old picture");
  EXPECT_TRUE(ImgCtlSaveBmp((dir.path() + "/" + name).c_str(), h));
  EXPECT_EQ(ReadBmpWithQt(onDisk).width, 4);

  EXPECT_FALSE(ImgCtlSaveBmp((dir / "no-such-folder/x.bmp").c_str(), h));
  EXPECT_FALSE(ImgCtlSaveBmp((dir / "x.bmp").c_str(), nullptr));
  ImgCtlFree(h);
  ImgCtlFree(nullptr);

  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 3) << "a.png, its raw source and the BMP; no temporary left";
}
