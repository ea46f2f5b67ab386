#include "Pacing.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace kvtest {
namespace {

std::mutex g_mutex;
std::vector<Pacer*> g_pacers;

}  // namespace

void AddPacer(Pacer* pacer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_pacers.push_back(pacer);
}

void RemovePacer(Pacer* pacer) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_pacers.erase(std::remove(g_pacers.begin(), g_pacers.end(), pacer), g_pacers.end());
}

bool PeersSettled() {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (Pacer* p : g_pacers)
    if (!p->Settled()) return false;
  return true;
}

namespace {

// False when a thread of `pid` or of its descendants runs or waits on the disk.
bool ProcessSleeps(pid_t pid) {
  std::string base = "/proc/" + std::to_string(pid) + "/task/";
  DIR* d = opendir(base.c_str());
  if (!d) return true;  // gone
  bool sleeps = true;
  std::vector<pid_t> children;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream stat(base + e->d_name + "/stat");
    std::string line;
    std::getline(stat, line);
    // "tid (comm) S ...": the state follows the last ')'.
    size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size()) {
      char state = line[close + 2];
      if (state == 'R' || state == 'D') sleeps = false;
    }
    std::ifstream kids(base + e->d_name + "/children");
    for (pid_t kid; kids >> kid;) children.push_back(kid);
  }
  closedir(d);
  for (pid_t kid : children)
    if (sleeps && !ProcessSleeps(kid)) sleeps = false;
  return sleeps;
}

}  // namespace

ProcessPacer::ProcessPacer(pid_t pid) : m_pid(pid) { AddPacer(this); }
ProcessPacer::~ProcessPacer() { RemovePacer(this); }
bool ProcessPacer::Settled() { return m_pid <= 0 || ProcessSleeps(m_pid); }

bool ResetReachedClient(int clientPort, int serverPort) {
  FILE* f = fopen("/proc/net/tcp", "r");
  if (!f) return true;
  char line[512];
  char local[32], remote[32];
  snprintf(local, sizeof local, "0100007F:%04X", clientPort);
  snprintf(remote, sizeof remote, "0100007F:%04X", serverPort);
  bool established = false;
  while (fgets(line, sizeof line, f)) {
    // "  sl  local_address rem_address   st ..."
    char l[64], r[64];
    unsigned st = 0;
    if (sscanf(line, "%*s %63s %63s %x", l, r, &st) != 3) continue;
    if (strcmp(l, local) == 0 && strcmp(r, remote) == 0 && st == 1) established = true;
  }
  fclose(f);
  return !established;
}

int Unacknowledged(int fd) {
  // A connection the other end has reset keeps its count but will never
  // see it acknowledged.
  tcp_info info{};
  socklen_t len = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 && info.tcpi_state == TCP_CLOSE) return 0;
  int n = 0;
  if (ioctl(fd, SIOCOUTQ, &n) != 0) return 0;
  return n;
}

}  // namespace kvtest
