#include "Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "Clock.h"
#include "Wait.h"

namespace ws = kv::ws;

namespace {

// A raw socket listening on a free loopback port, which `sa` is set to.
int Listener(sockaddr_in& sa) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sa = {};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(0, bind(listener, (sockaddr*)&sa, sizeof(sa)));
  EXPECT_EQ(0, listen(listener, 4));
  socklen_t len = sizeof(sa);
  getsockname(listener, (sockaddr*)&sa, &len);
  return listener;
}

// A loopback connection: the client through the layer, the server side raw.
struct Pair {
  Pair() {
    sockaddr_in sa{};
    listener = Listener(sa);
    client = ws::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(ws::INVALID_SOCKET, client);
    EXPECT_EQ(0, ws::connect(client, (sockaddr*)&sa, sizeof(sa)));
    server = accept(listener, nullptr, nullptr);
  }
  ~Pair() {
    if (server >= 0) ::close(server);
    ws::closesocket(client);
    ::close(listener);
  }
  void ResetServer() {
    linger l{1, 0};
    setsockopt(server, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
    ::close(server);
    server = -1;
    EXPECT_TRUE(ClientReaches(TCP_CLOSE)) << "the reset reaches the client";
  }
  // Closes the server side with FIN; returns once the client has taken it.
  void CloseServer() {
    ::close(server);
    server = -1;
    EXPECT_TRUE(ClientReaches(TCP_CLOSE_WAIT)) << "the FIN reaches the client";
  }
  bool ClientReaches(int state) {
    return kvtest::WaitUntil([&] {
      tcp_info info{};
      socklen_t len = sizeof info;
      return getsockopt(client, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 && info.tcpi_state == state;
    });
  }
  int listener = -1, server = -1;
  ws::SOCKET client;
};

TEST(Socket, ResetStaysAResetOnEveryLaterReceive) {
  Pair p;
  ASSERT_EQ(5, ::send(p.server, "hello", 5, 0));
  p.ResetServer();
  char buf[64];
  int first = ws::recv(p.client, buf, sizeof(buf), 0);
  if (first == 5) first = ws::recv(p.client, buf, sizeof(buf), 0);  // data ahead of the reset
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ws::SOCKET_ERROR, i == 0 ? first : ws::recv(p.client, buf, sizeof(buf), 0)) << i;
    EXPECT_EQ(ws::WSAECONNRESET, ws::WSAGetLastError()) << i;
  }
  EXPECT_EQ(ws::SOCKET_ERROR, ws::send(p.client, "x", 1, 0));
  EXPECT_EQ(ws::WSAECONNRESET, ws::WSAGetLastError());
}

