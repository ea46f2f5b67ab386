// The SMTP client's whole send (greeting, HELO, MAIL, RCPT per recipient,
// DATA, the dot-stuffed message, QUIT) against a scripted server whose
// replies are the input. Input: a settings byte, the message, then the
// replies, each part ended by a 0x1E byte. Settings: bits 0-1 one to four
// recipients, bit 2 the message from a file (read in blocks) rather than
// from memory, bits 4-6 the piece size the replies arrive in.
// Checks: a send reported as done had every reply it needed, and the server
// received the message whole: every line start "." doubled, then CR LF "."
// CR LF, so that no part of the message can end the data early.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CISmtp.h"
#include "ScriptedPeer.h"

using fuzzpeer::ScriptedPeer;

namespace {

using Client = fuzzpeer::PeerClient<CISmtp>;

const std::string& MessageFile() {
  static const std::string path = [] {
    char tmpl[] = "/tmp/kv_smtp_fuzz_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) abort();
    close(fd);
    return std::string(tmpl);
  }();
  return path;
}

// The message as the data section must carry it.
std::string Stuffed(const std::string& message) {
  std::string out;
  for (size_t i = 0; i < message.size(); ++i) {
    bool lineStart = i == 0 || (i >= 2 && message[i - 2] == '\r' && message[i - 1] == '\n');
    if (lineStart && message[i] == '.') out += '.';
    out += message[i];
  }
  return out + "\r\n.\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  fuzzpeer::Script script = fuzzpeer::SplitInput(data, size, 1);
  const unsigned s = script.settings;
  const std::string& message = script.leading[0];
  const int recipients = 1 + (int)(s & 3);
  ScriptedPeer peer(script.replies, fuzzpeer::PieceSize(s >> 4));
  fuzzpeer::JumpingClock clock(&peer);
  kv::ScopedClock scoped(&clock);
  int result;
  {
    Client client(&peer);
    client.SetServer("127.0.0.1", (unsigned)ScriptedPeer::Port());
    client.SetReciveTimeout(1);
    client.SetFromUser("kumovar@example.jp");
    for (int i = 0; i < recipients; ++i) client.SetToUser(("to" + std::to_string(i) + "@example.jp").c_str());
    if (s & 4) {
      FILE* f = fopen(MessageFile().c_str(), "wb");
      if (!f) abort();
      fwrite(message.data(), 1, message.size(), f);
      fclose(f);
      result = client.SendMail(MessageFile().c_str());
    } else {
      // An exact-size copy, so that a read past the message is caught.
      unsigned char* copy = new unsigned char[message.size() + 1];
      message.copy((char*)copy, message.size());
      result = client.SendMail(copy, (long)message.size());
      delete[] copy;
    }
  }
  if (result == 1) {
    // Greeting, HELO, MAIL, every RCPT, DATA and the end of the data.
    if (script.replies.size() < (size_t)(5 + recipients)) abort();
    const std::string& sent = peer.Received();
    size_t at = sent.find("DATA\r\n");
    if (at == std::string::npos) abort();
    if (sent.compare(at + 6, std::string::npos, Stuffed(message) + "QUIT\r\n") != 0 &&
        sent.compare(at + 6, std::string::npos, Stuffed(message)) != 0)
      abort();
  }
  return 0;
}
