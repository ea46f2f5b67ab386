// The built Updater against a real KVtimer in a temporary program folder
// (the main program is a stand-in that notes its starts): with files waiting
// it closes the running scheduler through its published handle, waits until
// it has ended (also while it is busy inside a retrieval or has its settings
// dialog open), installs the files, starts the scheduler again and the main
// program and ends; with nothing waiting it only starts the main program and
// ends. Every wait is for an event (a handle published, a request arriving,
// a trace line, a process ending), with a deadline only against a hang.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>

#include "FixtureServer.h"
#include "NamedMutex.h"
#include "ProgramTestUtil.h"
#include "RemoteMsg.h"
#include "WinMsg.h"

namespace {

using kvtest::IniValue;
using kvtest::WaitFor;

// Processes of this user running the program file `exe` (also those whose
// file has since been replaced by a new one).
int RunningCopies(const std::string& exe) {
  int n = 0;
  DIR* proc = opendir("/proc");
  while (dirent* e = proc ? readdir(proc) : nullptr) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    char link[4096];
    ssize_t len = readlink(("/proc/" + std::string(e->d_name) + "/exe").c_str(), link, sizeof link - 1);
    if (len <= 0) continue;
    std::string target(link, (size_t)len);
    if (target == exe || target == exe + " (deleted)") ++n;
  }
  if (proc) closedir(proc);
  return n;
}

bool SchedulerLockHeld() {
  HANDLE h = OpenMutex(SYNCHRONIZE, FALSE, "KVtimer");
  if (h) CloseHandle(h);
  return h != nullptr;
}

// A data server (the program's proxy) that accepts every request and
// answers none until Release; then each gets its reply (a "not found").
class SilentServer {
 public:
  SilentServer() {
    m_server.SetRequestObserver([this](const kvtest::RecordedRequest&) {
      std::unique_lock<std::mutex> lock(m_mutex);
      ++m_held;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_released; });
    });
    EXPECT_TRUE(m_server.Start()) << m_server.LastError();
  }
  ~SilentServer() {
    Release();
    m_server.Stop();
  }
  uint16_t Port() const { return m_server.Port(); }
  bool WaitForRequest() {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(kvtest::kGuardMs), [this] { return m_held > 0; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released = true;
    m_changed.notify_all();
  }

 private:
  kvtest::FixtureServer m_server;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_held = 0;
  bool m_released = false;
};

class UpdaterProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = kvtest::FreshFolder("updater_e2e");
    kvtest::CopyProgram(KV_UPDATER_EXE, m_folder + "Updater");
    kvtest::CopyProgram(KV_KVTIMER_EXE, m_folder + "KVtimer");
    kvtest::WriteStandIn(m_folder, "Kumovar");
  }
  std::string Handle() { return IniValue(m_folder, "SYSTEM", "KVtimerWinHandle"); }
  void Ini(const char* section, const char* key, const std::string& value) {
    WritePrivateProfileString(section, key, value.c_str(), (m_folder + "Kumovar.ini").c_str());
  }
  bool Published() { return !Handle().empty() && Handle() != "0"; }
  // An update waits: a data file and a new scheduler program, which replaces
  // the closed one.
  void WaitingUpdate() {
    ASSERT_TRUE(CreateDirectory((m_folder + "Update").c_str(), nullptr));
    kvtest::WriteText(m_folder + "Kumovar.Release.note", "old");
    kvtest::WriteText(m_folder + "Update/Kumovar.Release.note", "new");
    kvtest::CopyProgram(KV_KVTIMER_EXE, m_folder + "Update/KVtimer");
  }
  std::string m_folder;
};

TEST_F(UpdaterProgram, ClosesTheSchedulerInstallsAndStartsBothPrograms) {
  WaitingUpdate();

  kvtest::ProgramProcess scheduler(m_folder + "KVtimer", m_folder + "trace-kvtimer.txt");
  ASSERT_TRUE(WaitFor([&] { return Published(); }));
  std::string first = Handle();

  kvtest::ProgramProcess updater(m_folder + "Updater", m_folder + "trace-updater.txt");
  EXPECT_EQ(scheduler.Wait(), 0) << "the running scheduler is closed";
  EXPECT_EQ(updater.Wait(), 0);
  EXPECT_EQ(kvtest::ReadText(m_folder + "Kumovar.Release.note"), "new");
  EXPECT_FALSE(kv::FileExists((m_folder + "Update/Kumovar.Release.note").c_str()));
  EXPECT_FALSE(kv::FileExists((m_folder + "Update/KVtimer").c_str()));
  EXPECT_TRUE(WaitFor([&] { return kvtest::Starts(m_folder, "Kumovar") == 1; }));

  // The scheduler runs again, with a new handle; it is not our child, so it
  // is closed the way the updater closed the first.
  ASSERT_TRUE(WaitFor([&] { return Published() && Handle() != first; })) << Handle();
  ASSERT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(Handle().c_str())), WM_CLOSE, 0, 0));
  EXPECT_TRUE(WaitFor([&] { return Handle() == "0"; }));
}

