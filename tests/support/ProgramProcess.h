// Whole-program tests: a program of ours started as a real process with a
// trace file of its window events (offscreen), and the end of the processes
// a test's code has started. Every wait ends when its event has happened;
// the guard time (Wait.h) only stops a hang.
#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Process.h"
#include "Wait.h"

extern char** environ;

namespace kvtest {

class ProgramProcess {
 public:
  ProgramProcess(const std::string& exe, const std::string& trace) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("KV_AFX_TRACE=", 0) != 0) env.push_back(*e);
    env.push_back("KV_AFX_TRACE=" + trace);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = exe;
    char* argv[] = {arg0.data(), nullptr};
    if (posix_spawn(&m_pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) m_pid = -1;
  }
  ~ProgramProcess() {
    if (m_pid > 0 && !m_done) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;
  bool Started() const { return m_pid > 0; }
  void Signal(int sig) {
    if (m_pid > 0 && !m_done) kill(m_pid, sig);
  }
  // Exit status once it has ended; -1 when it still runs after `ms` (give a
  // time only to see that it keeps running).
  int Wait(int ms = kGuardMs) {
    int status = 0;
    bool ended = WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, ms);
    if (!ended) return -1;
    m_done = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t m_pid = -1;
  bool m_done = false;
};

// True when every program the code under test started (through the
// platform's program start) has ended: it has done all it will do. Counted
// by the layer, not read from /proc, whose list of children can miss one
// while another ends.
inline bool ChildrenEnded() { return kv::ProgramsStillRunning() == 0; }

}  // namespace kvtest