// A peer that accepts and resets at once can do so before the connect has
// looked whether it is done: the connection was made, and the reset is the
// receive's error, not a refused connect. The clock's first reading (taken
// as the connect starts to wait) is where the peer does it here.
TEST(Socket, ResetBeforeTheConnectLooksIsAConnectionThatWasReset) {
  sockaddr_in sa{};
  const int listener = Listener(sa);

  struct ResettingClock : kv::FakeClock {
    int listener = -1;
    bool reset = false;
    void Reset() {
      int server = accept(listener, nullptr, nullptr);
      linger l{1, 0};
      setsockopt(server, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
      ::close(server);
      reset = true;
    }
    DWORD TickMs() override {
      if (!reset) Reset();
      return kv::FakeClock::TickMs();
    }
  } clock;
  clock.listener = listener;
  kv::ScopedClock scoped(&clock);

  ws::SOCKET client = ws::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(0, ws::connect(client, (sockaddr*)&sa, sizeof(sa))) << ws::WSAGetLastError();
  if (!clock.reset) clock.Reset();  // the connect was done at once
  char buf[16];
  EXPECT_EQ(ws::SOCKET_ERROR, ws::recv(client, buf, sizeof(buf), 0));  // blocks until the reset is in
  EXPECT_EQ(ws::WSAECONNRESET, ws::WSAGetLastError());
  ws::closesocket(client);
  ::close(listener);
}

TEST(Socket, OrderlyCloseIsZeroAndSendToAClosedPeerRaisesNoSignal) {
  Pair p;
  p.CloseServer();
  char buf[8];
  EXPECT_EQ(0, ws::recv(p.client, buf, sizeof(buf), 0));
  // The first send draws a reset from the closed peer, later ones would
  // raise SIGPIPE without MSG_NOSIGNAL.
  std::string big(65536, 'x');
  for (int i = 0; i < 5; ++i) ws::send(p.client, big.data(), (int)big.size(), 0);
  EXPECT_EQ(ws::SOCKET_ERROR, ws::send(p.client, "x", 1, 0));
  int e = ws::WSAGetLastError();
  EXPECT_TRUE(e == ws::WSAECONNRESET || e == ws::WSAESHUTDOWN) << e;
}

TEST(Socket, LastErrorIsTheLayersOwn) {
  Pair p;
  ws::u_long on = 1;
  ASSERT_EQ(0, ws::ioctlsocket(p.client, FIONBIO, &on));
  char buf[8];
  EXPECT_EQ(ws::SOCKET_ERROR, ws::recv(p.client, buf, sizeof(buf), 0));
  EXPECT_EQ(ws::WSAEWOULDBLOCK, ws::WSAGetLastError());
  EXPECT_LT(open("/nonexistent/file", O_RDONLY), 0);  // sets errno, not the layer's error
  ws::u_long off = 0;
  EXPECT_EQ(0, ws::ioctlsocket(p.client, FIONBIO, &off));  // a success keeps it too
  EXPECT_EQ(ws::WSAEWOULDBLOCK, ws::WSAGetLastError());
  EXPECT_EQ(0, fcntl(p.client, F_GETFL) & O_NONBLOCK);
}

TEST(Socket, ErrorNumbers) {
  struct {
    int err, wsa;
  } cases[] = {{ECONNRESET, 10054}, {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060}, {EAGAIN, 10035},
               {EADDRINUSE, 10048}, {ENETUNREACH, 10051}, {EHOSTUNREACH, 10065}, {ENOTSOCK, 10038}};
  for (auto c : cases) EXPECT_EQ(c.wsa, ws::ErrorFromErrno(c.err)) << c.err;
}

TEST(Socket, StartUpAndLookUps) {
  ws::WSADATA d;
  EXPECT_EQ(0, ws::WSAStartup(MAKEWORD(1, 1), &d));
  EXPECT_EQ(MAKEWORD(1, 1), d.wVersion);
  EXPECT_EQ(0, ws::WSAStartup(MAKEWORD(2, 2), &d));
  EXPECT_EQ(ws::WSAVERNOTSUPPORTED, ws::WSAStartup(MAKEWORD(1, 0), &d));

  hostent* h = ws::gethostbyname("localhost");
  ASSERT_NE(nullptr, h);
  ASSERT_EQ(AF_INET, h->h_addrtype);
  EXPECT_EQ(htonl(INADDR_LOOPBACK), ((in_addr*)h->h_addr_list[0])->s_addr);
  unsigned long a = ws::inet_addr("127.0.0.1");
  EXPECT_EQ(htonl(INADDR_LOOPBACK), a);
  EXPECT_EQ(INADDR_NONE, ws::inet_addr("www.example"));
  h = ws::gethostbyaddr((const char*)&a, 4, AF_INET);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(htonl(INADDR_LOOPBACK), ((in_addr*)h->h_addr_list[0])->s_addr);
  EXPECT_EQ(nullptr, ws::gethostbyaddr((const char*)&a, 16, AF_INET6));
  EXPECT_EQ(ws::WSAEAFNOSUPPORT, ws::WSAGetLastError());
}

}  // namespace
