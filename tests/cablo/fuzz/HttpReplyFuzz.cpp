// The HTTP client's reply handling on arbitrary bytes. Input: a byte that
// gives the block size, a settings byte, then the reply.
// Settings: bit 2 proxy credentials, bit 3 server credentials, bit 4 a whole
// request instead of the receive hook alone.
//  - Hook: the reply, cut into blocks, goes through the receive hook of the
//    client and of the programs' clients that read the status line (the
//    typhoon fetch's and the proxy test's): header collection, the
//    Content-Length, challenges, body offsets and the reply buffer.
//  - Request: a GET through the proxy against a scripted server whose
//    replies, one per attempt, are the rest of the input split at 0x1E
//    bytes (a challenge makes the client ask again, up to its limit), with
//    the body kept in the buffer and in a result file.
// Checks: the kept body always has its NUL behind it, a status read from a
// status line has three digits, and a request reported as done had a
// reply.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "CIHttpEx.h"
#include "CProxyTestHttp.h"
#include "CTyphoonHttp.h"
#include "ScriptedPeer.h"

namespace {

template <class Base>
class Fed : public Base {
 public:
  long Feed(const uint8_t* data, size_t size, size_t blockSize) {
    long answer = 0;
    for (size_t at = 0; at < size && answer == 0; at += blockSize) {
      size_t n = size - at < blockSize ? size - at : blockSize;
      std::vector<unsigned char> block(data + at, data + at + n);
      block.push_back(0);  // the receive loop puts a NUL behind every block
      answer = this->OnRespoce(block.data(), (long)n);
    }
    return answer;
  }
};

template <class Client>
void CheckBuffer(Client& c) {
  long length = 0;
  unsigned char* body = c.GetResBuffer(length);
  if (body && (length < 0 || body[length] != 0)) abort();
}

using Requester = fuzzpeer::PeerClient<CTyphoonHttp>;

const std::string& ResultFile() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/kv_http_fuzz_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) abort();
    close(fd);
    return std::string(tmpl);
  }();
  return path;
}

// data: the settings byte and the replies.
void Request(const uint8_t* data, size_t size, size_t blockSize) {
  fuzzpeer::Script script = fuzzpeer::SplitInput(data, size, 0);
  const int flags = script.settings;
  fuzzpeer::ScriptedPeer peer(script.replies, blockSize == 1 ? 0 : blockSize);
  fuzzpeer::JumpingClock clock(&peer);
  kv::ScopedClock scoped(&clock);
  int result;
  {
    Requester c(&peer);
    c.SetServer("www.example.jp", 80);
    c.SetProxy("127.0.0.1", (unsigned)fuzzpeer::ScriptedPeer::Port());
    c.SetNonIP2HostSearch(1);
    c.SetReciveTimeout(1);
    c.SetHost(1);
    c.SetResBuffer(1);
    c.SetResFile(ResultFile().c_str(), 0);
    if (flags & 4) c.SetProxyAuthorization("user", "pw");
    if (flags & 8) c.SetWWWAuthorization("user", "pw");
    result = c.SendGetRequest("/jp/typh/index.html");
    CheckBuffer(c);
    if (c.LastStatus() < 0 || c.LastStatus() > 999) abort();
  }
  if (result == 1 && peer.RepliesStarted() == 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t blockSize = 1 + data[0] % 64 * (data[1] % 4 == 0 ? 64 : 1);
  int flags = data[1];
  if (flags & 0x10) {
    Request(data + 1, size - 1, blockSize);
    return 0;
  }
  Fed<CIHttpEx> plain;
  plain.SetResBuffer(1);
  if (flags & 4) plain.SetProxyAuthorization("user", "pw");
  if (flags & 8) plain.SetWWWAuthorization("user", "pw");
  plain.Feed(data + 2, size - 2, blockSize);
  CheckBuffer(plain);

  Fed<CTyphoonHttp> typhoon;
  typhoon.Feed(data + 2, size - 2, blockSize);
  if (typhoon.LastStatus() < 0 || typhoon.LastStatus() > 999) abort();
  Fed<CProxyTestHttp> proxyTest;
  proxyTest.Feed(data + 2, size - 2, blockSize);
  if (proxyTest.GetLastStatus() < 0 || proxyTest.GetLastStatus() > 999) abort();
  return 0;
}
