// Feeds arbitrary reply bytes, cut into blocks, through the HTTP client's
// receive hook: header collection, Content-Length, challenges, body offsets
// and the reply buffer.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "CIHttpEx.h"

namespace {

class Client : public CIHttpEx {
 public:
  long Feed(const uint8_t* data, size_t size, size_t blockSize) {
    long answer = 0;
    for (size_t at = 0; at < size && answer == 0; at += blockSize) {
      size_t n = size - at < blockSize ? size - at : blockSize;
      std::vector<unsigned char> block(data + at, data + at + n);
      block.push_back(0);  // the receive loop puts a NUL behind every block
      answer = OnRespoce(block.data(), (long)n);
    }
    return answer;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t blockSize = 1 + data[0] % 64 * (data[1] % 4 == 0 ? 64 : 1);
  int flags = data[1];
  Client c;
  c.SetResBuffer(1);
  if (flags & 4) c.SetProxyAuthorization("user", "pw");
  if (flags & 8) c.SetWWWAuthorization("user", "pw");
  c.Feed(data + 2, size - 2, blockSize);
  long length = 0;
  unsigned char* body = c.GetResBuffer(length);
  if (body && body[length] != 0) __builtin_trap();
  return 0;
}
