// Runs the platform test helper as a child process with its output on a pipe.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace kvtest {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    m_out = out[0];
  }
  ~ChildProcess() {
    if (m_pid > 0) {
      Kill();
      Wait();
    }
    if (m_out >= 0) close(m_out);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // One line of the child's output without its "\n" (empty at the end).
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(m_out, &c, 1) == 1) {
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  std::string ReadAll() {
    std::string s;
    char buf[256];
    ssize_t n;
    while ((n = read(m_out, buf, sizeof buf)) > 0) s.append(buf, (size_t)n);
    return s;
  }
  void Kill() { kill(m_pid, SIGKILL); }
  // The exit status (or 128 + signal).
  int Wait() {
    int status = 0;
    if (m_pid <= 0) return m_status;
    if (waitpid(m_pid, &status, 0) != m_pid) return -1;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // True while the child runs; once it has ended, Wait gives its status.
  bool Running() {
    if (m_pid <= 0) return false;
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == 0) return true;
    m_pid = -1;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  int m_status = -1;
};

}  // namespace kvtest
