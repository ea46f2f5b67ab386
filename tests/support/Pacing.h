// What the tests' paced clock (PacedClock.h) waits for. A peer of a test (a
// scripted server, the fixture data server, a real server process) registers
// itself while it runs and says whether it has settled: nothing of its own is
// left to do until the client acts again. Time then may run; while any peer
// still works, it may not, however long the work takes on a busy machine.
#pragma once
#include <sys/types.h>

namespace kvtest {

class Pacer {
 public:
  virtual ~Pacer() = default;
  // True when the peer waits only for the client (or for nothing at all).
  virtual bool Settled() = 0;
};

// Registers a peer until RemovePacer; not owned. Thread-safe.
void AddPacer(Pacer* pacer);
void RemovePacer(Pacer* pacer);
// True when every registered peer has settled (also when there is none).
bool PeersSettled();

// A real server process as a peer, for as long as the object lives: it has
// settled when none of its threads, nor of its child processes' threads, is
// running or runnable. A process woken by the client's request is runnable
// from that moment, and it sleeps again only with nothing left to do.
class ProcessPacer : public Pacer {
 public:
  explicit ProcessPacer(pid_t pid);
  ~ProcessPacer() override;
  ProcessPacer(const ProcessPacer&) = delete;
  ProcessPacer& operator=(const ProcessPacer&) = delete;
  bool Settled() override;

 private:
  pid_t m_pid;
};

// Whether the client's end of a loopback TCP connection has taken in a reset:
// the socket from `clientPort` to `serverPort` on 127.0.0.1 has left the
// established state. A peer that ends a connection with RST is busy until
// then, since the RST itself is not acknowledged.
bool ResetReachedClient(int clientPort, int serverPort);
// Bytes sent on `fd` that the other end's kernel has not yet acknowledged:
// a peer whose reply or FIN is still on its way has not settled.
int Unacknowledged(int fd);

}  // namespace kvtest
