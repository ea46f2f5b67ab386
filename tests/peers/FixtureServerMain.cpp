// kv_fixture_server: the fixture data server as a program of its own, for the
// demo and for tests that start it as a separate process.
//
//   kv_fixture_server [--bind ADDR] [--port N] [--port-file FILE] [--log FILE]
//                     [--proxy-user USER --proxy-password PASSWORD] FOLDER...
//
// Each FOLDER is a fixture tree (its routes.txt and those of its sub-folders)
// or a single routes.txt. The server listens on ADDR (127.0.0.1) and port N
// (0: an ephemeral port), prints "listening on ADDR:PORT", writes the port to
// the port file when asked, logs every request line and header to the log
// (standard error when none is given), and runs until SIGINT or SIGTERM.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "FixtureServer.h"

namespace {

void Usage() {
  fprintf(stderr,
          "usage: kv_fixture_server [--bind ADDR] [--port N] [--port-file FILE] [--log FILE]\n"
          "                         [--proxy-user USER --proxy-password PASSWORD] FOLDER...\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string bind = "127.0.0.1", portFile, logFile, user, password;
  long port = 0;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        Usage();
        exit(2);
      }
      *out = argv[++i];
    };
    std::string v;
    if (a == "--bind") value(&bind);
    else if (a == "--port") { value(&v); port = strtol(v.c_str(), nullptr, 10); }
    else if (a == "--port-file") value(&portFile);
    else if (a == "--log") value(&logFile);
    else if (a == "--proxy-user") value(&user);
    else if (a == "--proxy-password") value(&password);
    else if (a == "-h" || a == "--help") { Usage(); return 0; }
    else if (!a.empty() && a[0] == '-') { Usage(); return 2; }
    else folders.push_back(a);
  }
  if (port < 0 || port > 65535) {
    Usage();
    return 2;
  }

  // Block the stop signals before any thread starts, so only sigwait sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  kvtest::FixtureServer server;
  for (const auto& f : folders) {
    std::string error;
    bool ok = f.size() >= 10 && f.compare(f.size() - 10, 10, "routes.txt") == 0 ? server.LoadRoutes(f, &error)
                                                                               : server.LoadFixtureTree(f, &error);
    if (!ok) {
      fprintf(stderr, "kv_fixture_server: %s\n", error.c_str());
      return 1;
    }
  }
  if (!user.empty()) server.SetProxyCredentials(user, password);

  FILE* log = stderr;
  if (!logFile.empty()) {
    log = fopen(logFile.c_str(), "a");
    if (!log) {
      fprintf(stderr, "kv_fixture_server: cannot open %s: %s\n", logFile.c_str(), strerror(errno));
      return 1;
    }
  }
  std::mutex logMutex;
  server.SetRequestObserver([&](const kvtest::RecordedRequest& r) {
    std::lock_guard<std::mutex> lock(logMutex);
    fprintf(log, "%s\n", r.requestLine.c_str());
    for (const auto& h : r.headers) fprintf(log, "%s: %s\n", h.first.c_str(), h.second.c_str());
    fprintf(log, "\n");
    fflush(log);
  });

  if (!server.Start(bind, (uint16_t)port)) {
    fprintf(stderr, "kv_fixture_server: %s\n", server.LastError().c_str());
    return 1;
  }
  if (!portFile.empty()) {
    // Written beside and renamed, so a reader never sees half a number.
    std::string tmp = portFile + ".tmp";
    FILE* pf = fopen(tmp.c_str(), "w");
    if (!pf || fprintf(pf, "%u\n", server.Port()) < 0 || fclose(pf) != 0 || rename(tmp.c_str(), portFile.c_str())) {
      fprintf(stderr, "kv_fixture_server: cannot write %s\n", portFile.c_str());
      return 1;
    }
  }
  printf("listening on %s:%u\n", bind.c_str(), server.Port());
  fflush(stdout);

  int sig = 0;
  sigwait(&stopSignals, &sig);
  server.Stop();
  if (log != stderr) fclose(log);
  return 0;
}
