// The picture conversion layer: downloaded pictures (JPEG, GIF, PNG) are
// loaded into a picture handle and written as Windows BMP files, which the
// pages show. The programs use three calls in a fixed order: load; when that
// gave a handle, write the BMP; then free the handle.
//
// A load fails (gives nullptr) for anything that is not a complete JPEG, GIF
// or PNG picture: an empty file, an HTML error page, a picture cut off in
// transfer, a picture too large to be written as a BMP file. A GIF gives its
// first frame. Transparent and half-transparent pixels are laid over white,
// since the BMP files have no alpha channel.
#pragma once
#include <cstddef>
#include <vector>

#include "WinTypes.h"

struct ImgCtlPicture;
typedef ImgCtlPicture* HIMGCTL;

// Loads the picture file `path` (CP932 path). nullptr when it cannot be loaded.
HIMGCTL ImgCtlLoadFile(LPCSTR path);
// Loads a picture from memory, with the same rules as ImgCtlLoadFile.
HIMGCTL ImgCtlLoadMemory(const BYTE* data, size_t size);

// Writes the picture as an uncompressed 24-bit BMP file (bottom-up rows,
// padded to four bytes). The file is written beside the target and renamed
// over it, so a reader never sees half a picture. TRUE when written.
BOOL ImgCtlSaveBmp(LPCSTR bmpPath, HIMGCTL picture);
// The bytes ImgCtlSaveBmp writes. FALSE for a null handle.
BOOL ImgCtlBmpBytes(HIMGCTL picture, std::vector<BYTE>& out);

// Frees the picture; a null handle is ignored.
void ImgCtlFree(HIMGCTL picture);

// Size of a loaded picture in pixels (0 for a null handle).
int ImgCtlWidth(HIMGCTL picture);
int ImgCtlHeight(HIMGCTL picture);

// Largest picture accepted: the side and the pixel count. A bigger picture
// could not be held as a BMP file the pages load, and would cost hundreds of
// megabytes to decode.
enum : int { kImgCtlMaxSide = 16384, kImgCtlMaxPixels = 16 * 1024 * 1024 };
