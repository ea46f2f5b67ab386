#include "CIHttpExImpl.h"

#include <stdlib.h>
#include <string.h>

CIHttpExImpl::CIHttpExImpl()
    : proxyOn(0),
      proxyPort(80),
      serverPort(80),
      urlMode(1),
      requestTail("HTTP/1.0\r\n"),
      hostMode(0),
      autoConnect(1),
      noticeWindow(nullptr),
      post(0),
      noticeMessage(1747),
      append(0),
      bufferMode(0),
      bufferLength(0),
      buffer(nullptr),
      bufferCapacity(0),
      repeat(0),
      headerComplete(0),
      contentLength(0),
      bodyReceived(0),
      headerLength(0),
      sendProxyCredentials(0),
      sendServerCredentials(0),
      endedByHook(0) {}

CIHttpExImpl::~CIHttpExImpl() { FreeBuffer(); }

void CIHttpExImpl::ApplyProxyServer(const std::string& text, unsigned long enable, CIHttpExImpl& d) {
  if (text.empty() || enable == 0) {
    d.proxyOn = 0;
    return;
  }
  size_t colon = text.find(':');
  d.proxyHost = text.substr(0, colon);
  unsigned long port = 0;
  if (colon != std::string::npos) {
    for (size_t i = colon + 1; i < text.size() && text[i] >= '0' && text[i] <= '9' && port <= 65535; ++i)
      port = port * 10 + (unsigned long)(text[i] - '0');
  }
  d.proxyPort = port == 0 || port > 65535 ? 8080 : (unsigned)port;
  d.proxyOn = 1;
}

std::string CIHttpExImpl::ProxyServerFromEnvironment(const char* value) {
  if (!value) return std::string();
  std::string v = value;
  size_t scheme = v.find("://");
  if (scheme != std::string::npos) v = v.substr(scheme + 3);
  v = v.substr(0, v.find('/'));
  size_t at = v.rfind('@');
  if (at != std::string::npos) v = v.substr(at + 1);
  return v;
}

bool CIHttpExImpl::AppendToBuffer(const unsigned char* data, long length) {
  long need = bufferLength + length + 1;
  if (need > bufferCapacity) {
    long capacity = bufferCapacity < 4096 ? 4096 : bufferCapacity;
    while (capacity < need) capacity *= 2;
    unsigned char* grown = (unsigned char*)realloc(buffer, (size_t)capacity);
    if (!grown) return false;
    buffer = grown;
    bufferCapacity = capacity;
  }
  memcpy(buffer + bufferLength, data, (size_t)length);
  bufferLength += length;
  buffer[bufferLength] = '\0';
  return true;
}

void CIHttpExImpl::FreeBuffer() {
  free(buffer);
  buffer = nullptr;
  bufferLength = 0;
  bufferCapacity = 0;
}
