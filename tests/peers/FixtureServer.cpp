#include "FixtureServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Wait.h"

namespace kvtest {
namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

std::string Base64(const std::string& in) {
  static const char* tab = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    unsigned v = ((unsigned char)in[i] << 16) | ((unsigned char)in[i + 1] << 8) | (unsigned char)in[i + 2];
    out += tab[(v >> 18) & 63];
    out += tab[(v >> 12) & 63];
    out += tab[(v >> 6) & 63];
    out += tab[v & 63];
  }
  if (i + 1 == in.size()) {
    unsigned v = (unsigned char)in[i] << 16;
    out += tab[(v >> 18) & 63];
    out += tab[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    unsigned v = ((unsigned char)in[i] << 16) | ((unsigned char)in[i + 1] << 8);
    out += tab[(v >> 18) & 63];
    out += tab[(v >> 12) & 63];
    out += tab[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

bool ReadFile(const std::string& path, std::string* data) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  *data = ss.str();
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string StripPort(const std::string& hostPort) {
  size_t colon = hostPort.find(':');
  return Lower(colon == std::string::npos ? hostPort : hostPort.substr(0, colon));
}

std::string ContentTypeFor(const std::string& path) {
  std::string ext;
  size_t dot = path.rfind('.');
  if (dot != std::string::npos) ext = Lower(path.substr(dot + 1));
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "gif") return "image/gif";
  if (ext == "png") return "image/png";
  if (ext == "js") return "application/javascript";
  if (ext == "csv" || ext == "txt") return "text/plain";
  if (ext == "zip") return "application/zip";
  return "text/html";
}

const char* CharsetName(PageEncoding enc) {
  switch (enc) {
    case PageEncoding::Utf8: return "UTF-8";
    case PageEncoding::EucJp: return "EUC-JP";
    case PageEncoding::ShiftJis: return "Shift_JIS";
    case PageEncoding::Bytes: return "";
  }
  return "";
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  std::string want = Lower(name);
  for (const auto& h : headers)
    if (Lower(h.first) == want) return h.second;
  return "";
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  std::string want = Lower(name);
  for (const auto& h : headers)
    if (Lower(h.first) == want) return true;
  return false;
}

std::string EncodePage(const std::string& utf8, PageEncoding enc) {
  // Shift_JIS pages are written as Windows writes them (CP932); EUC-JP with the
  // matching table, so that the full-width tilde and minus keep their codes.
  const char* to = nullptr;
  switch (enc) {
    case PageEncoding::Utf8:
    case PageEncoding::Bytes: return utf8;
    case PageEncoding::EucJp: to = "EUC-JP-MS"; break;
    case PageEncoding::ShiftJis: to = "CP932"; break;
  }
  iconv_t cd = iconv_open(to, "UTF-8");
  if (cd == (iconv_t)-1) throw std::runtime_error(std::string("iconv_open ") + to);
  std::string out(utf8.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(utf8.data());
  size_t srcLeft = utf8.size();
  char* dst = &out[0];
  size_t dstLeft = out.size();
  size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (r == (size_t)-1) {
    size_t at = utf8.size() - srcLeft;
    throw std::runtime_error("fixture text cannot be served as " + std::string(to) + " at byte " +
                             std::to_string(at));
  }
  out.resize(out.size() - dstLeft);
  return out;
}

bool ParsePageEncoding(const std::string& name, PageEncoding* enc) {
  std::string n = Lower(name);
  if (n == "utf-8" || n == "utf8") *enc = PageEncoding::Utf8;
  else if (n == "euc-jp" || n == "eucjp") *enc = PageEncoding::EucJp;
  else if (n == "shift_jis" || n == "sjis" || n == "cp932") *enc = PageEncoding::ShiftJis;
  else if (n == "bytes") *enc = PageEncoding::Bytes;
  else return false;
  return true;
}

FixtureServer::FixtureServer() = default;

FixtureServer::~FixtureServer() { Stop(); }

bool FixtureServer::Start(const std::string& addr, uint16_t port) {
  if (m_running) return true;
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listen < 0) {
    m_error = std::string("socket: ") + strerror(errno);
    return false;
  }
  int on = 1;
  setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (inet_pton(AF_INET, addr.c_str(), &sa.sin_addr) != 1) {
    m_error = "not an IPv4 address: " + addr;
    close(m_listen);
    m_listen = -1;
    return false;
  }
  if (bind(m_listen, (sockaddr*)&sa, sizeof sa) < 0 || listen(m_listen, 64) < 0) {
    m_error = std::string("bind/listen: ") + strerror(errno);
    close(m_listen);
    m_listen = -1;
    return false;
  }
  socklen_t len = sizeof sa;
  getsockname(m_listen, (sockaddr*)&sa, &len);
  m_port = ntohs(sa.sin_port);
  // Non-blocking, so that accepting never blocks while the lock is held.
  fcntl(m_listen, F_SETFL, fcntl(m_listen, F_GETFL) | O_NONBLOCK);
  if (pipe2(m_wake, O_CLOEXEC) < 0) {
    m_error = std::string("pipe: ") + strerror(errno);
    close(m_listen);
    m_listen = -1;
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
  }
  m_running = true;
  m_acceptThread = std::thread(&FixtureServer::AcceptLoop, this);
  AddPacer(this);
  return true;
}

void FixtureServer::Release() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_releases;
  m_released.notify_all();
}

void FixtureServer::Stop() {
  if (!m_running) return;
  RemovePacer(this);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_released.notify_all();
  }
  m_running = false;
  // Closing the write end makes the read end readable for every poller.
  close(m_wake[1]);
  m_wake[1] = -1;
  if (m_acceptThread.joinable()) m_acceptThread.join();
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (const Connection& c : m_conns) shutdown(c.fd, SHUT_RDWR);
    m_idle.wait(lock, [this] { return m_conns.empty(); });
    m_resets.clear();
  }
  close(m_listen);
  m_listen = -1;
  close(m_wake[0]);
  m_wake[0] = -1;
}

