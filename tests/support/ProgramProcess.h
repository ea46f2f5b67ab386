// Whole-program tests: a program of ours started as a real process with a
// trace file of its window events (offscreen), and the end of the processes
// a test's code has started. Every wait ends when its event has happened;
// the guard time (Wait.h) only stops a hang.
#pragma once
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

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

// True when no child process of this one still runs (ended ones may wait to
// be reaped): whatever the code under test started has done all it will do.
inline bool ChildrenEnded() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return true;
  bool ended = true;
  while (dirent* t = readdir(tasks)) {
    if (t->d_name[0] == '.') continue;
    std::ifstream kids(std::string("/proc/self/task/") + t->d_name + "/children");
    for (pid_t kid; ended && kids >> kid;) {
      std::ifstream stat("/proc/" + std::to_string(kid) + "/stat");
      std::string line;
      std::getline(stat, line);
      size_t close = line.rfind(')');
      if (close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z') ended = false;
    }
  }
  closedir(tasks);
  return ended;
}

}  // namespace kvtest
