// Two real Kumovar processes in a temporary program folder: the second start
// wakes the first and ends at once; closing the first clears winHandle.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "Clock.h"
#include "FileSys.h"
#include "Profile.h"
#include "RemoteMsg.h"
#include "WinMsg.h"

extern char** environ;

namespace {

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
  bool Started() const { return m_pid > 0; }
  // Exit status, or -1 when it still runs after `ms`.
  int Wait(int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(20000);
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
  bool m_done = false;
};

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

template <typename Pred>
bool WaitFor(Pred pred, int ms) {
  for (int waited = 0; waited <= ms; waited += 20) {
    if (pred()) return true;
    usleep(20000);
  }
  return false;
}

TEST(TwoInstances, SecondStartWakesTheFirstAndEnds) {
  std::string folder = std::string(std::getenv("KV_TEST_ROOT")) + "/e2e/";
  ASSERT_TRUE(CreateDirectory(folder.c_str(), nullptr));
  std::string exe = folder + "Kumovar";
  ASSERT_TRUE(CopyFile(KV_KUMOVAR_EXE, exe.c_str(), FALSE));
  ASSERT_EQ(chmod(exe.c_str(), 0755), 0);
  std::string ini = folder + "Kumovar.ini";
  WritePrivateProfileString("SYSTEM", "BootUpdateCheck", "0", ini.c_str());
  WritePrivateProfileString("SYSTEM", "StartUpDataRec", "0", ini.c_str());
  auto handle = [&] {
    char buf[64];
    GetPrivateProfileString("SYSTEM", "winHandle", "", buf, sizeof buf, ini.c_str());
    return std::string(buf);
  };

  Process first(exe, folder + "trace1.txt");
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitFor([&] { return !handle().empty() && handle() != "0"; }, 15000)) << "the first window never published its handle";
  std::string published = handle();

  Process second(exe, folder + "trace2.txt");
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.Wait(15000), 0) << "the second start must end at once";
  EXPECT_EQ(handle(), published);
  EXPECT_FALSE(kv::FileExists((folder + "trace2.txt").c_str())) << "the second start shows nothing";

  // The first window was restored and brought to the front.
  EXPECT_TRUE(WaitFor([&] {
    std::string t = ReadText(folder + "trace1.txt");
    return t.find("restore Kumovar Ver1.53") != std::string::npos && t.find("foreground Kumovar Ver1.53") != std::string::npos;
  }, 10000)) << ReadText(folder + "trace1.txt");

  // Closing the first (as Updater closes a window) writes "0".
  EXPECT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(published.c_str())), WM_CLOSE, 0, 0));
  EXPECT_EQ(first.Wait(15000), 0);
  EXPECT_EQ(handle(), "0");

  // A start after that is a first instance again, and a stale handle is no hindrance.
  WritePrivateProfileString("SYSTEM", "winHandle", published.c_str(), ini.c_str());
  Process third(exe, folder + "trace3.txt");
  ASSERT_TRUE(WaitFor([&] { return handle() != published && handle() != "0"; }, 15000));
  EXPECT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(handle().c_str())), WM_CLOSE, 0, 0));
  EXPECT_EQ(third.Wait(15000), 0);
}

}  // namespace
