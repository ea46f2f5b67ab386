// Feeds arbitrary bytes to the picture loader and, when they load, to the BMP
// writer: nothing may crash, read out of bounds or leak.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ImgCtl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HIMGCTL picture = ImgCtlLoadMemory(data, size);
  if (picture) {
    std::vector<BYTE> bmp;
    ImgCtlBmpBytes(picture, bmp);
    ImgCtlFree(picture);
  }
  return 0;
}
