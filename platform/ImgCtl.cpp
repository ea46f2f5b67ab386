#include "ImgCtl.h"

#include "FileSys.h"

#include <climits>
#include <cstring>
#include <string>

#include <stb_image.h>


// A decoded picture: top-down rows of RGB bytes, no padding.
struct ImgCtlPicture {
  int width = 0;
  int height = 0;
  std::vector<BYTE> rgb;
};

namespace {

enum class Kind { None, Jpeg, Gif, Png };

Kind Sniff(const BYTE* p, size_t n) {
  if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return Kind::Jpeg;
  if (n >= 6 && (memcmp(p, "GIF87a", 6) == 0 || memcmp(p, "GIF89a", 6) == 0)) return Kind::Gif;
  if (n >= 8 && memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return Kind::Png;
  return Kind::None;
}

// The decoder fills a cut-off picture with grey or black and reports success,
// so each format is walked first: a picture counts as complete only when every
// piece its structure announces is present.

// PNG: chunks (length, type, data, CRC) up to and including IEND.
bool PngComplete(const BYTE* p, size_t n) {
  size_t pos = 8;
  while (pos + 8 <= n) {
    DWORD len = (DWORD)p[pos] << 24 | (DWORD)p[pos + 1] << 16 | (DWORD)p[pos + 2] << 8 | p[pos + 3];
    if (len > 0x7FFFFFFFu) return false;
    const BYTE* type = p + pos + 4;
    if (n - pos - 8 < (size_t)len + 4) return false;
    if (memcmp(type, "IEND", 4) == 0) return true;
    pos += 8 + (size_t)len + 4;
  }
  return false;
}

// GIF: header, screen descriptor and colour table, extensions, then the first
// image with all its data sub-blocks and their terminator.
bool GifFirstFrameComplete(const BYTE* p, size_t n) {
  size_t pos = 13;
  if (n < pos) return false;
  if (p[10] & 0x80) pos += 3u << ((p[10] & 7) + 1);
  auto skipSubBlocks = [&]() {
    while (pos < n) {
      BYTE len = p[pos++];
      if (len == 0) return true;
      pos += len;
    }
    return false;
  };
  while (pos < n) {
    BYTE b = p[pos++];
    if (b == 0x21) {  // extension: label, then sub-blocks
      if (++pos > n || !skipSubBlocks()) return false;
    } else if (b == 0x2C) {  // image descriptor
      if (pos + 9 > n) return false;
      BYTE flags = p[pos + 8];
      pos += 9;
      if (flags & 0x80) pos += 3u << ((flags & 7) + 1);
      if (++pos > n) return false;  // LZW minimum code size
      return skipSubBlocks();
    } else {
      return false;  // trailer before any image, or not a GIF block
    }
  }
  return false;
}

// JPEG: marker segments, entropy-coded data after each scan, up to EOI. Every
// scan must name Huffman tables defined before it: the decoder would read an
// undefined table from uninitialised memory.
bool JpegComplete(const BYTE* p, size_t n) {
  bool defined[2][4] = {};  // [DC=0 / AC=1][table id]
  bool progressive = false;
  size_t pos = 2;
  while (pos < n) {
    if (p[pos] != 0xFF) return false;
    while (pos < n && p[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= n) return false;
    BYTE m = p[pos++];
    if (m == 0xD9) return true;
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
    if (pos + 2 > n) return false;
    size_t len = (size_t)p[pos] << 8 | p[pos + 1];
    if (len < 2 || pos + len > n) return false;
    const BYTE* seg = p + pos + 2;
    const size_t segLen = len - 2;
    pos += len;
    if (m == 0xC2) progressive = true;
    if (m == 0xC4) {  // one or more Huffman tables
      size_t t = 0;
      while (t < segLen) {
        BYTE cls = seg[t] >> 4, id = seg[t] & 15;
        if (cls > 1 || id > 3 || t + 17 > segLen) return false;
        size_t values = 0;
        for (int i = 1; i <= 16; ++i) values += seg[t + i];
        if (values > 256 || t + 17 + values > segLen) return false;
        defined[cls][id] = true;
        t += 17 + values;
      }
    } else if (m == 0xDA) {
      if (segLen < 1) return false;
      const size_t comps = seg[0];
      if (comps < 1 || comps > 4 || segLen != 1 + 2 * comps + 3) return false;
      const BYTE ss = seg[1 + 2 * comps];
      for (size_t c = 0; c < comps; ++c) {
        BYTE dc = seg[2 + 2 * c] >> 4, ac = seg[2 + 2 * c] & 15;
        if (dc > 3 || ac > 3) return false;
        bool needDc = !progressive || ss == 0, needAc = !progressive || ss > 0;
        if ((needDc && !defined[0][dc]) || (needAc && !defined[1][ac])) return false;
      }
      // Entropy-coded data: FF 00 is a data byte, FF D0-D7 a restart; any
      // other FF xx starts the next marker.
      for (;;) {
        if (pos + 1 >= n) return false;
        if (p[pos] == 0xFF && p[pos + 1] != 0x00 && !(p[pos + 1] >= 0xD0 && p[pos + 1] <= 0xD7)) break;
        ++pos;
      }
    }
  }
  return false;
}

BYTE OverWhite(BYTE c, BYTE a) {
  return (BYTE)(((unsigned)c * a + 255u * (255u - a) + 127u) / 255u);
}

void Put16(std::vector<BYTE>& v, size_t at, DWORD x) {
  v[at] = (BYTE)x;
  v[at + 1] = (BYTE)(x >> 8);
}
void Put32(std::vector<BYTE>& v, size_t at, DWORD x) {
  for (int i = 0; i < 4; ++i) v[at + i] = (BYTE)(x >> (8 * i));
}

}  // namespace

HIMGCTL ImgCtlLoadMemory(const BYTE* data, size_t size) {
  if (!data || size == 0 || size > (size_t)INT_MAX) return nullptr;
  bool complete = false;
  switch (Sniff(data, size)) {
    case Kind::Jpeg: complete = JpegComplete(data, size); break;
    case Kind::Gif: complete = GifFirstFrameComplete(data, size); break;
    case Kind::Png: complete = PngComplete(data, size); break;
    case Kind::None: return nullptr;
  }
  if (!complete) return nullptr;

  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, (int)size, &w, &h, &comp)) return nullptr;
  if (w <= 0 || h <= 0 || w > kImgCtlMaxSide || h > kImgCtlMaxSide ||
      (long long)w * h > kImgCtlMaxPixels)
    return nullptr;

