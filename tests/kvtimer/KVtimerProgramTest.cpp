// The built KVtimer as real processes in a temporary program folder: a
// second start ends at once and leaves the first's handle, and a close sent
// to the published handle ends the first as its quit command does.
#include <gtest/gtest.h>

#include <string>

#include "ProgramTestUtil.h"
#include "RemoteMsg.h"
#include "WinMsg.h"

namespace {

using kvtest::IniValue;
using kvtest::ReadText;
using kvtest::WaitFor;

TEST(KVtimerProgram, SecondStartEndsAtOnceAndCloseEndsTheFirst) {
  std::string folder = kvtest::FreshFolder("kvtimer_e2e");
  std::string exe = folder + "KVtimer";
  kvtest::CopyProgram(KV_KVTIMER_EXE, exe);
  kvtest::WriteText(folder + "KVtimer_err.log", "previous run\r\n");
  auto handle = [&] { return IniValue(folder, "SYSTEM", "KVtimerWinHandle"); };

  kvtest::Process first(exe, folder + "trace1.txt");
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitFor([&] { return !handle().empty() && handle() != "0"; }, 15000)) << "no handle published";
  std::string published = handle();
  EXPECT_TRUE(WaitFor([&] { return ReadText(folder + "trace1.txt").find("tray add KVtimer Ver1.53") != std::string::npos; }, 5000));
  EXPECT_FALSE(kv::FileExists((folder + "KVtimer_err.log").c_str()));

  kvtest::Process second(exe, folder + "trace2.txt");
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.Wait(15000), 0) << "a second scheduler must end at once";
  EXPECT_EQ(handle(), published);
  EXPECT_EQ(ReadText(folder + "trace2.txt").find("tray add"), std::string::npos) << "only one tray icon";
  EXPECT_EQ(first.Wait(0), -1) << "the first keeps running";

  ASSERT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(published.c_str())), WM_CLOSE, 0, 0));
  EXPECT_EQ(first.Wait(15000), 0);
  EXPECT_EQ(handle(), "0");
  EXPECT_NE(ReadText(folder + "trace1.txt").find("tray delete KVtimer Ver1.53"), std::string::npos);
  // Nobody listens on the handle any more.
  EXPECT_FALSE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(published.c_str())), WM_CLOSE, 0, 0));
}

}  // namespace