void FixtureServer::AcceptLoop() {
  while (m_running) {
    pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    int n = poll(p, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    if (!(p[0].revents & POLLIN)) continue;
    // Accepted under the lock: Settled sees a connection either waiting on
    // the listener or in m_conns, never between the two.
    std::lock_guard<std::mutex> lock(m_mutex);
    int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    m_conns.push_back({fd, Phase::Working});
    // Detached: Stop waits until every connection has left m_conns.
    std::thread(&FixtureServer::Handle, this, fd).detach();
  }
}

bool FixtureServer::ReadRequest(int fd, RecordedRequest* req) {
  std::string data;
  char buf[4096];
  size_t headerEnd = std::string::npos;
  size_t bodyLen = 0;
  for (;;) {
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        headerEnd += 4;
        // Parse the head now to know how much body follows.
        std::string head = data.substr(0, headerEnd - 4);
        size_t eol = head.find("\r\n");
        req->requestLine = head.substr(0, eol);
        std::string rest = eol == std::string::npos ? "" : head.substr(eol + 2);
        std::istringstream lines(rest);
        std::string line;
        while (std::getline(lines, line)) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          size_t colon = line.find(':');
          if (colon == std::string::npos) continue;
          req->headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
        }
        std::string cl = req->Header("Content-Length");
        bodyLen = cl.empty() ? 0 : (size_t)strtoul(cl.c_str(), nullptr, 10);
      }
    }
    if (headerEnd != std::string::npos && data.size() >= headerEnd + bodyLen) break;
    if (data.size() > (1u << 20)) return false;
    pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    SetPhase(fd, Phase::Reading);
    int n = poll(p, 2, 120000);  // a guard against a client that never sends
    SetPhase(fd, Phase::Working);
    if (n <= 0 || p[1].revents) return false;
    ssize_t got = recv(fd, buf, sizeof buf, 0);
    if (got <= 0) {
      if (headerEnd == std::string::npos) return false;
      break;  // a body shorter than announced: take what came
    }
    data.append(buf, (size_t)got);
  }
  req->raw = data;
  req->body = data.substr(headerEnd);
  std::istringstream rl(req->requestLine);
  rl >> req->method >> req->target >> req->version;
  std::string target = req->target;
  if (Lower(target.substr(0, 7)) == "http://") {
    req->absolute = true;
    std::string rest = target.substr(7);
    size_t slash = rest.find('/');
    req->host = StripPort(rest.substr(0, slash));
    req->path = slash == std::string::npos ? "/" : rest.substr(slash);
  } else {
    req->host = StripPort(req->Header("Host"));
    req->path = target;
  }
  return true;
}

bool FixtureServer::FindRoute(const RecordedRequest& req, Fixture* out) const {
  std::string path = req.path;
  std::string noQuery = path.substr(0, path.find('?'));
  for (const std::string& p : {path, noQuery}) {
    for (const std::string& h : {req.host, std::string("*")}) {
      auto it = m_routes.find({h, p});
      if (it != m_routes.end()) {
        *out = it->second;
        return true;
      }
    }
  }
  return false;
}

