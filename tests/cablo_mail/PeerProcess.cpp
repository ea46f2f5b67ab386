#include "PeerProcess.h"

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

#include <chrono>
#include <cstdlib>
#include <thread>

#include "MailTestUtil.h"

extern char** environ;

namespace mailtest {

namespace {

std::vector<char*> Argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

}  // namespace

int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, (sockaddr*)&a, sizeof a) == 0 && getsockname(s, (sockaddr*)&a, &len) == 0) port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool WaitForPort(int port, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    bool ok = connect(s, (sockaddr*)&a, sizeof a) == 0;
    close(s);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args = Argv(argv);
  pid_t pid;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PeerProcess::Start(const std::vector<std::string>& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<char*> args = Argv(argv);
  int rc = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    m_pid = -1;
    return false;
  }
  m_out = fds[0];
  return true;
}

std::string PeerProcess::ReadLine(int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    size_t eol = m_pending.find('\n');
    if (eol != std::string::npos) {
      std::string line = m_pending.substr(0, eol);
      m_pending.erase(0, eol + 1);
      return line;
    }
    int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0 || m_out < 0) return "";
    pollfd p{m_out, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return "";
    char buf[512];
    ssize_t n = read(m_out, buf, sizeof buf);
    if (n <= 0) return "";
    m_pending.append(buf, (size_t)n);
  }
}

void PeerProcess::Stop() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status;
    for (int i = 0; i < 150 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
  }
  if (m_out >= 0) close(m_out);
  m_out = -1;
}

DovecotPeer::DovecotPeer(const std::string& folder, const std::string& user, const std::string& password)
    : m_dir(folder), m_maildir(folder + "/mail/" + user + "/Maildir") {
  // The login and mail processes run as other users: they must reach the folder.
  chmod(folder.c_str(), 0755);
  m_port = FreeLoopbackPort();
  WriteFile(m_dir + "/dovecot.conf",
            "base_dir = " + m_dir + "/run\nstate_dir = " + m_dir + "/state\nlog_path = " + m_dir +
                "/dovecot.log\nprotocols = pop3\nlisten = 127.0.0.1\nssl = no\ndisable_plaintext_auth = no\n"
                "auth_mechanisms = plain\nauth_failure_delay = 0\npassdb {\n  driver = passwd-file\n  args = " + m_dir +
                "/passwd\n}\nuserdb {\n  driver = passwd-file\n  args = " + m_dir +
                "/passwd\n}\nmail_location = maildir:~/Maildir\nservice pop3-login {\n  inet_listener pop3 {\n"
                "    address = 127.0.0.1\n    port = " + std::to_string(m_port) +
                "\n  }\n}\ndefault_internal_user = dovecot\ndefault_login_user = dovenull\n"
                "default_internal_group = dovecot\n");
  WriteFile(m_dir + "/passwd", user + ":{PLAIN}" + password + ":65534:65534::" + m_dir + "/mail/" + user + "\n");
  std::string mail = m_dir + "/mail";
  mkdir(mail.c_str(), 0755);
  mkdir((mail + "/" + user).c_str(), 0755);
  mkdir(m_maildir.c_str(), 0700);
  for (const char* sub : {"/new", "/cur", "/tmp"}) mkdir((m_maildir + sub).c_str(), 0700);
  RunProgram({"/bin/chown", "-R", "65534:65534", mail});
}

void DovecotPeer::Deliver(const std::string& name, const std::string& message) {
  std::string path = m_maildir + "/new/" + name;
  WriteFile(path, message);
  if (chown(path.c_str(), 65534, 65534) != 0) perror("chown");
}

int DovecotPeer::MessagesLeft() const {
  return (int)(ListDir(m_maildir + "/new").size() + ListDir(m_maildir + "/cur").size());
}

bool DovecotPeer::Start() {
  if (RunProgram({"/usr/sbin/dovecot", "-c", m_dir + "/dovecot.conf"}) != 0) return false;
  // Dovecot runs on in the background; its master writes its own id.
  for (int i = 0; i < 250 && m_master <= 0; ++i) {
    std::string pid = ReadFile(m_dir + "/run/master.pid");
    if (!pid.empty()) m_master = (pid_t)atol(pid.c_str());
    if (m_master <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return m_master > 0 && WaitForPort(m_port, 5000);
}

void DovecotPeer::Stop() {
  if (m_master <= 0) return;
  kill(m_master, SIGTERM);
  for (int i = 0; i < 250 && Alive(m_master); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (Alive(m_master)) kill(m_master, SIGKILL);
  m_master = -1;
}

}  // namespace mailtest
