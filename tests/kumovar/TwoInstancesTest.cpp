// Two real Kumovar processes in a temporary program folder: the second start
// wakes the first and ends at once; closing the first clears winHandle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "Clock.h"
#include "FileSys.h"
#include "Profile.h"
#include "ProgramProcess.h"
#include "RemoteMsg.h"
#include "WinMsg.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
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

  kvtest::ProgramProcess first(exe, folder + "trace1.txt");
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(kvtest::WaitUntil([&] { return !handle().empty() && handle() != "0"; })) << "the first window never published its handle";
  std::string published = handle();

  kvtest::ProgramProcess second(exe, folder + "trace2.txt");
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.Wait(), 0) << "the second start must end at once";
  EXPECT_EQ(handle(), published);
  EXPECT_FALSE(kv::FileExists((folder + "trace2.txt").c_str())) << "the second start shows nothing";

  // The first window was restored and brought to the front.
  EXPECT_TRUE(kvtest::WaitUntil([&] {
    std::string t = ReadText(folder + "trace1.txt");
    return t.find("restore Kumovar Ver1.53") != std::string::npos && t.find("foreground Kumovar Ver1.53") != std::string::npos;
  })) << ReadText(folder + "trace1.txt");

  // Closing the first (as Updater closes a window) writes "0".
  EXPECT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(published.c_str())), WM_CLOSE, 0, 0));
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(handle(), "0");

  // A start after that is a first instance again, and a stale handle is no hindrance.
  WritePrivateProfileString("SYSTEM", "winHandle", published.c_str(), ini.c_str());
  kvtest::ProgramProcess third(exe, folder + "trace3.txt");
  ASSERT_TRUE(kvtest::WaitUntil([&] { return handle() != published && handle() != "0"; }));
  EXPECT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(handle().c_str())), WM_CLOSE, 0, 0));
  EXPECT_EQ(third.Wait(), 0);
}

}  // namespace
