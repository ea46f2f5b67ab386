#include "Process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "Encoding.h"
#include "FileSys.h"

extern char** environ;

namespace {

// The programs started here that have ended and been reaped, and how many
// are not reaped yet.
struct Reaped {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<pid_t> pids;
  int running = 0;
};

Reaped& TheReaped() {
  static Reaped* r = new Reaped;  // lives as long as the threads that use it
  return *r;
}

// A started program is waited for by a thread of its own, so it is reaped as
// soon as it ends (a second copy of the main program ends at once) and never
// stays behind as a zombie while this program runs on. Nobody else waits for
// it: the caller does not learn when it ends, as with the shell's start.
void ReapWhenEnded(pid_t child) {
  {
    Reaped& r = TheReaped();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.running;
  }
  std::thread([child] {
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Reaped& r = TheReaped();
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      r.pids.insert(child);
      --r.running;
    }
    r.changed.notify_all();
  }).detach();
}

}  // namespace

namespace kv {

bool StartProgram(const std::vector<CString>& argv, const char* directory, pid_t* pid) {
  if (argv.empty()) {
    errno = EINVAL;
    return false;
  }
  std::vector<std::string> args;
  for (const CString& a : argv) args.push_back(OsPath(a));
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(&a[0]);
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string dir = directory && *directory ? OsPath(directory) : std::string();
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t child = -1;
  int r = posix_spawn(&child, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) {
    errno = r;
    return false;
  }
  ReapWhenEnded(child);
  if (pid) *pid = child;
  return true;
}

bool WaitUntilReaped(pid_t pid, int timeoutMs) {
  Reaped& r = TheReaped();
  std::unique_lock<std::mutex> lock(r.mutex);
  return r.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return r.pids.count(pid) > 0; });
}

int ProgramsStillRunning() {
  Reaped& r = TheReaped();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.running;
}

std::vector<CString> SplitCommandLine(const char* commandLine) {
  std::vector<CString> out;
  const char* p = commandLine ? commandLine : "";
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string arg;
    bool quoted = false;
    while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
      if (*p == '\\') {
        size_t n = 0;
        while (p[n] == '\\') ++n;
        if (p[n] == '"') {
          arg.append(n / 2, '\\');
          p += n;
          if (n % 2) {
            arg += '"';
            ++p;
          }
        } else {
          arg.append(n, '\\');
          p += n;
        }
      } else if (*p == '"') {
        quoted = !quoted;
        ++p;
      } else {
        if (IsCp932Lead((unsigned char)*p) && p[1]) arg += *p++;
        arg += *p++;
      }
    }
    out.push_back(CString(arg));
  }
  return out;
}

}  // namespace kv

HINSTANCE ShellExecute(HWND /*hwnd*/, const char* verb, const char* file, const char* parameters,
                       const char* directory, int /*show*/) {
  auto result = [](int v) { return (HINSTANCE)(intptr_t)v; };
  if (verb && *verb && std::strcmp(verb, "open") != 0) return result(SE_ERR_NOASSOC);
  if (!file || !*file) return result(SE_ERR_FNF);
  struct stat st;
  std::string os = kv::OsPath(file);
  if (stat(os.c_str(), &st) != 0) {
    struct stat parent;
    bool folder = stat(kv::OsParent(os).c_str(), &parent) == 0 && S_ISDIR(parent.st_mode);
    return result(folder ? SE_ERR_FNF : SE_ERR_PNF);
  }
  if (S_ISDIR(st.st_mode) || !(st.st_mode & 0111)) return result(SE_ERR_NOASSOC);
  std::vector<CString> argv{CString(file)};
  for (const CString& a : kv::SplitCommandLine(parameters)) argv.push_back(a);
  if (!kv::StartProgram(argv, directory)) return result(errno == EACCES ? SE_ERR_ACCESSDENIED : SE_ERR_FNF);
  return result(42);
}
