// Real servers from Debian that tests start on loopback and end by their own
// process ids: tinyproxy (an HTTP proxy with Basic authorization), dovecot
// (POP3) and aiosmtpd (SMTP, writing what it receives into a folder). Each is
// a peer that the paced clock waits for while it works (Pacing.h), and every
// wait here ends on its event; the guard time (Wait.h) only stops a hang.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "Files.h"
#include "Pacing.h"

namespace kvtest {

// A port of 127.0.0.1 that nobody listens on at the moment.
int FreeLoopbackPort();
// How often a server given a port of its own picking tries another one when
// its port was taken before it could bind it.
constexpr int kPortAttempts = 5;

// A port of 127.0.0.1 held bound but never listened on while the object
// lives: a connection to it is refused, and no other test can start to listen
// on it in between.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return m_port; }

 private:
  int m_socket = -1;
  int m_port = 0;
};

// A server process started by the test, with its standard output on a pipe
// or in a file; a paced clock waits for it while it works.
class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess() { Stop(); }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Standard output (and error) to `outputFile`, or to a pipe for ReadLine.
  bool Start(const std::vector<std::string>& argv, const std::string& outputFile = "");
  // The next line of its standard output without the line break; "" once it
  // has closed its output.
  std::string ReadLine();
  bool Running();
  // True once something accepts connections on 127.0.0.1:port; false when
  // the process has ended first.
  bool WaitForPort(int port);
  // Ends it (SIGTERM, then SIGKILL should it not end) and reaps it.
  void Stop();

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_pending;
  std::unique_ptr<ProcessPacer> m_pacer;
};

// A server that is no child of the test (it forks into the background): its
// processes are waited for, and it is ended by the id it wrote.
bool EndProcess(pid_t pid);

class Tinyproxy {
 public:
  // tinyproxy in the foreground on 127.0.0.1:port (0: a free one), asking for
  // Basic credentials `user`:`password` and handing every request on to the
  // proxy at 127.0.0.1:upstream when that is nonzero; its configuration and
  // log in `folder`.
  Tinyproxy(const std::string& folder, const std::string& user, const std::string& password, int port = 0,
            int upstream = 0);
  static bool Installed();
  // It accepts connections.
  bool Running() const { return m_running; }
  int Port() const { return m_port; }
  std::string Log() const;

 private:
  std::string m_folder;
  int m_port;
  PeerProcess m_process;
  bool m_running = false;
};

class Dovecot {
 public:
  // A POP3 server on 127.0.0.1:port (0: a free one) for one user, with its
  // configuration and maildir in `folder`, which is made reachable for its
  // login and mail processes (they run as other users).
  Dovecot(const std::string& folder, const std::string& user, const std::string& password, int port = 0);
  ~Dovecot() { Stop(); }
  Dovecot(const Dovecot&) = delete;
  Dovecot& operator=(const Dovecot&) = delete;

  // Puts a message (any line breaks) into the user's maildir.
  void Deliver(const std::string& name, const std::string& message);
  // Messages left in the maildir.
  int MessagesLeft() const;
  bool Start();
  void Stop();
  int Port() const { return m_port; }
  // Successful log-ins in its log, read once all its processes have done
  // their work (its log process writes a little after the client has its
  // answer).
  int LogIns() const;

 private:
  void WriteConfig();

  std::string m_dir, m_maildir;
  int m_port;
  bool m_pickPort;
  pid_t m_master = -1;
  std::unique_ptr<ProcessPacer> m_pacer;
};

class SmtpSink {
 public:
  // aiosmtpd (Debian's python) on 127.0.0.1:port (0: one it picks), writing
  // each message it receives into `folder` before it answers the data.
  SmtpSink(const std::string& folder, int port = 0);
  bool Running() const { return m_port > 0; }
  int Port() const { return m_port; }
  // Message n (from 1) as received, its file, and its envelope as JSON.
  std::string Message(int n) const;
  std::string MessageFile(int n) const;
  std::string Envelope(int n) const;
  int Count() const;
  void Stop() { m_process.Stop(); }

 private:
  std::string m_folder;
  PeerProcess m_process;
  int m_port = 0;
};

}  // namespace kvtest
