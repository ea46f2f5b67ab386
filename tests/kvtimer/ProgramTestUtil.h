// Helpers of the tests of the resident scheduler and the updater: a
// temporary program folder, real processes started from it, waiting for a
// condition, stand-in programs and settings read from outside.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "FileSys.h"
#include "Profile.h"

extern char** environ;

namespace kvtest {

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Waits (real time) until pred() holds; the Qt loop runs meanwhile.
template <typename Pred>
bool WaitFor(Pred pred, int ms) {
  for (int waited = 0; waited <= ms; waited += 10) {
    if (pred()) return true;
    QCoreApplication::processEvents();
    usleep(10000);
  }
  return pred();
}

// A fresh, empty folder under the test run's root, with a trailing "/".
inline std::string FreshFolder(const std::string& name) {
  std::string folder = std::string(std::getenv("KV_TEST_ROOT")) + "/" + name + "/";
  std::string rm = "rm -rf '" + folder + "'";
  if (std::system(rm.c_str()) != 0) ADD_FAILURE() << rm;
  mkdir(folder.c_str(), 0755);
  return folder;
}

// A stand-in program: a script that appends a line to started-<name>.txt in
// its own folder each time it is started, and its process id to
// pids-<name>.txt, then ends.
inline void WriteStandIn(const std::string& folder, const std::string& name) {
  std::string path = folder + name;
  WriteText(path, "#!/bin/sh\necho $$ >> \"$(dirname \"$0\")/pids-" + name + ".txt\"\n"
                  "echo started >> \"$(dirname \"$0\")/started-" + name + ".txt\"\n");
  chmod(path.c_str(), 0755);
}

inline int Starts(const std::string& folder, const std::string& name) {
  std::string t = ReadText(folder + "started-" + name + ".txt");
  int n = 0;
  for (size_t p = t.find("started"); p != std::string::npos; p = t.find("started", p + 1)) ++n;
  return n;
}

inline void CopyProgram(const char* built, const std::string& to) {
  ASSERT_TRUE(CopyFile(built, to.c_str(), FALSE)) << built;
  ASSERT_EQ(chmod(to.c_str(), 0755), 0);
}

inline std::string IniValue(const std::string& folder, const char* section, const char* key) {
  char buf[256];
  GetPrivateProfileString(section, key, "", buf, sizeof buf, (folder + "Kumovar.ini").c_str());
  return buf;
}

// A program started as a real process, with a trace file of its window
// events; killed at the end of the test if it still runs.
class Process {
 public:
  Process(const std::string& exe, const std::string& trace) {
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
  ~Process() {
    if (m_pid > 0 && !m_done) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  bool Started() const { return m_pid > 0; }
  // Exit status, or -1 when it still runs after `ms`.
  int Wait(int ms) {
    for (int waited = 0; waited <= ms; waited += 10) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
  bool m_done = false;
};

}  // namespace kvtest
