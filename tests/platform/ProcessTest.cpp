// Named mutexes and posted messages between processes.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>

#include "ChildProcess.h"
#include "NamedMutex.h"
#include "Files.h"
#include "RemoteMsg.h"
#include "RuntimeFolder.h"
#include "WinError.h"
#include "Wait.h"
#include "WinMsg.h"

using kvtest::ChildProcess;
using kvtest::TempDir;

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1); }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    kv::SetRemotePoster(nullptr);
  }
  TempDir m_runtime;
};

// Sends a raw record, as a program of another kind (or another user) might.
bool SendRaw(const std::string& path, uint32_t handle, uint32_t msg) {
  int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  bool ok = connect(fd, (sockaddr*)&addr, sizeof addr) == 0;
  if (ok) {
    char rec[32] = {'K', 'V', 'M', '1'};
    std::memcpy(rec + 4, &handle, 4);
    std::memcpy(rec + 8, &msg, 4);
    ok = send(fd, rec, sizeof rec, MSG_NOSIGNAL) == (ssize_t)sizeof rec;
  }
  close(fd);
  return ok;
}

}  // namespace

TEST_F(ProcessTest, MutexRefusedToSecondProcessAndFreedWhenHolderIsKilled) {
  ChildProcess holder({KV_PLATFORM_HELPER, "hold-mutex", "Kumovar"});
  ASSERT_EQ(holder.ReadLine(), "held");
  HANDLE h = CreateMutex(nullptr, FALSE, "Kumovar");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(h);
  // Another name is free.
  h = CreateMutex(nullptr, FALSE, "KVtimer");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(h);

  holder.Kill();  // killed, never closed
  EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
  h = CreateMutex(nullptr, FALSE, "Kumovar");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // Held now: a second open in this process is refused as well.
  HANDLE again = CreateMutex(nullptr, FALSE, "Kumovar");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(again);

  // A program started by the holder does not inherit the lock.
  ChildProcess started({KV_PLATFORM_HELPER, "wait"});
  ASSERT_EQ(started.ReadLine(), "waiting");  // past its exec
  CloseHandle(h);
  h = CreateMutex(nullptr, FALSE, "Kumovar");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(h);

  struct stat st;
  ASSERT_EQ(stat(kv::RuntimeFolder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// OpenMutex tells a held name from a free one, in another process or this
// one, and a name whose holder was killed is free again.
TEST_F(ProcessTest, OpenMutexSeesWhetherANameIsHeld) {
  auto held = [](const char* name) {
    HANDLE h = OpenMutex(SYNCHRONIZE, FALSE, name);
    DWORD error = GetLastError();
    if (h) CloseHandle(h);
    EXPECT_EQ(error, h ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND);
    return h != nullptr;
  };
  EXPECT_FALSE(held("KVtimer")) << "never held: no lock file";
  {
    ChildProcess holder({KV_PLATFORM_HELPER, "hold-mutex", "KVtimer"});
    ASSERT_EQ(holder.ReadLine(), "held");
    EXPECT_TRUE(held("KVtimer"));
    EXPECT_FALSE(held("Kumovar"));
    holder.Kill();
    EXPECT_EQ(holder.Wait(), 128 + SIGKILL);
  }
  EXPECT_FALSE(held("KVtimer")) << "freed by the holder's death";
  HANDLE own = CreateMutex(nullptr, TRUE, "KVtimer");
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(held("KVtimer")) << "held by this process";
  CloseHandle(own);
  EXPECT_FALSE(held("KVtimer"));
}

// Looking never takes the lock: while another process looks at the name
// over and over, every CreateMutex of this process gets it. A look that took
// the lock for a moment would make some of these starts end as a second
// instance.
TEST_F(ProcessTest, LookingAtAMutexNeverMakesAStartFail) {
  ChildProcess prober({KV_PLATFORM_HELPER, "probe-mutex", "KVtimer", "20000"});
  ASSERT_EQ(prober.ReadLine(), "probing");
  int refused = 0;
  do {
    HANDLE h = CreateMutex(nullptr, TRUE, "KVtimer");
    ASSERT_NE(h, nullptr);
    if (GetLastError() == ERROR_ALREADY_EXISTS) ++refused;
    CloseHandle(h);
  } while (prober.Running());
  EXPECT_EQ(prober.Wait(), 0);
  EXPECT_EQ(refused, 0);
}

TEST_F(ProcessTest, RuntimeFolderMustBePrivate) {
  std::string folder = kv::RuntimeFolder();
  ASSERT_FALSE(folder.empty());
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(kv::RuntimeFolder(), "");
  EXPECT_EQ(CreateMutex(nullptr, FALSE, "Kumovar"), nullptr);
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(kv::RuntimeFolder(), folder);
}

TEST_F(ProcessTest, PostedMessagesReachAnotherProcess) {
  ChildProcess listener({KV_PLATFORM_HELPER, "listen"});
  std::string line = listener.ReadLine();
  ASSERT_EQ(line.rfind("handle ", 0), 0u) << line;
  HWND remote = kv::LongToHandle(std::atol(line.c_str() + 7));

  EXPECT_FALSE(PostMessage(remote, UM_ACTIVATE_MAIN, 0, 0));  // no poster installed yet
  kv::InstallRemotePoster();
  EXPECT_TRUE(PostMessage(remote, UM_ACTIVATE_MAIN, 0, 0));
  EXPECT_FALSE(PostMessage(remote, WM_USER + 5, 0, 0));  // not a message the programs exchange
  // A raw record with another message, or for another handle, is dropped by the listener.
  std::string path = kv::MessageSocketPath(remote);
  EXPECT_TRUE(SendRaw(path, (uint32_t)kv::HandleToLong(remote), WM_COMMAND));
  EXPECT_TRUE(SendRaw(path, (uint32_t)kv::HandleToLong(remote) + 1, WM_CLOSE));
  EXPECT_TRUE(PostMessage(remote, WM_CLOSE, 0, 0));
  EXPECT_EQ(listener.ReadAll(), "got 1025\ngot 16\n");
  EXPECT_EQ(listener.Wait(), 0);
  // Nobody listens any more.
  EXPECT_FALSE(PostMessage(remote, UM_ACTIVATE_MAIN, 0, 0));
}

TEST_F(ProcessTest, ListenerRefusesOtherUsers) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  int got = 0;
  HWND hwnd = CreateMessageTarget([&](UINT, WPARAM, LPARAM) -> LRESULT {
    ++got;
    return 0;
  });
  int fd = kv::ListenForRemoteMessages(hwnd);
  ASSERT_GE(fd, 0);
  std::string path = kv::MessageSocketPath(hwnd);
  // Open the way to the socket so that only the uid check stands.
  chmod(m_runtime.Path().c_str(), 0711);
  chmod(kv::RuntimeFolder().c_str(), 0711);
  chmod(path.c_str(), 0777);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(SendRaw(path, (uint32_t)kv::HandleToLong(hwnd), UM_ACTIVATE_MAIN) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);  // it did connect and send
  pollfd p{fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, kvtest::kGuardMs), 1);
  EXPECT_EQ(kv::HandleRemoteMessages(fd), 0);
  kv::PumpPostedMessages();
  EXPECT_EQ(got, 0);

  // The same record from this user is delivered.
  ASSERT_TRUE(SendRaw(path, (uint32_t)kv::HandleToLong(hwnd), UM_ACTIVATE_MAIN));
  ASSERT_EQ(poll(&p, 1, kvtest::kGuardMs), 1);
  EXPECT_EQ(kv::HandleRemoteMessages(fd), 1);
  kv::PumpPostedMessages();
  EXPECT_EQ(got, 1);
  chmod(kv::RuntimeFolder().c_str(), 0700);
  kv::StopListeningForRemoteMessages(fd);
  EXPECT_FALSE(std::filesystem::exists(path));
  DestroyMessageTarget(hwnd);
}
