// The socket layer: POSIX IPv4 sockets under the Winsock 1.1 names the
// network code was written against.
//  - The layer keeps its own last error, in Winsock numbers (ECONNRESET is
//    10054, EAGAIN 10035, ...). Only the calls of this layer set it, so a file
//    or memory call between a failing socket call and WSAGetLastError does not
//    change what the caller reads. It is kept per thread, as Winsock does.
//  - send never raises SIGPIPE.
//  - connect on a blocking socket gives up after kConnectLimitMs, counted on
//    the injectable clock, with WSAETIMEDOUT: a host that silently drops the
//    request would otherwise hold the caller for the system's two minutes.
//  - A connection reset stays a reset: Linux reports ECONNRESET to one call and
//    then lets recv return 0, which a caller would read as an orderly close.
//    Here every later recv on that socket fails with 10054 again.
// The functions live in kv::ws so that they do not collide with the POSIX
// names of the same spelling.
#pragma once
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "WinTypes.h"

#ifndef MAKEWORD
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)((lo) & 0xff)) | ((WORD)((BYTE)((hi) & 0xff))) << 8))
#endif

namespace kv {
namespace ws {

typedef int SOCKET;
typedef unsigned long u_long;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;
// How long a connect may take before it fails.
constexpr unsigned kConnectLimitMs = 20000;

// shutdown directions.
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// ioctlsocket takes the system's FIONBIO: an argument nonzero switches the
// socket to non-blocking mode, zero back to blocking.

// Winsock error numbers the layer reports.
enum : int {
  WSAEINTR = 10004,
  WSAEBADF = 10009,
  WSAEACCES = 10013,
  WSAEFAULT = 10014,
  WSAEINVAL = 10022,
  WSAEMFILE = 10024,
  WSAEWOULDBLOCK = 10035,
  WSAEINPROGRESS = 10036,
  WSAEALREADY = 10037,
  WSAENOTSOCK = 10038,
  WSAEDESTADDRREQ = 10039,
  WSAEMSGSIZE = 10040,
  WSAEPROTOTYPE = 10041,
  WSAENOPROTOOPT = 10042,
  WSAEPROTONOSUPPORT = 10043,
  WSAESOCKTNOSUPPORT = 10044,
  WSAEOPNOTSUPP = 10045,
  WSAEPFNOSUPPORT = 10046,
  WSAEAFNOSUPPORT = 10047,
  WSAEADDRINUSE = 10048,
  WSAEADDRNOTAVAIL = 10049,
  WSAENETDOWN = 10050,
  WSAENETUNREACH = 10051,
  WSAENETRESET = 10052,
  WSAECONNABORTED = 10053,
  WSAECONNRESET = 10054,
  WSAENOBUFS = 10055,
  WSAEISCONN = 10056,
  WSAENOTCONN = 10057,
  WSAESHUTDOWN = 10058,
  WSAETOOMANYREFS = 10059,
  WSAETIMEDOUT = 10060,
  WSAECONNREFUSED = 10061,
  WSAELOOP = 10062,
  WSAENAMETOOLONG = 10063,
  WSAEHOSTDOWN = 10064,
  WSAEHOSTUNREACH = 10065,
  WSAVERNOTSUPPORTED = 10092,
  WSANOTINITIALISED = 10093,
  WSAHOST_NOT_FOUND = 11001,
  WSATRY_AGAIN = 11002,
  WSANO_RECOVERY = 11003,
  WSANO_DATA = 11004,
};

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};

// Winsock error number for an errno value (WSAEINVAL for one without a match).
int ErrorFromErrno(int err);

// Start-up: versions from 1.1 up are served (as 1.1); older ones fail with
// WSAVERNOTSUPPORTED. Nothing needs to be released, so WSACleanup only answers 0.
int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();

int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int af, int type, int protocol);
int connect(SOCKET s, const sockaddr* name, int nameLength);
int send(SOCKET s, const char* buffer, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
int ioctlsocket(SOCKET s, long command, u_long* argument);
int select(int nfds, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet, const timeval* timeout);

// Name and address look-ups, IPv4 only. The result lives in storage of the
// calling thread until its next look-up. Failures set WSAHOST_NOT_FOUND,
// WSATRY_AGAIN, WSANO_RECOVERY or WSANO_DATA.
hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(const char* address, int length, int type);

// Dotted IPv4 text to an address in network order, INADDR_NONE when it is not one.
unsigned long inet_addr(const char* text);

}  // namespace ws
}  // namespace kv
