// A scripted server for the fuzz targets of the HTTP, POP3 and SMTP clients,
// driven from the client's own thread so that every run is repeatable:
//  - the client connects to a listener on 127.0.0.1; when it reports the
//    connection (its "Connect-OK" action), the peer accepts it and puts one
//    end of a local socket pair in place of the client's TCP socket, so that
//    every byte the peer writes is readable by the client at once, whatever
//    the machine's load (loopback TCP may hand data over later);
//  - each time the client starts to read a reply (its "Recv" action), the
//    peer sends the first piece of the next scripted reply, and each time the
//    client's hook has taken a block and wants more, the next piece; a reply
//    that ends before the client is content leaves it waiting, and a clock
//    that jumps 20 seconds per sleep of a connected client lets its receive
//    time-out pass at once;
//  - after the last reply the peer closes its sending side; when the client
//    cuts off, the peer lets go of its end, and a client that connects again
//    (an HTTP request repeated after a challenge) reads the next replies.
// Everything the client sends is collected.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "Clock.h"

namespace fuzzpeer {

// The fuzz input: a settings byte, then `leading` parts and the replies,
// every part ending at a 0x1E byte (the last at the end of the input).
struct Script {
  unsigned char settings = 0;
  std::vector<std::string> leading;
  std::vector<std::string> replies;
};
Script SplitInput(const unsigned char* data, size_t size, size_t leading);

class ScriptedPeer {
 public:
  // pieceSize 0 sends each reply whole.
  ScriptedPeer(const std::vector<std::string>& replies, size_t pieceSize);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  static int Port();
  // The client's hooks call these.
  void OnAction(const char* action);
  void OnBlockTaken(long answer);
  void OnSent();

  const std::string& Received();
  size_t RepliesStarted() const { return m_next; }
  bool Connected() const { return m_fd >= 0; }

 private:
  void Accept();
  void SendPiece();
  void Drain();

  std::vector<std::string> m_replies;
  size_t m_pieceSize;
  size_t m_next = 0;     // replies started
  size_t m_offset = 0;   // bytes of the current reply sent
  int m_fd = -1;         // the server's end
  bool m_closed = false;
  std::string m_received;
};

// A client of the library (CIPop3, CISmtp, an HTTP client) whose hooks drive
// the peer.
template <class Base>
class PeerClient : public Base {
 public:
  explicit PeerClient(ScriptedPeer* peer) : m_peer(peer) {}
  long OnRespoce(unsigned char* block, long length) override {
    long answer = Base::OnRespoce(block, length);
    m_peer->OnBlockTaken(answer);
    return answer;
  }
  void OnLogout(unsigned char* data, long length, int kind) override {
    if (kind == 3) m_peer->OnAction(std::string((const char*)data, (size_t)length).c_str());
    Base::OnLogout(data, length, kind);
  }
  void OnSendBlock(long, long) override { m_peer->OnSent(); }

 private:
  ScriptedPeer* m_peer;
};

// A clock whose sleeps jump 20 seconds once the peer holds the connection: a
// wait for data that cannot come ends in a few steps. Before, the client
// waits for its connection to be made, which takes real time: a sleep then
// is one real millisecond.
class JumpingClock : public kv::FakeClock {
 public:
  explicit JumpingClock(const ScriptedPeer* peer) : m_peer(peer) {}
  void SleepMs(DWORD) override;

 private:
  const ScriptedPeer* m_peer;
};

// The piece size that three bits of the settings byte choose.
size_t PieceSize(unsigned bits);

}  // namespace fuzzpeer
