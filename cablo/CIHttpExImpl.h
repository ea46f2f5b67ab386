// State of a CIHttpEx, kept out of the exported object (see CIBaseTCPIPImpl).
#pragma once
#include <string>

#include "HeldAppendFile.h"
#include "WinTypes.h"

class CIHttpExImpl {
 public:
  CIHttpExImpl();
  ~CIHttpExImpl();
  CIHttpExImpl(const CIHttpExImpl&) = delete;
  CIHttpExImpl& operator=(const CIHttpExImpl&) = delete;

  // The system proxy in the form of the settings text "host:port" and its
  // on/off flag: on when text is not empty and enable is nonzero; the host is
  // the text before the first ":"; the port is the number that follows it,
  // 8080 when there is none, it is 0 or above 65535, or the text after the
  // colon does not start with a digit. Off changes nothing else.
  static void ApplyProxyServer(const std::string& text, unsigned long enable, CIHttpExImpl& d);
  // The settings text for a value of the http_proxy environment variable
  // ("http://user:pw@host:port/" gives "host:port"); empty for none.
  static std::string ProxyServerFromEnvironment(const char* value);

  // Reply buffer: grows geometrically, always holds a NUL after the body.
  bool AppendToBuffer(const unsigned char* data, long length);
  void FreeBuffer();

  int proxyOn;
  std::string proxyHost;
  unsigned proxyPort;
  std::string serverHost;
  unsigned serverPort;
  int urlMode;
  std::string requestTail;
  std::string option;
  std::string contentType;
  int hostMode;
  int autoConnect;
  HWND noticeWindow;
  int post;
  unsigned noticeMessage;
  std::string resultPath;
  int append;
  int bufferMode;
  long bufferLength;
  unsigned char* buffer;
  long bufferCapacity;
  int repeat;
  int headerComplete;
  std::string headerText;
  long contentLength;
  long bodyReceived;
  long headerLength;
  int sendProxyCredentials;
  std::string proxyUser, proxyPassword;
  int sendServerCredentials;
  std::string serverUser, serverPassword;
  // The receive hook ended the reply (rather than the peer closing).
  int endedByHook;
  // The result file, open from the first block of a reply to the end of
  // that reply's receive.
  HeldAppendFile resultFile;
};
