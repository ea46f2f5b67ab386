// The POP3 client's whole exchanges (counting, and retrieving with or without
// deleting, into buffers and result files) against a scripted server whose
// replies are the input. Input: a settings byte, then the replies, each ended
// by a 0x1E byte. Settings: bit 0 log in, bit 1 delete after retrieval, bit 2
// buffers, bit 3 result files, bits 4-6 the piece size the replies arrive in,
// bit 7 count only.
// Checks: a retrieval never reports more mails than the server sent replies,
// and every buffer it reports can be read for the length it gives.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "CIPop3.h"
#include "ScriptedPeer.h"

using fuzzpeer::ScriptedPeer;

namespace {

using Client = fuzzpeer::PeerClient<CIPop3>;

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/kv_pop3_fuzz_XXXXXX";
    if (!mkdtemp(tmpl)) abort();
    return std::string(tmpl);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzzpeer::Script script = fuzzpeer::SplitInput(data, size, 0);
  const unsigned s = script.settings;
  ScriptedPeer peer(script.replies, fuzzpeer::PieceSize(s >> 4));
  fuzzpeer::JumpingClock clock(&peer);
  kv::ScopedClock scoped(&clock);
  const std::string base = Folder() + "/mail";
  int result;
  {
    Client client(&peer);
    client.SetServer("127.0.0.1", (unsigned)ScriptedPeer::Port());
    client.SetUser("user", "secret");
    client.SetReciveTimeout(1);
    client.SetAuto(1, s & 1, (s >> 1) & 1);
    client.SetResBuffer((s >> 2) & 1);
    if (s & 8) client.SetResFile(base.c_str(), 0);
    if (s & 0x80) {
      long bytes = 0;
      result = client.GetRecvCount(bytes);
      if (result < -1 || (result >= 0 && bytes < 0)) abort();
    } else {
      result = client.GetRecvMail();
      if (result < -1 || (result > 0 && (size_t)result > script.replies.size())) abort();
      // Every buffer reported is readable for its whole length.
      unsigned sum = 0;
      for (int n = 0; n <= result; ++n) {
        long length = 0;
        const unsigned char* text = client.GetResBuffer(n, length);
        for (long i = 0; text && i < length; ++i) sum += text[i];
      }
      (void)sum;
    }
  }
  for (int n = 0; n <= (int)script.replies.size(); ++n)
    unlink((base + "." + std::to_string(n)).c_str());
  unlink(base.c_str());
  return 0;
}
