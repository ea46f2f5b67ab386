#include "MailPeers.h"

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

#include "MailDlgTestUtil.h"

extern char** environ;

namespace maildlgtest {

namespace {

std::vector<char*> Argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

void EndProcess(pid_t pid, bool child) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 250; ++i) {
    if (child ? waitpid(pid, nullptr, WNOHANG) == pid : !Alive(pid)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  if (child) waitpid(pid, nullptr, 0);
}

}  // namespace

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

SmtpSink::SmtpSink(const std::string& folder, int port) : m_folder(folder) {
  mkdir(folder.c_str(), 0755);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(KV_SOURCE_DIR) + "/tests/maildlg/peers/smtp_sink.py",
                                    folder, std::to_string(port)};
  std::vector<char*> args = Argv(argv);
  int rc = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    m_pid = -1;
    close(fds[0]);
    return;
  }
  std::string out;
  pollfd p{fds[0], POLLIN, 0};
  while (out.find("ready\n") == std::string::npos && poll(&p, 1, 15000) > 0) {
    char buf[256];
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, (size_t)n);
  }
  close(fds[0]);
  m_ready = out.find("ready\n") != std::string::npos;
}

void SmtpSink::Stop() {
  EndProcess(m_pid, true);
  m_pid = -1;
}

std::string SmtpSink::Message(int n) const { return ReadBytes(m_folder + "/" + std::to_string(n) + ".eml"); }

std::string SmtpSink::Envelope(int n) const { return ReadBytes(m_folder + "/" + std::to_string(n) + ".env"); }

int SmtpSink::Count() const {
  int n = 0;
  while (kv::FileExists((m_folder + "/" + std::to_string(n + 1) + ".eml").c_str())) ++n;
  return n;
}

Pop3Server::Pop3Server(const std::string& folder, int port, const std::string& user, const std::string& password)
    : m_dir(folder), m_port(port) {
  mkdir(folder.c_str(), 0755);
  // The login and mail processes run as other users: they must reach the
  // folder through the test's own folders.
  std::string root = std::getenv("KV_TEST_ROOT");
  for (size_t at = folder.find('/', root.size() + 1); at != std::string::npos; at = folder.find('/', at + 1))
    chmod(folder.substr(0, at).c_str(), 0755);
  chmod(root.c_str(), 0755);
  chmod(folder.c_str(), 0755);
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
  WriteBytes(m_dir + "/passwd", user + ":{PLAIN}" + password + ":65534:65534::" + m_dir + "/mail/" + user + "\n");
  std::string mail = m_dir + "/mail", maildir = mail + "/" + user + "/Maildir";
  mkdir(mail.c_str(), 0755);
  mkdir((mail + "/" + user).c_str(), 0755);
  mkdir(maildir.c_str(), 0700);
  for (const char* sub : {"/new", "/cur", "/tmp"}) mkdir((maildir + sub).c_str(), 0700);
  RunProgram({"/bin/chown", "-R", "65534:65534", mail});
}

bool Pop3Server::Start() {
  if (RunProgram({"/usr/sbin/dovecot", "-c", m_dir + "/dovecot.conf"}) != 0) return false;
  // Dovecot goes on in the background; its master writes its own id.
  for (int i = 0; i < 250 && m_master <= 0; ++i) {
    std::string pid = ReadBytes(m_dir + "/run/master.pid");
    if (!pid.empty()) m_master = (pid_t)atol(pid.c_str());
    if (m_master <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return m_master > 0 && WaitForPort(m_port, 5000);
}

void Pop3Server::Stop() {
  EndProcess(m_master, false);
  m_master = -1;
}

int Pop3Server::LogIns(int expected) const {
  int n = 0;
  for (int waited = 0; waited <= 2000; waited += 20) {
    std::string log = ReadBytes(m_dir + "/dovecot.log");
    n = 0;
    for (size_t at = log.find("Login: user=<"); at != std::string::npos; at = log.find("Login: user=<", at + 1)) ++n;
    if (n >= expected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return n;
}

}  // namespace maildlgtest
