// The built KVtimer as real processes in a temporary program folder: a
// second start ends at once and leaves the first's handle, and a close sent
// to the published handle ends the first as its quit command does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

#include "ProgramTestUtil.h"
#include "RemoteMsg.h"
#include "RuntimeFolder.h"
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

  kvtest::ProgramProcess first(exe, folder + "trace1.txt");
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitFor([&] { return !handle().empty() && handle() != "0"; })) << "no handle published";
  std::string published = handle();
  EXPECT_TRUE(WaitFor([&] { return ReadText(folder + "trace1.txt").find("tray add KVtimer Ver1.53") != std::string::npos; }));
  EXPECT_FALSE(kv::FileExists((folder + "KVtimer_err.log").c_str()));

  kvtest::ProgramProcess second(exe, folder + "trace2.txt");
  ASSERT_TRUE(second.Started());
  EXPECT_EQ(second.Wait(), 0) << "a second scheduler must end at once";
  EXPECT_EQ(handle(), published);
  EXPECT_EQ(ReadText(folder + "trace2.txt").find("tray add"), std::string::npos) << "only one tray icon";
  EXPECT_EQ(first.Wait(0), -1) << "the first keeps running";

  ASSERT_TRUE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(published.c_str())), WM_CLOSE, 0, 0));
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(handle(), "0");
  EXPECT_NE(ReadText(folder + "trace1.txt").find("tray delete KVtimer Ver1.53"), std::string::npos);
  // Nobody listens on the handle any more.
  EXPECT_FALSE(kv::PostRemoteMessage(kv::LongToHandle(std::atol(published.c_str())), WM_CLOSE, 0, 0));
}

// A close record sent straight to the scheduler's socket, as a program of
// another user would try it. True when the connection was made: the
// scheduler may refuse the peer and close before the record is written, so
// a failed send after the connection counts as having reached the socket.
bool SendClose(const std::string& path, uint32_t handle) {
  int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  bool ok = connect(fd, (sockaddr*)&addr, sizeof addr) == 0;
  if (ok) {
    char rec[32] = {'K', 'V', 'M', '1'};
    uint32_t msg = WM_CLOSE;
    std::memcpy(rec + 4, &handle, 4);
    std::memcpy(rec + 8, &msg, 4);
    send(fd, rec, sizeof rec, MSG_NOSIGNAL);
  }
  close(fd);
  return ok;
}

TEST(KVtimerProgram, OnlyTheUsersOwnProgramsCanCloseIt) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  std::string folder = kvtest::FreshFolder("kvtimer_other_user");
  std::string exe = folder + "KVtimer";
  kvtest::CopyProgram(KV_KVTIMER_EXE, exe);
  auto handle = [&] { return IniValue(folder, "SYSTEM", "KVtimerWinHandle"); };
  kvtest::ProgramProcess scheduler(exe, folder + "trace.txt");
  ASSERT_TRUE(WaitFor([&] { return !handle().empty() && handle() != "0"; }));
  std::string published = handle();
  HWND hwnd = kv::LongToHandle(std::atol(published.c_str()));
  std::string path = kv::MessageSocketPath(hwnd);
  ASSERT_FALSE(path.empty());

  // Open the way to the socket, so that only the scheduler's own check stands.
  std::string runtime = kv::RuntimeFolder(), base = runtime.substr(0, runtime.rfind('/'));
  std::string root = std::getenv("KV_TEST_ROOT");
  chmod(root.c_str(), 0711);
  chmod(base.c_str(), 0711);
  chmod(runtime.c_str(), 0711);
  chmod(path.c_str(), 0777);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(SendClose(path, (uint32_t)kv::HandleToLong(hwnd)) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(runtime.c_str(), 0700);
  chmod(base.c_str(), 0700);
  chmod(root.c_str(), 0700);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the record reached the socket";
  EXPECT_EQ(scheduler.Wait(700), -1) << "another user's close must be refused";
  EXPECT_EQ(handle(), published);

  ASSERT_TRUE(kv::PostRemoteMessage(hwnd, WM_CLOSE, 0, 0));
  EXPECT_EQ(scheduler.Wait(), 0);
}

}  // namespace
