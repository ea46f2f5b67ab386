// A second process for the platform tests.
//   listen               prints "handle N", then "got M" for every message
//                        delivered to its target; ends at WM_CLOSE
//   hold-mutex NAME      prints "held" or "exists" and waits to be killed
//   probe-mutex NAME N   prints "probing", looks at the mutex N times
//                        (OpenMutex) and exits with 0 when every look worked
//   wait                 prints "waiting" and waits to be killed
//   ini-writer FILE ID N writes keys ID_000 to ID_(N-1) into section S of FILE
//   echo-args FILE ...   writes its folder and each argument on a line of FILE
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "NamedMutex.h"
#include "Profile.h"
#include "RemoteMsg.h"
#include "WinError.h"
#include "WinMsg.h"

namespace {

int Listen() {
  HWND hwnd = CreateMessageTarget([](UINT msg, WPARAM, LPARAM) -> LRESULT {
    std::printf("got %u\n", msg);
    std::fflush(stdout);
    if (msg == WM_CLOSE) std::exit(0);
    return 0;
  });
  int fd = kv::ListenForRemoteMessages(hwnd);
  if (fd < 0) return 2;
  std::printf("handle %ld\n", kv::HandleToLong(hwnd));
  std::fflush(stdout);
  const pid_t test = getppid();
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) {
      if (getppid() != test) return 3;  // the test went away
      continue;
    }
    kv::HandleRemoteMessages(fd);
    kv::PumpPostedMessages();
  }
}

int HoldMutex(const char* name) {
  HANDLE h = CreateMutex(nullptr, FALSE, name);
  std::printf("%s\n", !h ? "failed" : GetLastError() == ERROR_ALREADY_EXISTS ? "exists" : "held");
  std::fflush(stdout);
  for (;;) pause();
}

int ProbeMutex(const char* name, int n) {
  std::printf("probing\n");
  std::fflush(stdout);
  for (int i = 0; i < n; ++i) {
    HANDLE h = OpenMutex(SYNCHRONIZE, FALSE, name);
    if (h) {
      CloseHandle(h);
    } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
      return 4;
    }
  }
  return 0;
}

int IniWriter(const char* file, const char* id, int n) {
  for (int i = 0; i < n; ++i) {
    char key[64], value[96];
    std::snprintf(key, sizeof key, "%s_%03d", id, i);
    std::snprintf(value, sizeof value, "value of %s", key);
    if (!WritePrivateProfileString("S", key, value, file)) return 4;
  }
  return 0;
}

}  // namespace

int EchoArgs(int argc, char** argv) {
  std::string tmp = std::string(argv[2]) + ".part";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return 5;
  char cwd[4096];
  std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  std::fclose(f);
  return std::rename(tmp.c_str(), argv[2]) == 0 ? 0 : 6;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "echo-args") == 0) return EchoArgs(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "listen") == 0) return Listen();
  if (argc >= 3 && std::strcmp(argv[1], "hold-mutex") == 0) return HoldMutex(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "probe-mutex") == 0) return ProbeMutex(argv[2], std::atoi(argv[3]));
  if (argc >= 2 && std::strcmp(argv[1], "wait") == 0) {
    std::printf("waiting\n");
    std::fflush(stdout);
    for (;;) pause();
  }
  if (argc >= 5 && std::strcmp(argv[1], "ini-writer") == 0) return IniWriter(argv[2], argv[3], std::atoi(argv[4]));
  return 1;
}
