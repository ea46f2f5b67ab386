// Real servers started by the mail tests on loopback: a child process with
// its standard output on a pipe, ended by its own process id; and a dovecot
// POP3 server with its own configuration, maildir and ephemeral port.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace mailtest {

// A free port of 127.0.0.1 for a server that picks no port of its own.
int FreeLoopbackPort();
// True once something accepts connections on 127.0.0.1:port (tries for up to
// timeoutMs).
bool WaitForPort(int port, int timeoutMs);
// Runs a program to its end; its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv);

class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess() { Stop(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool Start(const std::vector<std::string>& argv);
  // The next line of the child's standard output without its line break; ""
  // after timeoutMs.
  std::string ReadLine(int timeoutMs);
  // Ends the child (SIGTERM, then SIGKILL after three seconds) and reaps it.
  void Stop();

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_pending;
};

class DovecotPeer {
 public:
  // Writes the configuration below folder (which must exist) for one user.
  DovecotPeer(const std::string& folder, const std::string& user, const std::string& password);
  ~DovecotPeer() { Stop(); }
  DovecotPeer(const DovecotPeer&) = delete;
  DovecotPeer& operator=(const DovecotPeer&) = delete;

  // Puts a message (any line breaks) into the user's maildir.
  void Deliver(const std::string& name, const std::string& message);
  // Number of messages left in the maildir.
  int MessagesLeft() const;
  bool Start();
  void Stop();
  int Port() const { return m_port; }

 private:
  std::string m_dir;
  std::string m_maildir;
  int m_port = 0;
  pid_t m_master = -1;
};

}  // namespace mailtest
