// The fixture data server: an HTTP/1.0 server on loopback that stands in for
// the weather data servers in tests, benchmarks and the demo.
//  - It answers as an origin ("GET /path") and as a forward proxy
//    ("GET http://host/path"), and routes on host and path. A route for the
//    host "*" matches any host, also a request that names none.
//  - Fixture pages are kept as UTF-8 and served in the page's encoding
//    (UTF-8, EUC-JP or Shift_JIS); other files are served as they are.
//  - Every request is recorded: request line, headers and body.
//  - A route can be told to fail: a 404 page, a 407 proxy challenge, a close
//    after some bytes (none at all: before the reply), a stall, a reset.
// Every reply closes the connection (HTTP/1.0). The server runs on threads
// of its own, so a blocking client in the same process can talk to it.
// While it runs it is a peer that the tests' paced clock waits for: it has
// settled when no connection waits to be accepted and every connection waits
// for the client, holds a stall, or is done (its reply and FIN acknowledged,
// its reset taken in by the client).
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Pacing.h"

namespace kvtest {

enum class PageEncoding { Utf8, EucJp, ShiftJis, Bytes };

enum class Fault {
  None,
  NotFound,    // "404 Not Found" with a small HTML page
  ProxyAuth,   // "407" challenge until the request carries the proxy credentials
  CloseEarly,  // send `faultAfter` bytes of the reply, then close
  Stall,       // send `faultAfter` bytes of the reply, then hold the connection until Stop
  Hold,        // send `faultAfter` bytes of the reply, then wait for Release: the rest follows
  Reset,       // send `faultAfter` bytes of the reply, then reset the connection
};

struct Fixture {
  std::string body;  // bytes on the wire
  std::string contentType = "text/html";
  std::string charset;  // charset parameter of Content-Type, none when empty
  bool contentLength = true;
  Fault fault = Fault::None;
  size_t faultAfter = 0;  // bytes of the whole reply (header included) sent before a close or stall
};

struct RecordedRequest {
  std::string requestLine;  // without CR LF
  std::string method, target, version;
  bool absolute = false;  // the target was an absolute URI (proxy form)
  std::string host;       // host of the absolute URI, else of the Host header, else empty
  std::string path;       // path of the target
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::string raw;        // the whole request as received (header and body)
  std::string body;
  // Value of the first header of this name (ASCII case-insensitive), "" when none.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

// UTF-8 text in a page encoding; unconvertible characters throw std::runtime_error,
// so a fixture that cannot be served as its page is noticed at once.
std::string EncodePage(const std::string& utf8, PageEncoding enc);
// "utf-8", "euc-jp", "shift_jis", "bytes"; false for anything else.
bool ParsePageEncoding(const std::string& name, PageEncoding* enc);

class FixtureServer : public Pacer {
 public:
  FixtureServer();
  ~FixtureServer() override;
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;

  // Listens on addr:port; port 0 picks an ephemeral port. False with the cause
  // in LastError().
  bool Start(const std::string& addr = "127.0.0.1", uint16_t port = 0);
  // Closes the listener, ends stalled connections and joins every thread.
  void Stop();
  uint16_t Port() const { return m_port; }
  const std::string& LastError() const { return m_error; }

  // Routes. A later route for the same host and path replaces the earlier one.
  void Serve(const std::string& host, const std::string& path, Fixture fixture);
  void ServeText(const std::string& host, const std::string& path, const std::string& utf8,
                 PageEncoding enc, bool contentLength = true);
  // A file of the fixture folder: text encodings read it as UTF-8.
  bool ServeFile(const std::string& host, const std::string& path, const std::string& file,
                 PageEncoding enc, bool contentLength = true);
  // A route table ("routes.txt", see LoadRoutes in the .cpp); files are relative
  // to its folder. False with the line at fault in *error.
  bool LoadRoutes(const std::string& routesFile, std::string* error);
  // Every routes.txt directly under `folder` or in its sub-folders (one level).
  bool LoadFixtureTree(const std::string& folder, std::string* error);
  void SetFault(const std::string& host, const std::string& path, Fault fault, size_t after = 0);
  // Every reply held (Fault::Hold) now goes on with its remaining bytes and
  // closes; replies that arrive later are held again.
  void Release();
  // The credentials a ProxyAuth route accepts; empty user: none (an endless challenge).
  void SetProxyCredentials(const std::string& user, const std::string& password);

  std::vector<RecordedRequest> Requests() const;
  size_t RequestCount() const;
  void ClearRequests();
  // Called on the connection's thread for each request after it is recorded.
  void SetRequestObserver(std::function<void(const RecordedRequest&)> observer);

  bool Settled() override;

 private:
  // What a connection's thread is doing, for Settled.
  enum class Phase {
    Working,   // reading the routes, building a reply: busy
    Reading,   // waiting for request bytes: busy once some are readable
    Writing,   // sending: busy while the socket takes more
    Draining,  // reply and FIN sent: busy until the client's kernel has them
    Holding,   // a stall until Stop, a held reply until Release: settled once what it sent has arrived
  };
  struct Connection {
    int fd;
    Phase phase;
  };
  void AcceptLoop();
  void Handle(int fd);
  bool ReadRequest(int fd, RecordedRequest* req);
  bool FindRoute(const RecordedRequest& req, Fixture* out) const;
  std::string BuildReply(const RecordedRequest& req, const Fixture& f, size_t* limit) const;
  void SendAll(int fd, const char* data, size_t len);
  void WaitForStop();
  void SetPhase(int fd, Phase phase);
  void Drain(int fd);
  void ResetConnection(int fd);

  int m_listen = -1;
  int m_wake[2] = {-1, -1};  // written at Stop: wakes the accept loop and stalled connections
  uint16_t m_port = 0;
  std::string m_error;
  std::atomic<bool> m_running{false};
  std::thread m_acceptThread;

  mutable std::mutex m_mutex;  // guards everything below
  std::map<std::pair<std::string, std::string>, Fixture> m_routes;
  std::string m_proxyUser, m_proxyPassword;
  std::vector<RecordedRequest> m_requests;
  std::function<void(const RecordedRequest&)> m_observer;
  std::vector<Connection> m_conns;  // open connections, each served by a detached thread
  std::vector<int> m_resets;        // client ports of resets not yet taken in by the client
  std::condition_variable m_idle;
  unsigned m_releases = 0;  // count of Release calls
  bool m_stopping = false;
  std::condition_variable m_released;
};

}  // namespace kvtest
