#include "CIBaseTCPIP.h"

#include <arpa/inet.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <string>

#include "CIBaseTCPIPImpl.h"
#include "Clock.h"
#include "Socket.h"

namespace ws = kv::ws;

namespace {

const long kChunk = 4096;
const int kSendTries = 4;

std::string Format1(const char* fmt, const char* arg) {
  char buf[1024];
  snprintf(buf, sizeof(buf), fmt, arg);
  return buf;
}

std::string FormatInt(const char* fmt, long arg) {
  char buf[256];
  snprintf(buf, sizeof(buf), fmt, arg);
  return buf;
}

std::string DetailText(long kind, long error) {
  switch (error) {
    case 10014: return "引数nSockAddrLenが不正です。";
    case 10022: return "ｿｹｯﾄはｱﾄﾞﾚｽにﾊﾞｲﾝﾄﾞされていません。";
    case 10024: return "利用できるﾌｧｲﾙﾃﾞｨｽｸﾘﾌﾟﾀがありません。";
    case 10035:
      return kind == 5 ? "応答ﾃﾞｰﾀがありませんでした。(TIMEOUT:非ﾌﾞｯﾛｷﾝｸﾞ)" : "ｿｹｯﾄが非ﾌﾞﾛｯｷﾝｸﾞになっていてます。";
    case 10036: return "実行中のWindowsｿｹｯﾄ操作がﾌﾞﾛｯｷﾝｸﾞされています。";
    case 10038: return "ﾃﾞｨｽｸﾘﾌﾟﾀがｿｹｯﾄではありません。";
    case 10039: return "宛先ｱﾄﾞﾚｽが必要です。";
    case 10047: return "指定したｱﾄﾞﾚｽﾌｧﾐﾘは､このｿｹｯﾄではｻﾎﾟｰﾄしていません。";
    case 10048: return "指定したｱﾄﾞﾚｽは使用中です。";
    case 10049: return "指定したｱﾄﾞﾚｽは､ﾛｰｶﾙﾏｼﾝからは利用できません。";
    case 10050: return "Windowsｿｹｯﾄのｲﾝﾌﾟﾘﾒﾝﾄが､ﾈｯﾄﾜｰｸｻﾌﾞｼｽﾃﾑの異常を検出しました。";
    case 10051: return "現時点で､ﾎｽﾄからﾈｯﾄﾜｰｸに到達できません。";
    case 10054: return "相手側より強制切断されています。";
    case 10055: return "利用できるﾊﾞｯﾌｧ領域がありません。";
    case 10056: return "ｿｹｯﾄは接続されています。";
    case 10060: return "ﾀｲﾑｱｳﾄになりました。";
    case 10061: return "ﾘｼﾞｪｸﾄされました。";
    case 10093: return "AfxSocketInitの呼出しが正常終了していません。";
    default: return FormatInt("認識外のｴﾗｰｺｰﾄﾞです。[ErrorCode:%ld]", error);
  }
}

const char* CopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return buffer;
  size_t n = text.size() < (size_t)(size - 1) ? text.size() : (size_t)(size - 1);
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

bool StartsWithNoCase(const unsigned char* p, const unsigned char* end, const char* word) {
  size_t n = strlen(word);
  if ((size_t)(end - p) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char a = p[i], b = (unsigned char)word[i];
    if (a >= 'a' && a <= 'z') a = (unsigned char)(a - 'a' + 'A');
    if (b >= 'a' && b <= 'z') b = (unsigned char)(b - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// Where a line of sent data carries a password (the argument of a PASS command,
// the text after "Basic " of an Authorization or Proxy-Authorization line),
// the log shows four asterisks instead. Returns false when nothing is hidden.
bool MaskSecrets(const unsigned char* data, long length, std::string& out) {
  const unsigned char* p = data;
  const unsigned char* end = data + length;
  bool masked = false;
  out.clear();
  while (p < end) {
    const unsigned char* eol = (const unsigned char*)memchr(p, '\n', (size_t)(end - p));
    const unsigned char* next = eol ? eol + 1 : end;
    const unsigned char* stop = eol ? eol : end;  // the secret ends at CR LF
    if (stop > p && stop[-1] == '\r') --stop;
    const unsigned char* secret = nullptr;
    if (StartsWithNoCase(p, stop, "PASS ")) {
      secret = p + 5;
    } else if (StartsWithNoCase(p, stop, "Authorization:") || StartsWithNoCase(p, stop, "Proxy-Authorization:")) {
      const unsigned char* colon = (const unsigned char*)memchr(p, ':', (size_t)(stop - p));
      for (const unsigned char* q = colon; q && q + 6 <= stop; ++q) {
        if (memcmp(q, "Basic ", 6) == 0) {
          secret = q + 6;
          break;
        }
      }
    }
    if (secret) {
      if (!masked) out.assign((const char*)data, (size_t)(p - data));
      masked = true;
      out.append((const char*)p, (size_t)(secret - p));
      out.append("****");
      out.append((const char*)stop, (size_t)(next - stop));
    } else if (masked) {
      out.append((const char*)p, (size_t)(next - p));
    }
    p = next;
  }
  return masked;
}

// The clock in force when the library was loaded: the system clock. While it
// is still in force, a receive loop with nothing to read waits on the socket
// for up to its 10 milliseconds and goes on as soon as data arrives; under an
// installed clock (tests) the wait is that clock's sleep.
kv::IClock* const g_loadClock = &kv::Clock();

void WaitForData(ws::SOCKET s) {
  if (&kv::Clock() != g_loadClock) {
    Sleep(10);
    return;
  }
  // poll rather than select: a descriptor number above FD_SETSIZE is fine.
  pollfd p{s, POLLIN, 0};
  poll(&p, 1, 10);
}

// Holds the log open for one receive: from its first record to the end of
// the loop, whichever way the loop ends. A receive started from inside a hook
// of another leaves the file to the outer one.
class ReceiveScope {
 public:
  explicit ReceiveScope(CIBaseTCPIPImpl& d) : m_d(d), m_outer(!d.receiving) { d.receiving = 1; }
  ~ReceiveScope() {
    if (!m_outer) return;
    m_d.receiving = 0;
    m_d.log.Close();  // logging never changes a result: a close error is dropped
  }
  ReceiveScope(const ReceiveScope&) = delete;
  ReceiveScope& operator=(const ReceiveScope&) = delete;

 private:
  CIBaseTCPIPImpl& m_d;
  bool m_outer;
};

}  // namespace

CIBaseTCPIP::CIBaseTCPIP() : m_pImpl(new (std::nothrow) CIBaseTCPIPImpl) {}

CIBaseTCPIP::~CIBaseTCPIP() { delete m_pImpl; }

void CIBaseTCPIP::LogAction(const char* text) { OnLogout((unsigned char*)text, (long)strlen(text), 3); }

int CIBaseTCPIP::InitializeSocket() {
  if (!m_pImpl) return 0;
  if (m_pImpl->started) return 1;
  LogAction("Initalize");
  ws::WSADATA data;
  if (ws::WSAStartup(MAKEWORD(1, 1), &data) != 0) {
    SetErrorMsg(1, "ソケットの初期化に失敗しました。");
    ws::WSACleanup();
    return 0;
  }
  m_pImpl->started = 1;
  return 1;
}

int CIBaseTCPIP::Connect(const char* host, int port) {
  if (!m_pImpl) return 0;
  CIBaseTCPIPImpl& d = *m_pImpl;
  if (!host) host = "";
  LogAction("Connect");
  if (d.connected) {
    LogAction("Already Connect!");
    return 1;
  }
  d.sock = ws::INVALID_SOCKET;
  d.sock = ws::socket(AF_INET, SOCK_STREAM, 0);
  if (d.sock == ws::INVALID_SOCKET) {
    SetDetailErr(0);
    SetErrorMsg(2, "ソケットの作成に失敗しました。");
    return 0;
  }
  d.socketOpen = 1;

  in_addr address{};
  unsigned long dotted = ws::inet_addr(host);
  if (dotted == INADDR_NONE || d.addressAnalysis) {
    hostent* he = dotted == INADDR_NONE ? ws::gethostbyname(host)
                                        : ws::gethostbyaddr((const char*)&dotted, 4, AF_INET);
    if (!he || he->h_addrtype != AF_INET || !he->h_addr_list || !he->h_addr_list[0]) {
      SetErrorMsg(3, Format1("[%s]というホストを検出できません。\nまたはネットワーク環境が不正です。", host).c_str());
      Cutoff();
      return 0;
    }
    memcpy(&address, he->h_addr_list[0], sizeof(address));
  } else {
    address.s_addr = (in_addr_t)dotted;
  }

  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons((uint16_t)port);
  sa.sin_addr = address;
  if (ws::connect(d.sock, (const sockaddr*)&sa, sizeof(sa)) == ws::SOCKET_ERROR) {
    SetDetailErr(2);
    SetErrorMsg(2, "接続できませんでした。");
    Cutoff();
    return 0;
  }
  d.connected = 1;
  LogAction("Connect-OK");
  return 1;
}

int CIBaseTCPIP::Cutoff() {
  if (!m_pImpl) return 0;
  CIBaseTCPIPImpl& d = *m_pImpl;
  if (!d.connected && !d.socketOpen) return 1;
  LogAction("Cutoff");
  int result = 1;
  if (d.connected) {
    if (ws::shutdown(d.sock, ws::SD_BOTH) == ws::SOCKET_ERROR) {
      SetDetailErr(3);
      result = 0;
    }
    d.connected = 0;
  }
  if (d.socketOpen) {
    if (ws::closesocket(d.sock) == ws::SOCKET_ERROR) {
      SetDetailErr(1);
      result = 0;
    }
    d.socketOpen = 0;
  }
  LogAction("Cutoff-OK");
  return result;
}

int CIBaseTCPIP::Send(unsigned char* data, long length) {
  if (!m_pImpl) return 0;
  if (!data || length < 0) length = 0;
  LogAction("Send");
  std::string masked;
  if (length > 0 && MaskSecrets(data, length, masked))
    OnLogout((unsigned char*)masked.data(), (long)masked.size(), 2);
  else
    OnLogout(data, length, 2);

  long sent = 0;
  int failures = 0;
  while (sent < length) {
    long chunk = length - sent < kChunk ? length - sent : kChunk;
    int n = ws::send(m_pImpl->sock, (const char*)data + sent, (int)chunk, 0);
    if (n == ws::SOCKET_ERROR) {
      SetDetailErr(4);
      if (++failures >= kSendTries) {
        SetErrorMsg(2, "要求を送信できませんでした。");
        return 0;
      }
      continue;
    }
    failures = 0;
    sent += n;
    OnSendBlock(sent, length);
  }
  LogAction("Send-OK");
  return 1;
}

int CIBaseTCPIP::Recv() {
  if (!m_pImpl) return 0;
  CIBaseTCPIPImpl& d = *m_pImpl;
  kv::IClock& clock = kv::Clock();
  ReceiveScope scope(d);
  LogAction("Recv");
  time_t lastData = clock.Now();
  long total = 0;
  int result = 0;
  int lastResult = 0;
  unsigned char block[kChunk + 1];
  for (;;) {
    // Each read alone does not wait; the socket itself stays in blocking
    // mode, as hooks that send from inside the loop and every call after it
    // expect.
    int n = ws::recv(d.sock, (char*)block, (int)kChunk, MSG_DONTWAIT);
    lastResult = n;
    if (n > 0) {
      lastData = clock.Now();
      total += n;
      block[n] = '\0';
      OnLogout(block, n, 2);
      long answer = OnRespoce(block, n);
      if (answer == 0) continue;  // more may be waiting: read on at once
      result = answer == 1 ? 1 : 0;
      break;
    }
    time_t now = clock.Now();
    if (n == 0 && total > 0) {
      // The peer has closed after sending: the reply is complete once the
      // clock is more than a second past the last block.
      if (now - lastData > 1) {
        result = 1;
        break;
      }
    } else if (now - lastData > (time_t)d.receiveTimeout * 60) {
      SetDetailErr(5);
      SetErrorMsg(2, FormatInt("受信要求処理が失敗しました。[%ld]", (long)lastResult).c_str());
      return 0;
    }
    // Nothing yet: wait. After a close or an error the socket stays readable,
    // so there is only the plain pause.
    if (n < 0 && ws::WSAGetLastError() == ws::WSAEWOULDBLOCK)
      WaitForData(d.sock);
    else
      Sleep(10);
  }
  LogAction("Recv-OK");
  return result;
}

void CIBaseTCPIP::SetReciveTimeout(int minutes) {
  if (!m_pImpl) return;
  m_pImpl->receiveTimeout = minutes >= 60 ? 59 : minutes <= 0 ? 1 : minutes;
}

void CIBaseTCPIP::SetNonCommonInitailize(int started) {
  if (m_pImpl) m_pImpl->started = started;
}

void CIBaseTCPIP::SetNonIP2HostSearch(int useAsIs) {
  if (m_pImpl) m_pImpl->addressAnalysis = useAsIs ? 0 : 1;
}

void CIBaseTCPIP::SetAddressAnalize(int on) {
  if (m_pImpl) m_pImpl->addressAnalysis = on;
}

const char* CIBaseTCPIP::GetErrorMsg(long& code, char* buffer, int size) {
  if (!m_pImpl) return CopyOut(std::string(), buffer, size);
  code = m_pImpl->errorCode;
  return CopyOut(m_pImpl->errorText, buffer, size);
}

const char* CIBaseTCPIP::GetDetailErr(long& kind, long& wsaError, char* buffer, int size) {
  if (!m_pImpl) return CopyOut(std::string(), buffer, size);
  kind = m_pImpl->detailKind;
  wsaError = m_pImpl->detailError;
  return CopyOut(DetailText(kind, wsaError), buffer, size);
}

void CIBaseTCPIP::OutputLog(int level, const char* path) {
  if (!m_pImpl) return;
  if (level != 0 && !path) return;
  m_pImpl->logLevel = level;
  if (path) m_pImpl->logPath = path;
}

void CIBaseTCPIP::SetErrorMsg(long code, const char* text) {
  if (!m_pImpl) return;
  if (!text) text = "";
  m_pImpl->errorCode = code;
  m_pImpl->errorText = text;
  OnLogout((unsigned char*)text, (long)strlen(text), 1);
}

void CIBaseTCPIP::SetDetailErr(long kind) {
  if (!m_pImpl) return;
  m_pImpl->detailKind = kind;
  m_pImpl->detailError = ws::WSAGetLastError();
  std::string text = DetailText(kind, m_pImpl->detailError);
  if (text.size() > 248) text.resize(248);
  std::string record = "Detail:" + text;
  OnLogout((unsigned char*)record.data(), (long)record.size(), 1);
}

void CIBaseTCPIP::OnSendBlock(long, long) {}

long CIBaseTCPIP::OnRespoce(unsigned char*, long) { return 0; }

void CIBaseTCPIP::OnLogout(unsigned char* data, long length, int kind) {
  if (!m_pImpl || kind > m_pImpl->logLevel) return;
  CIBaseTCPIPImpl& d = *m_pImpl;
  if (!data || length < 0) length = 0;
  // Outside a receive each record opens the file; during one the file stays
  // open (HeldAppendFile). Either way the record is made at the moment of
  // writing and lands with one write.
  CFile once;
  if (d.receiving ? !d.log.Lock(d.logPath) : !OpenFileWithRetry(once, d.logPath.c_str(), CABLO_OPEN_APPEND)) return;
  SYSTEMTIME st;
  GetLocalTime(&st);
  char stamp[64];
  if (kind == 2)
    snprintf(stamp, sizeof(stamp), "[%04d/%02d/%02d %02d:%02d:%02d],LOG\r\n", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond);
  else
    snprintf(stamp, sizeof(stamp), "[%04d/%02d/%02d %02d:%02d:%02d],%s,", st.wYear, st.wMonth, st.wDay, st.wHour,
             st.wMinute, st.wSecond, kind == 1 ? "ERR" : "ACT");
  std::string record;
  record.reserve(strlen(stamp) + (size_t)length + 2);
  record = stamp;
  record.append((const char*)data, (size_t)length);
  if (kind == 2) {
    // A dump shows each NUL byte as "~".
    char* p = &record[record.size() - (size_t)length];
    char* end = p + length;
    while ((p = (char*)memchr(p, '\0', (size_t)(end - p))) != nullptr) *p++ = '~';
  }
  record.append("\r\n");
  // Logging never changes the result of an operation: file errors are dropped.
  if (d.receiving) {
    d.log.WriteAtEnd(record.data(), (UINT)record.size());
    d.log.Unlock();
    return;
  }
  try {
    once.SeekToEnd();
    once.Write(record.data(), (UINT)record.size());
    once.Close();
  } catch (const CFileException&) {
    once.Abort();
  }
}
