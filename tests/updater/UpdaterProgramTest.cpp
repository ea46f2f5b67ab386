// The built Updater against a real KVtimer in a temporary program folder
// (the main program is a stand-in that notes its starts): with files waiting
// it closes the running scheduler through its published handle, installs the
// files, starts the scheduler again and the main program and ends; with
// nothing waiting it only starts the main program and ends.
#include <gtest/gtest.h>

#include <string>

#include "ProgramTestUtil.h"
#include "RemoteMsg.h"
#include "WinMsg.h"

namespace {

using kvtest::IniValue;
using kvtest::WaitFor;

class UpdaterProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = kvtest::FreshFolder("updater_e2e");
    kvtest::CopyProgram(KV_UPDATER_EXE, m_folder + "Updater");
    kvtest::CopyProgram(KV_KVTIMER_EXE, m_folder + "KVtimer");
    kvtest::WriteStandIn(m_folder, "Kumovar");
  }
  std::string Handle() { return IniValue(m_folder, "SYSTEM", "KVtimerWinHandle"); }
  bool Published() { return !Handle().empty() && Handle() != "0"; }
  std::string m_folder;
};

TEST_F(UpdaterProgram, ClosesTheSchedulerInstallsAndStartsBothPrograms) {
  ASSERT_TRUE(CreateDirectory((m_folder + "Update").c_str(), nullptr));
  kvtest::WriteText(m_folder + "Kumovar.Release.note", "old");
  kvtest::WriteText(m_folder + "Update/Kumovar.Release.note", "new");
  // A new scheduler program waits as well: it replaces the closed one.
  kvtest::CopyProgram(KV_KVTIMER_EXE, m_folder + "Update/KVtimer");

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

TEST_F(UpdaterProgram, NothingWaitingStartsOnlyTheMainProgram) {
  ASSERT_TRUE(CreateDirectory((m_folder + "Update").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectory((m_folder + "Update/sub").c_str(), nullptr));
  kvtest::ProgramProcess updater(m_folder + "Updater", m_folder + "trace-updater.txt");
  EXPECT_EQ(updater.Wait(), 0);
  EXPECT_TRUE(WaitFor([&] { return kvtest::Starts(m_folder, "Kumovar") == 1; }));
  EXPECT_EQ(Handle(), "") << "no scheduler was started";
}

}  // namespace
