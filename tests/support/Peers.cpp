#include "Peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cstdlib>
#include <filesystem>

#include "Wait.h"

extern char** environ;

namespace kvtest {
namespace {

std::vector<char*> Argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons((uint16_t)port);
  bool ok = connect(s, (sockaddr*)&a, sizeof a) == 0;
  close(s);
  return ok;
}

bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

}  // namespace

RefusingPort::RefusingPort() {
  m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(m_socket, (sockaddr*)&a, sizeof a) == 0 && getsockname(m_socket, (sockaddr*)&a, &len) == 0)
    m_port = ntohs(a.sin_port);
}

RefusingPort::~RefusingPort() {
  if (m_socket >= 0) close(m_socket);
}

// Bound and let go at once: free until someone else binds it.
int FreeLoopbackPort() { return RefusingPort().Port(); }

bool PeerProcess::Start(const std::vector<std::string>& argv, const std::string& outputFile) {
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputFile.empty()) {
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  std::vector<char*> args = Argv(argv);
  int rc = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (fds[1] >= 0) close(fds[1]);
  if (rc != 0) {
    if (fds[0] >= 0) close(fds[0]);
    m_pid = -1;
    return false;
  }
  m_out = fds[0];
  m_pacer = std::make_unique<ProcessPacer>(m_pid);
  return true;
}

std::string PeerProcess::ReadLine() {
  for (;;) {
    size_t eol = m_pending.find('\n');
    if (eol != std::string::npos) {
      std::string line = m_pending.substr(0, eol);
      m_pending.erase(0, eol + 1);
      return line;
    }
    if (m_out < 0) return "";
    pollfd p{m_out, POLLIN, 0};
    if (poll(&p, 1, kGuardMs) <= 0) return "";
    char buf[512];
    ssize_t n = read(m_out, buf, sizeof buf);
    if (n <= 0) return "";
    m_pending.append(buf, (size_t)n);
  }
}

bool PeerProcess::Running() { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

bool PeerProcess::WaitForPort(int port) {
  return WaitUntil([&] { return Accepts(port) || !Running(); }) && Accepts(port);
}

void PeerProcess::Stop() {
  m_pacer.reset();
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    if (!WaitUntil([&] { return waitpid(m_pid, nullptr, WNOHANG) != 0; }, 3000)) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
  }
  if (m_out >= 0) close(m_out);
  m_out = -1;
}

bool EndProcess(pid_t pid) {
  if (!Alive(pid)) return true;
  kill(pid, SIGTERM);
  if (WaitUntil([&] { return !Alive(pid); }, 10000)) return true;
  kill(pid, SIGKILL);
  return false;
}

// ---- tinyproxy ----

Tinyproxy::Tinyproxy(const std::string& folder, const std::string& user, const std::string& password, int port,
                     int upstream)
    : m_folder(folder), m_port(port) {
  if (!Installed()) return;
  // A port picked here can be taken by another test between the pick and
  // tinyproxy's bind; then it ends at once and another port is picked.
  for (int attempt = 0; attempt < kPortAttempts && !m_running; ++attempt) {
    if (!port) m_port = FreeLoopbackPort();
    std::string conf = folder + "/tinyproxy.conf";
    WriteBytes(conf, "Port " + std::to_string(m_port) + "\nListen 127.0.0.1\nTimeout 60\nMaxClients 10\nBasicAuth " +
                         user + " " + password + "\nLogLevel Info\nLogFile \"" + folder + "/tinyproxy.log\"\n" +
                         (upstream ? "Upstream http 127.0.0.1:" + std::to_string(upstream) + "\n" : ""));
    m_running = m_process.Start({"/usr/bin/tinyproxy", "-d", "-c", conf}, folder + "/tinyproxy.out") &&
                m_process.WaitForPort(m_port);
    if (!m_running) m_process.Stop();
    if (port) break;
  }
}

bool Tinyproxy::Installed() { return access("/usr/bin/tinyproxy", X_OK) == 0; }

std::string Tinyproxy::Log() const {
  return ReadBytes(m_folder + "/tinyproxy.log") + ReadBytes(m_folder + "/tinyproxy.out");
}

// ---- dovecot ----