// The scheduler is busy when the update comes: inside a retrieval from a
// server that accepts and does not answer, or with its settings dialog open
// (a scheduler with a user at that dialog, built from KVtimer's code). It
// handles the close only when that is over; Updater waits for it, and
// afterwards exactly one scheduler, the new one, runs and holds the lock.
TEST_F(UpdaterProgram, BusySchedulerIsWaitedForAndOneRunsAfterTheUpdate) {
  for (bool inRetrieval : {true, false}) {
    SCOPED_TRACE(inRetrieval ? "inside a retrieval" : "settings dialog open");
    SetUp();
    SilentServer server;
    if (inRetrieval) {
      // The hourly icon fetch runs 100 ms after the start.
      for (const char* list : {"PinpointDlg1.cache", "PinpointDlg2.cache", "PinpointDlg3.cache"})
        kvtest::WriteText(m_folder + list,
                          kvtest::ReadText(std::string(KV_SOURCE_DIR) + "/tests/fixtures/pinpoint/expected/" + list));
      Ini("PROXY", "UseProxyFlag", "1");
      Ini("PROXY", "ProxyServerName", "127.0.0.1");
      Ini("PROXY", "ProxyServerPort", std::to_string(server.Port()));
      Ini("AUTO_REC", "IconUseFlag", "1");
    } else {
      kvtest::CopyProgram(KV_SCHEDULER_AT_SETTINGS_EXE, m_folder + "KVtimer");
      Ini("AUTO_REC", "IconUseFlag", "0");
    }
    WaitingUpdate();

    kvtest::ProgramProcess scheduler(m_folder + "KVtimer", m_folder + "trace-kvtimer.txt");
    ASSERT_TRUE(WaitFor([&] { return Published(); }));
    const std::string first = Handle();
    if (inRetrieval) {
      ASSERT_TRUE(server.WaitForRequest()) << "the scheduler is inside its retrieval";
    } else {
      ASSERT_TRUE(WaitFor([&] { return kv::FileExists((m_folder + "settings-open").c_str()); }));
    }

    kvtest::ProgramProcess updater(m_folder + "Updater", m_folder + "trace-updater.txt");
    ASSERT_TRUE(WaitFor([&] { return kvtest::ReadText(m_folder + "trace-updater.txt").find("close KVtimer") != std::string::npos; }));
    EXPECT_TRUE(SchedulerLockHeld()) << "the close waits for the scheduler's work";
    EXPECT_EQ(kvtest::ReadText(m_folder + "Kumovar.Release.note"), "old");

    // The work is over: the server answers, or the user cancels the dialog.
    if (inRetrieval)
      server.Release();
    else
      scheduler.Signal(SIGUSR1);
    EXPECT_EQ(scheduler.Wait(), 0) << "the busy scheduler ends after its work";
    EXPECT_EQ(updater.Wait(), 0);
    EXPECT_EQ(kvtest::ReadText(m_folder + "Kumovar.Release.note"), "new");
    EXPECT_FALSE(kv::FileExists((m_folder + "Update/KVtimer").c_str()));
    EXPECT_TRUE(WaitFor([&] { return kvtest::Starts(m_folder, "Kumovar") == 1; }));

    ASSERT_TRUE(WaitFor([&] { return Published() && Handle() != first; })) << Handle();
    EXPECT_TRUE(SchedulerLockHeld());
    EXPECT_EQ(RunningCopies(m_folder + "KVtimer"), 1);
    ASSERT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(Handle().c_str())), WM_CLOSE, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return Handle() == "0" && !SchedulerLockHeld(); }));
  }
}

TEST_F(UpdaterProgram, NothingWaitingStartsOnlyTheMainProgram) {
  ASSERT_TRUE(CreateDirectory((m_folder + "Update").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectory((m_folder + "Update/sub").c_str(), nullptr));
  kvtest::ProgramProcess updater(m_folder + "Updater", m_folder + "trace-updater.txt");
  EXPECT_EQ(updater.Wait(), 0);
  EXPECT_TRUE(WaitFor([&] { return kvtest::Starts(m_folder, "Kumovar") == 1; }));
  EXPECT_EQ(Handle(), "") << "no scheduler was started";
}

}  // namespace
