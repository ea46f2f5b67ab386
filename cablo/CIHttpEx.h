// The HTTP/1.0 client: one call sends one request (GET, or POST with a body
// from memory or a file) to the origin server or through a proxy, with Basic
// credentials for either, and stores the reply body in a result file, a memory
// buffer or both. Progress goes to a window as the notice message:
//   wParam 900 connected, request about to go out; 901 request sent;
//   0-100 percentage of the body (lParam the Content-Length), or 999 when no
//   length is known (lParam the bytes so far); 902 reply complete and
//   accepted; 903 request finished and cut off, after success only.
// The system proxy (the http_proxy environment variable) is taken over at
// construction. A reply's status line is not examined: an error page is
// stored like any other body.
// Errors (besides the base's 1, 2, 3): 100 memory, 101 result or send file.
#pragma once
#include "CIBaseTCPIP.h"
#include "CabloExport.h"
#include "WinTypes.h"

class CIHttpExImpl;

class CABLO_API CIHttpEx : public CIBaseTCPIP {
 public:
  CIHttpEx();
  // Frees the reply buffer; does not cut off.
  ~CIHttpEx();

  void SetServer(const char* host, unsigned int port);
  // Null host: no proxy. The port is stored in both cases.
  void SetProxy(const char* host, unsigned int port);
  // 1 (default): absolute URI when a proxy is on; 2: always; other: path only.
  void SetURLMode(int mode);
  // Text written after the path and a blank (default "HTTP/1.0\r\n"); it may
  // carry extra header lines.
  void SetHeader(const char* text);
  // Text written right after the request tail.
  void SetOption(const char* text);
  // Content-Type value; none when empty.
  void SetContent(const char* type);
  // 0 (default): no Host line; 2: host and port; other: host only.
  void SetHost(int mode);
  // 1 (default): every request starts Winsock, connects and cuts off itself.
  void SetAutoConnect(int on);
  // Notice window (null: none), post instead of send, notice message id.
  void SetSendMessage(HWND window, int post, unsigned int message);
  // Result file (null: none); append 0 deletes it before each attempt.
  void SetResFile(const char* path, int append);
  // Nonzero: reply bodies are also kept in memory.
  void SetResBuffer(int on);
  // The kept body, followed by one NUL (null when there is none).
  unsigned char* GetResBuffer(long& length);
  void FreeResBuffer();
  void SetProxyAuthorization(const char* user, const char* password);
  void SetWWWAuthorization(const char* user, const char* password);

  // Connects to the proxy when one is on, else to the server (Winsock must
  // have been started with InitializeSocket).
  int ConnectHttp();
  int SendGetRequest(const char* path);
  int SendPostRequest(const char* path, const char* text);
  int SendPostRequest(const char* path, unsigned char* data, long length);
  // Sends the file at filePath as the body.
  int SendPostRequestEx(const char* path, const char* filePath);
  // One request. path goes into the request line unchanged (a path beginning
  // with "/", or a complete URI). The body comes from data (length bytes,
  // followed by a CR LF not counted in Content-Length) or, when data is null,
  // from file (length bytes from its current position).
  int SendRequest(const char* path, const char* method, unsigned char* data, long length, CFile* file);

  // Collects the reply header, then passes body blocks on.
  long OnRespoce(unsigned char* block, long length) override;

 protected:
  // The reply header (status line to blank line inclusive): 0 go on, 3 repeat
  // the request with credentials, 1 end the reply with success, other: end
  // it with failure. The base answers 3 to a challenge it has credentials for.
  virtual long OnResHttpHeader(const char* header, long length);
  // A body block with the body bytes received so far (it included) and the
  // Content-Length (0 when none): 0 go on, 1 reply complete, other: failure.
  // The base appends it to the result file and the buffer.
  virtual long OnResHttp(unsigned char* body, long length, long received, long contentLength);
  // Sends the progress notice for stage type 0-4 (see above).
  virtual void OnNotice(int type, long a, long b);
  // Asked at stage 0 (before sending), 1 (after sending), 3 (after the
  // reply): nonzero cancels the request, which then returns 0.
  virtual int OnPointChk(int stage);

 private:
  CIHttpExImpl* m_pHttpImpl;
};
