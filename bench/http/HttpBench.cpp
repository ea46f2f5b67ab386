// bench_http [rounds]: fetches a 5 MB and a 50 KB body from a loopback
// server, with CIHttpEx as the programs' operations fetch (full log at level
// 3, the old log and result deleted first, the result into a file) and with
// the curl command into a file. Each round times a batch of fetches of each;
// the medians of the rounds and their ratio CIHttpEx / curl are printed.
// curl's times include starting its process, which dominates small bodies.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CIHttpEx.h"

extern char** environ;

namespace {

double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

// Serves "/big" (5 MB) and "/small" (50 KB) with Content-Length, HTTP/1.0.
class Server {
 public:
  Server() : m_big(5u * 1024u * 1024u, 'b'), m_small(50u * 1024u, 's') {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_fd, (sockaddr*)&sa, sizeof(sa)) != 0 || listen(m_fd, 16) != 0) {
      perror("listen");
      exit(1);
    }
    socklen_t len = sizeof(sa);
    getsockname(m_fd, (sockaddr*)&sa, &len);
    m_port = ntohs(sa.sin_port);
    m_thread = std::thread([this] { Run(); });
  }
  ~Server() {
    m_stop = true;
    m_thread.join();
    ::close(m_fd);
  }
  int Port() const { return m_port; }

 private:
  void Run() {
    while (!m_stop) {
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(m_fd, nullptr, nullptr);
      if (c < 0) continue;
      std::string req;
      char buf[4096];
      while (req.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(c, buf, sizeof(buf), 0);
        if (n <= 0) break;
        req.append(buf, (size_t)n);
      }
      const std::string& body = req.find(" /big ") != std::string::npos ? m_big : m_small;
      std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n";
      send(c, head.data(), head.size(), MSG_NOSIGNAL);
      size_t done = 0;
      while (done < body.size()) {
        ssize_t n = send(c, body.data() + done, body.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += (size_t)n;
      }
      // Wait for the client to hang up, so it never meets a reset.
      while (recv(c, buf, sizeof(buf), 0) > 0) {
      }
      ::close(c);
    }
  }
  std::string m_big, m_small;
  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// One fetch as an operation makes it: the log at level 3 started afresh, the
// dotted address used as it is, the old result deleted, the body into a file.
double CabloFetch(int port, const char* path, const std::string& out, const std::string& log, int times) {
  double start = Seconds();
  for (int i = 0; i < times; ++i) {
    CIHttpEx http;
    http.OutputLog(3, log.c_str());
    unlink(log.c_str());
    http.SetServer("127.0.0.1", (unsigned)port);
    http.SetNonIP2HostSearch(1);
    http.SetResFile(out.c_str(), 0);
    unlink(out.c_str());
    if (http.SendGetRequest(path) != 1) {
      fprintf(stderr, "CIHttpEx fetch failed\n");
      exit(1);
    }
  }
  return (Seconds() - start) / times;
}

double CurlFetch(int port, const char* path, const std::string& out, int times) {
  std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
  const char* argv[] = {"curl", "-s", "-0", "--noproxy", "*", "-o", out.c_str(), url.c_str(), nullptr};
  double start = Seconds();
  for (int i = 0; i < times; ++i) {
    pid_t pid;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, (char* const*)argv, environ) != 0) {
      fprintf(stderr, "curl cannot be started\n");
      exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "curl failed\n");
      exit(1);
    }
  }
  return (Seconds() - start) / times;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 7;
  if (rounds < 1) rounds = 1;
  unsetenv("http_proxy");
  Server server;
  char tmpl[] = "/tmp/bench-http-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  std::string dir = tmpl;
  std::string a = dir + "/cablo.res", log = dir + "/cablo.log", b = dir + "/curl.res";
  struct {
    const char* name;
    const char* path;
    int times;
  } cases[] = {{"5 MB", "/big", 10}, {"50 KB", "/small", 50}};
  printf("median of %d rounds, each the mean of a batch of fetches\n", rounds);
  printf("%-8s %14s %14s %10s\n", "body", "CIHttpEx ms", "curl ms", "ratio");
  for (auto& c : cases) {
    CabloFetch(server.Port(), c.path, a, log, 1);  // warm-up
    CurlFetch(server.Port(), c.path, b, 1);
    std::vector<double> t1, t2;
    for (int r = 0; r < rounds; ++r) {
      t1.push_back(CabloFetch(server.Port(), c.path, a, log, c.times));
      t2.push_back(CurlFetch(server.Port(), c.path, b, c.times));
    }
    double m1 = Median(t1), m2 = Median(t2);
    printf("%-8s %14.3f %14.3f %10.2f\n", c.name, m1 * 1000, m2 * 1000, m1 / m2);
  }
  unlink(a.c_str());
  unlink(log.c_str());
  unlink(b.c_str());
  rmdir(dir.c_str());
  return 0;
}