std::string FixtureServer::BuildReply(const RecordedRequest& req, const Fixture& fixture, size_t* limit) const {
  Fixture f = fixture;
  std::string status = "200 OK";
  std::string extra;
  if (f.fault == Fault::NotFound) {
    status = "404 Not Found";
    f.body = "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\r\n";
    f.contentType = "text/html";
    f.charset = "";
  } else if (f.fault == Fault::ProxyAuth) {
    bool ok = false;
    if (!m_proxyUser.empty()) {
      std::string want = "basic " + Base64(m_proxyUser + ":" + m_proxyPassword);
      ok = Lower(req.Header("Proxy-Authorization")) == Lower(want);
    }
    if (!ok) {
      status = "407 Proxy Authentication Required";
      extra = "Proxy-Authenticate: Basic realm=\"fixture\"\r\n";
      f.body = "<html><body><h1>Proxy Authentication Required</h1></body></html>\r\n";
      f.contentType = "text/html";
      f.charset = "";
    }
  }
  std::string reply = "HTTP/1.0 " + status + "\r\nServer: kv-fixture\r\n" + extra;
  reply += "Content-Type: " + f.contentType + (f.charset.empty() ? "" : "; charset=" + f.charset) + "\r\n";
  if (f.contentLength) reply += "Content-Length: " + std::to_string(f.body.size()) + "\r\n";
  reply += "\r\n";
  reply += f.body;
  bool cut = f.fault == Fault::Stall || f.fault == Fault::CloseEarly || f.fault == Fault::Reset ||
             f.fault == Fault::Hold;
  *limit = cut ? std::min(f.faultAfter, reply.size()) : reply.size();
  return reply;
}