Dovecot::Dovecot(const std::string& folder, const std::string& user, const std::string& password, int port)
    : m_dir(folder), m_maildir(folder + "/mail/" + user + "/Maildir"), m_port(port), m_pickPort(port == 0) {
  if (m_pickPort) m_port = FreeLoopbackPort();
  mkdir(folder.c_str(), 0755);
  // The folder and every folder above it below the temporary folder (a
  // test's folders are private).
  const std::string top = std::filesystem::temp_directory_path().string();
  std::string at = folder;
  while (!at.empty() && at.back() == '/') at.pop_back();
  chmod(at.c_str(), 0755);
  while (at.size() > top.size() + 1 && at.compare(0, top.size() + 1, top + "/") == 0) {
    struct stat st;
    if (stat(at.c_str(), &st) == 0) chmod(at.c_str(), (st.st_mode & 07777) | 0755);
    at = at.substr(0, at.rfind('/'));
  }
  WriteConfig();
  WriteBytes(m_dir + "/passwd", user + ":{PLAIN}" + password + ":65534:65534::" + m_dir + "/mail/" + user + "\n");
  std::string mail = m_dir + "/mail";
  mkdir(mail.c_str(), 0755);
  mkdir((mail + "/" + user).c_str(), 0755);
  mkdir(m_maildir.c_str(), 0700);
  for (const char* sub : {"/new", "/cur", "/tmp"}) mkdir((m_maildir + sub).c_str(), 0700);
  RunProgram({"/bin/chown", "-R", "65534:65534", mail});
}

void Dovecot::WriteConfig() {
  WriteBytes(m_dir + "/dovecot.conf",
           "base_dir = " + m_dir + "/run\nstate_dir = " + m_dir + "/state\nlog_path = " + m_dir +
               "/dovecot.log\ninfo_log_path = " + m_dir +
               "/dovecot.log\nprotocols = pop3\nlisten = 127.0.0.1\nssl = no\ndisable_plaintext_auth = no\n"
               "auth_mechanisms = plain\nauth_failure_delay = 0\npassdb {\n  driver = passwd-file\n  args = " +
               m_dir + "/passwd\n}\nuserdb {\n  driver = passwd-file\n  args = " + m_dir +
               "/passwd\n}\nmail_location = maildir:~/Maildir\nservice pop3-login {\n  inet_listener pop3 {\n"
               "    address = 127.0.0.1\n    port = " + std::to_string(m_port) +
               "\n  }\n}\ndefault_internal_user = dovecot\ndefault_login_user = dovenull\n"
               "default_internal_group = dovecot\n");
}

void Dovecot::Deliver(const std::string& name, const std::string& message) {
  std::string path = m_maildir + "/new/" + name;
  WriteBytes(path, message);
  if (chown(path.c_str(), 65534, 65534) != 0) perror("chown");
}

int Dovecot::MessagesLeft() const {
  int n = 0;
  for (const char* sub : {"/new", "/cur"})
    if (DIR* d = opendir((m_maildir + sub).c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') ++n;
      closedir(d);
    }
  return n;
}

bool Dovecot::Start() {
  // A port picked here can be taken by another test between the pick and
  // dovecot's bind; then its master ends at once and another is picked.
  int rc = RunProgram({"/usr/sbin/dovecot", "-c", m_dir + "/dovecot.conf"});
  for (int attempt = 1; rc != 0 && m_pickPort && attempt < kPortAttempts; ++attempt) {
    m_port = FreeLoopbackPort();
    WriteConfig();
    rc = RunProgram({"/usr/sbin/dovecot", "-c", m_dir + "/dovecot.conf"});
  }
  if (rc != 0) return false;
  // Dovecot goes on in the background; its master writes its own id.
  WaitUntil([&] {
    m_master = (pid_t)atol(ReadBytes(m_dir + "/run/master.pid").c_str());
    return m_master > 0;
  });
  if (m_master <= 0) return false;
  m_pacer = std::make_unique<ProcessPacer>(m_master);
  return WaitUntil([&] { return Accepts(m_port) || !Alive(m_master); }) && Accepts(m_port);
}

void Dovecot::Stop() {
  m_pacer.reset();
  if (m_master > 0) EndProcess(m_master);
  m_master = -1;
}

int Dovecot::LogIns() const {
  // Settled twice in a row: a hand-over between two of its processes seen
  // half-way in one look is seen in the next.
  if (m_pacer) WaitUntil([&] { return m_pacer->Settled() && m_pacer->Settled(); });
  std::string log = ReadBytes(m_dir + "/dovecot.log");
  int n = 0;
  for (size_t at = log.find("Login: user=<"); at != std::string::npos; at = log.find("Login: user=<", at + 1)) ++n;
  return n;
}

// ---- aiosmtpd ----

SmtpSink::SmtpSink(const std::string& folder, int port) : m_folder(folder) {
  mkdir(folder.c_str(), 0755);
  if (m_process.Start({"/usr/bin/python3", std::string(KV_SOURCE_DIR) + "/tests/peers/smtp_sink.py", folder,
                       std::to_string(port)}))
    m_port = atoi(m_process.ReadLine().c_str());
}

std::string SmtpSink::MessageFile(int n) const { return m_folder + "/" + std::to_string(n) + ".eml"; }
std::string SmtpSink::Message(int n) const { return ReadBytes(MessageFile(n)); }
std::string SmtpSink::Envelope(int n) const { return ReadBytes(m_folder + "/" + std::to_string(n) + ".env"); }

int SmtpSink::Count() const {
  int n = 0;
  while (access(MessageFile(n + 1).c_str(), F_OK) == 0) ++n;
  return n;
}

}  // namespace kvtest