  stbi_uc* rgba = stbi_load_from_memory(data, (int)size, &w, &h, &comp, 4);
  if (!rgba) return nullptr;
  auto* pic = new ImgCtlPicture;
  pic->width = w;
  pic->height = h;
  size_t count = (size_t)w * (size_t)h;
  pic->rgb.resize(count * 3);
  for (size_t i = 0; i < count; ++i) {
    const stbi_uc* s = rgba + i * 4;
    BYTE* d = &pic->rgb[i * 3];
    d[0] = OverWhite(s[0], s[3]);
    d[1] = OverWhite(s[1], s[3]);
    d[2] = OverWhite(s[2], s[3]);
  }
  stbi_image_free(rgba);
  return pic;
}

HIMGCTL ImgCtlLoadFile(LPCSTR path) {
  std::string data;
  if (!kv::ReadWholeFile(path, &data) || data.size() > (size_t)INT_MAX) return nullptr;
  return ImgCtlLoadMemory(reinterpret_cast<const BYTE*>(data.data()), data.size());
}

BOOL ImgCtlBmpBytes(HIMGCTL pic, std::vector<BYTE>& out) {
  out.clear();
  if (!pic) return FALSE;
  const size_t rowBytes = ((size_t)pic->width * 3 + 3) & ~(size_t)3;
  const size_t imageBytes = rowBytes * (size_t)pic->height;
  const size_t headerBytes = 14 + 40;
  out.assign(headerBytes + imageBytes, 0);
  // BITMAPFILEHEADER
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, (DWORD)(headerBytes + imageBytes));
  Put32(out, 10, (DWORD)headerBytes);
  // BITMAPINFOHEADER: positive height means bottom-up rows; BI_RGB.
  Put32(out, 14, 40);
  Put32(out, 18, (DWORD)pic->width);
  Put32(out, 22, (DWORD)pic->height);
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 30, 0);
  Put32(out, 34, (DWORD)imageBytes);
  Put32(out, 38, 2835);  // 72 dots per inch
  Put32(out, 42, 2835);
  for (int y = 0; y < pic->height; ++y) {
    const BYTE* src = &pic->rgb[(size_t)(pic->height - 1 - y) * pic->width * 3];
    BYTE* dst = &out[headerBytes + (size_t)y * rowBytes];
    for (int x = 0; x < pic->width; ++x) {
      dst[x * 3] = src[x * 3 + 2];  // pixels are stored blue, green, red
      dst[x * 3 + 1] = src[x * 3 + 1];
      dst[x * 3 + 2] = src[x * 3];
    }
  }
  return TRUE;
}

BOOL ImgCtlSaveBmp(LPCSTR bmpPath, HIMGCTL pic) {
  std::vector<BYTE> bytes;
  if (!ImgCtlBmpBytes(pic, bytes) || !bmpPath || !*bmpPath) return FALSE;
  // Written beside the target and renamed over it, so a reader never sees
  // half a picture.
  return kv::WriteFileAtomic(bmpPath, std::string(bytes.begin(), bytes.end())) ? TRUE : FALSE;
}

void ImgCtlFree(HIMGCTL pic) { delete pic; }

int ImgCtlWidth(HIMGCTL pic) { return pic ? pic->width : 0; }
int ImgCtlHeight(HIMGCTL pic) { return pic ? pic->height : 0; }