void FixtureServer::SendAll(int fd, const char* data, size_t len) {
  while (len > 0) {
    ssize_t n = send(fd, data, len, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    data += n;
    len -= (size_t)n;
  }
}

void FixtureServer::WaitForStop() {
  pollfd p = {m_wake[0], POLLIN, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

void FixtureServer::SetPhase(int fd, Phase phase) {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (Connection& c : m_conns)
    if (c.fd == fd) c.phase = phase;
}

// Sends FIN after the reply and keeps the connection until the client's
// kernel has acknowledged all of it, so that a settled server has nothing
// left on the way (a close would hide what is still in flight).
void FixtureServer::Drain(int fd) {
  SetPhase(fd, Phase::Draining);
  shutdown(fd, SHUT_WR);
  WaitUntil([&] { return !m_running || Unacknowledged(fd) == 0; });
}

bool FixtureServer::Settled() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_running) return true;
  auto ready = [](int fd, short events) {
    pollfd p = {fd, events, 0};
    return poll(&p, 1, 0) > 0;
  };
  if (ready(m_listen, POLLIN)) return false;
  for (const Connection& c : m_conns) {
    switch (c.phase) {
      case Phase::Working:
        return false;
      case Phase::Reading:
        if (ready(c.fd, POLLIN)) return false;
        break;
      case Phase::Writing:
        if (ready(c.fd, POLLOUT)) return false;
        break;
      case Phase::Draining:
      case Phase::Holding:
        if (Unacknowledged(c.fd) > 0) return false;
        break;
    }
  }
  m_resets.erase(std::remove_if(m_resets.begin(), m_resets.end(),
                                [this](int port) { return ResetReachedClient(port, m_port); }),
                 m_resets.end());
  return m_resets.empty();
}

void FixtureServer::Handle(int fd) {
  RecordedRequest req;
  int resetPort = 0;
  if (ReadRequest(fd, &req)) {
    Fixture f;
    std::function<void(const RecordedRequest&)> observer;
    bool found;
    unsigned held;  // a Release from the moment the request is recorded frees it
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      held = m_releases;
      m_requests.push_back(req);
      observer = m_observer;
      found = FindRoute(req, &f);
    }
    if (observer) observer(req);
    if (!found) f.fault = Fault::NotFound;
    size_t limit = 0;
    std::string reply = BuildReply(req, f, &limit);
    SetPhase(fd, Phase::Writing);
    SendAll(fd, reply.data(), limit);
    if (f.fault == Fault::Stall) {
      SetPhase(fd, Phase::Holding);
      WaitForStop();
    } else if (f.fault == Fault::Hold) {
      SetPhase(fd, Phase::Holding);
      std::unique_lock<std::mutex> lock(m_mutex);
      m_released.wait(lock, [&] { return m_releases != held || m_stopping; });
      bool go = !m_stopping;
      lock.unlock();
      if (go) {
        SetPhase(fd, Phase::Writing);
        SendAll(fd, reply.data() + limit, reply.size() - limit);
      }
    } else if (f.fault == Fault::Reset) {
      // A close with a zero linger time sends RST instead of FIN.
      linger lg = {1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
      sockaddr_in peer{};
      socklen_t len = sizeof peer;
      if (getpeername(fd, (sockaddr*)&peer, &len) == 0) resetPort = ntohs(peer.sin_port);
    } else {
      Drain(fd);
    }
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  close(fd);
  m_conns.erase(std::remove_if(m_conns.begin(), m_conns.end(), [fd](const Connection& c) { return c.fd == fd; }),
                m_conns.end());
  if (resetPort && m_running) m_resets.push_back(resetPort);
  m_idle.notify_all();
}

void FixtureServer::Serve(const std::string& host, const std::string& path, Fixture fixture) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_routes[{host == "*" ? host : Lower(host), path}] = std::move(fixture);
}

void FixtureServer::ServeText(const std::string& host, const std::string& path, const std::string& utf8,
                              PageEncoding enc, bool contentLength) {
  Fixture f;
  f.body = EncodePage(utf8, enc);
  f.contentType = ContentTypeFor(path);
  f.charset = CharsetName(enc);
  f.contentLength = contentLength;
  Serve(host, path, std::move(f));
}

bool FixtureServer::ServeFile(const std::string& host, const std::string& path, const std::string& file,
                              PageEncoding enc, bool contentLength) {
  std::string data;
  if (!ReadFile(file, &data)) return false;
  ServeText(host, path, data, enc, contentLength);
  return true;
}

// A route table, one route a line; blank lines and lines starting with '#'
// are skipped:
//   host  path  encoding  length|nolength  file  [fault [bytes]]
// host "*" matches any host; encoding utf-8, euc-jp, shift_jis or bytes;
// fault none, 404, 407, close, stall, hold or reset, with the bytes sent
// before a close, stall, hold or reset (default 0).
bool FixtureServer::LoadRoutes(const std::string& routesFile, std::string* error) {
  std::ifstream in(routesFile);
  if (!in) {
    if (error) *error = "cannot open " + routesFile;
    return false;
  }
  std::string folder = ".";
  size_t slash = routesFile.rfind('/');
  if (slash != std::string::npos) folder = routesFile.substr(0, slash);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string host, path, encName, length, file, faultName;
    size_t after = 0;
    ss >> host >> path >> encName >> length >> file;
    ss >> faultName >> after;
    PageEncoding enc;
    auto fail = [&](const std::string& why) {
      if (error) *error = routesFile + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    if (file.empty()) return fail("expected: host path encoding length file [fault [bytes]]");
    if (!ParsePageEncoding(encName, &enc)) return fail("unknown encoding " + encName);
    if (length != "length" && length != "nolength") return fail("expected length or nolength");
    Fault fault = Fault::None;
    if (faultName.empty() || faultName == "none") fault = Fault::None;
    else if (faultName == "404") fault = Fault::NotFound;
    else if (faultName == "407") fault = Fault::ProxyAuth;
    else if (faultName == "close") fault = Fault::CloseEarly;
    else if (faultName == "stall") fault = Fault::Stall;
    else if (faultName == "hold") fault = Fault::Hold;
    else if (faultName == "reset") fault = Fault::Reset;
    else return fail("unknown fault " + faultName);
    try {
      if (!ServeFile(host, path, folder + "/" + file, enc, length == "length"))
        return fail("cannot read " + file);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (fault != Fault::None) SetFault(host, path, fault, after);
  }
  return true;
}

bool FixtureServer::LoadFixtureTree(const std::string& folder, std::string* error) {
  std::vector<std::string> tables;
  auto exists = [](const std::string& p) { return access(p.c_str(), R_OK) == 0; };
  if (exists(folder + "/routes.txt")) tables.push_back(folder + "/routes.txt");
  if (DIR* d = opendir(folder.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
      if (exists(folder + "/" + n + "/routes.txt")) tables.push_back(folder + "/" + n + "/routes.txt");
  } else {
    if (error) *error = "cannot read folder " + folder;
    return false;
  }
  for (const auto& t : tables)
    if (!LoadRoutes(t, error)) return false;
  return true;
}

void FixtureServer::SetFault(const std::string& host, const std::string& path, Fault fault, size_t after) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Fixture& f = m_routes[{host == "*" ? host : Lower(host), path}];
  f.fault = fault;
  f.faultAfter = after;
}

void FixtureServer::SetProxyCredentials(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_proxyUser = user;
  m_proxyPassword = password;
}

std::vector<RecordedRequest> FixtureServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests;
}

size_t FixtureServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests.size();
}

void FixtureServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_requests.clear();
}

void FixtureServer::SetRequestObserver(std::function<void(const RecordedRequest&)> observer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_observer = std::move(observer);
}

}  // namespace kvtest
