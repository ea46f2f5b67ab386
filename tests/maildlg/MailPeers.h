// Real mail servers for the send tests, started by the test and ended by
// their own process ids: aiosmtpd (Debian's python) writing each received
// message into a folder, and dovecot as a POP3 server with its own
// configuration and maildir, each on a port the test gives.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace maildlgtest {

// True once something accepts connections on 127.0.0.1:port.
bool WaitForPort(int port, int timeoutMs);
int RunProgram(const std::vector<std::string>& argv);

class SmtpSink {
 public:
  SmtpSink(const std::string& folder, int port);
  ~SmtpSink() { Stop(); }
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;
  bool Running() const { return m_ready; }
  void Stop();
  // Message n (from 1) as received, and its envelope as JSON ("" when none).
  std::string Message(int n) const;
  std::string Envelope(int n) const;
  int Count() const;

 private:
  std::string m_folder;
  pid_t m_pid = -1;
  bool m_ready = false;
};

class Pop3Server {
 public:
  Pop3Server(const std::string& folder, int port, const std::string& user, const std::string& password);
  ~Pop3Server() { Stop(); }
  Pop3Server(const Pop3Server&) = delete;
  Pop3Server& operator=(const Pop3Server&) = delete;
  bool Start();
  void Stop();
  // Successful log-ins so far, from dovecot's log. Its log process writes
  // a little after the client has its answer: this waits up to two seconds
  // for the count to reach `expected`.
  int LogIns(int expected) const;

 private:
  std::string m_dir;
  int m_port;
  pid_t m_master = -1;
};

}  // namespace maildlgtest
