#include "CIHttpEx.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <climits>
#include <new>
#include <string>

#include "CIFunc.h"
#include "CIHttpExImpl.h"
#include "FileSys.h"
#include "OpenFileWithRetry.h"
#include "WinMsg.h"

namespace {

const char kNoMemory[] = "必要なメモリ領域が確保できませんでした。";
const char kCannotOpen[] = "指定のファイルが開けませんでした。";
const char kCannotWrite[] = "ファイルへの書込みに失敗しました。";
const long kFileBlock = 2048;

std::string Base64(const std::string& text) {
  long dataLength = (long)text.size();
  long textLength = CIFunc::ConvertBASE64Size(1, dataLength);
  std::string out((size_t)textLength, '\0');
  if (textLength > 0)
    CIFunc::ConvertBASE64(1, (unsigned char*)text.data(), dataLength, &out[0], textLength);
  return out;
}

bool Contains(const char* text, long length, const char* word) {
  size_t n = strlen(word);
  if (!text || length < (long)n) return false;
  for (long i = 0; i + (long)n <= length; ++i)
    if (memcmp(text + i, word, n) == 0) return true;
  return false;
}

// The number after "Content-Length:" (exactly these letters) within the
// header: blanks are skipped, digits accumulate, any other character ends it.
long ContentLengthOf(const std::string& header, size_t headerLength) {
  size_t at = header.find("Content-Length:");
  if (at == std::string::npos || at >= headerLength) return 0;
  long value = 0;
  for (size_t i = at + 15; i < headerLength; ++i) {
    char c = header[i];
    if (c == ' ' || c == '\t') continue;
    if (c < '0' || c > '9') break;
    if (value > (LONG_MAX - 9) / 10) return LONG_MAX;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Decimal(unsigned long v) {
  char buf[32];
  snprintf(buf, sizeof(buf), "%lu", v);
  return buf;
}

}  // namespace

CIHttpEx::CIHttpEx() : m_pHttpImpl(new (std::nothrow) CIHttpExImpl) {
  if (!m_pHttpImpl) return;
  // The system proxy: the http_proxy variable stands for the Internet
  // Settings' ProxyServer text, its presence for ProxyEnable.
  std::string text = CIHttpExImpl::ProxyServerFromEnvironment(getenv("http_proxy"));
  CIHttpExImpl::ApplyProxyServer(text, text.empty() ? 0 : 1, *m_pHttpImpl);
}

CIHttpEx::~CIHttpEx() { delete m_pHttpImpl; }

void CIHttpEx::SetServer(const char* host, unsigned int port) {
  if (!m_pHttpImpl) return;
  m_pHttpImpl->serverHost = host ? host : "";
  m_pHttpImpl->serverPort = port;
}

void CIHttpEx::SetProxy(const char* host, unsigned int port) {
  if (!m_pHttpImpl) return;
  m_pHttpImpl->proxyOn = host ? 1 : 0;
  if (host) m_pHttpImpl->proxyHost = host;
  m_pHttpImpl->proxyPort = port;
}

void CIHttpEx::SetURLMode(int mode) {
  if (m_pHttpImpl) m_pHttpImpl->urlMode = mode;
}

void CIHttpEx::SetHeader(const char* text) {
  if (m_pHttpImpl) m_pHttpImpl->requestTail = text ? text : "";
}

void CIHttpEx::SetOption(const char* text) {
  if (m_pHttpImpl) m_pHttpImpl->option = text ? text : "";
}

void CIHttpEx::SetContent(const char* type) {
  if (m_pHttpImpl) m_pHttpImpl->contentType = type ? type : "";
}

void CIHttpEx::SetHost(int mode) {
  if (m_pHttpImpl) m_pHttpImpl->hostMode = mode;
}

void CIHttpEx::SetAutoConnect(int on) {
  if (m_pHttpImpl) m_pHttpImpl->autoConnect = on;
}

void CIHttpEx::SetSendMessage(HWND window, int post, unsigned int message) {
  if (!m_pHttpImpl) return;
  m_pHttpImpl->noticeWindow = window;
  m_pHttpImpl->post = post;
  m_pHttpImpl->noticeMessage = message;
}

void CIHttpEx::SetResFile(const char* path, int append) {
  if (!m_pHttpImpl) return;
  m_pHttpImpl->resultPath = path ? path : "";
  m_pHttpImpl->append = append;
}

void CIHttpEx::SetResBuffer(int on) {
  if (m_pHttpImpl) m_pHttpImpl->bufferMode = on;
}

unsigned char* CIHttpEx::GetResBuffer(long& length) {
  if (!m_pHttpImpl) return nullptr;
  length = m_pHttpImpl->bufferLength;
  return m_pHttpImpl->buffer;
}

void CIHttpEx::FreeResBuffer() {
  if (m_pHttpImpl) m_pHttpImpl->FreeBuffer();
}

void CIHttpEx::SetProxyAuthorization(const char* user, const char* password) {
  if (!m_pHttpImpl) return;
  m_pHttpImpl->proxyUser = user ? user : "";
  m_pHttpImpl->proxyPassword = password ? password : "";
}

void CIHttpEx::SetWWWAuthorization(const char* user, const char* password) {
  if (!m_pHttpImpl) return;
  m_pHttpImpl->serverUser = user ? user : "";
  m_pHttpImpl->serverPassword = password ? password : "";
}

int CIHttpEx::ConnectHttp() {
  if (!m_pHttpImpl) return 0;
  CIHttpExImpl& d = *m_pHttpImpl;
  if (d.proxyOn) return Connect(d.proxyHost.c_str(), (int)d.proxyPort);
  return Connect(d.serverHost.c_str(), (int)d.serverPort);
}

int CIHttpEx::SendGetRequest(const char* path) { return SendRequest(path, "GET", nullptr, 0, nullptr); }

int CIHttpEx::SendPostRequest(const char* path, const char* text) {
  return SendRequest(path, "POST", (unsigned char*)text, text ? (long)strlen(text) : 0, nullptr);
}

int CIHttpEx::SendPostRequest(const char* path, unsigned char* data, long length) {
  return SendRequest(path, "POST", data, length, nullptr);
}

int CIHttpEx::SendPostRequestEx(const char* path, const char* filePath) {
  if (!m_pHttpImpl) return 0;
  if (!filePath || !kv::FileExists(filePath)) {
    SetErrorMsg(101, "指定の送信ファイルが存在しません。");
    return 0;
  }
  CFile file;
  if (!file.Open(filePath, CABLO_OPEN_READ)) {
    SetErrorMsg(101, kCannotOpen);
    return 0;
  }
  long size = (long)file.GetLength();
  int result = SendRequest(path, "POST", nullptr, size, &file);
  file.Abort();
  return result;
}

namespace {

std::string BuildRequest(CIHttpExImpl& d, const char* path, const char* method, long length) {
  std::string r = method ? method : "";
  r += " ";
  if (d.urlMode == 2 || (d.urlMode == 1 && d.proxyOn)) {
    r += "http://";
    r += d.serverHost;
    if (d.proxyOn && d.serverPort != 80) r += ":" + Decimal(d.serverPort);
  }
  r += path ? path : "";
  r += " ";
  r += d.requestTail;
  r += d.option;
  if (method && strcmp(method, "POST") == 0) {
    if (!d.proxyUser.empty()) d.sendProxyCredentials = 1;
    if (!d.serverUser.empty()) d.sendServerCredentials = 1;
  }
  // The proxy's credentials go to the proxy only, never to an origin server.
  if (d.sendProxyCredentials && d.proxyOn)
    r += "Proxy-Authorization: Basic " + Base64(d.proxyUser + ":" + d.proxyPassword) + "\r\n";
  if (d.sendServerCredentials) r += "Authorization: Basic " + Base64(d.serverUser + ":" + d.serverPassword) + "\r\n";
  if (d.hostMode != 0) {
    r += "Host: ";
    r += d.proxyOn ? d.proxyHost : d.serverHost;
    if (d.hostMode == 2) r += ":" + Decimal(d.proxyOn ? d.proxyPort : d.serverPort);
    r += "\r\n";
  }
  if (!d.contentType.empty()) r += "Content-Type: " + d.contentType + "\r\n";
  if (length > 0) r += "Content-Length: " + Decimal((unsigned long)length) + "\r\n";
  r += "\r\n";
  return r;
}

}  // namespace

int CIHttpEx::SendRequest(const char* path, const char* method, unsigned char* data, long length, CFile* file) {
  if (!m_pHttpImpl) return 0;
  CIHttpExImpl& d = *m_pHttpImpl;
  if (length < 0) length = 0;
  // A repeated request sends the file body again from where the first began.
  long long fileStart = -1;
  if (!data && file && file->IsOpen()) {
    try {
      fileStart = (long long)file->GetPosition();
    } catch (const CFileException&) {
      fileStart = -1;
    }
  }
  for (int attempt = 0;; ++attempt) {
    FreeResBuffer();
    d.headerComplete = 0;
    d.headerText.clear();
    d.contentLength = 0;
    d.bodyReceived = 0;
    d.headerLength = 0;
    d.endedByHook = 0;
    if (attempt == 0) {
      d.repeat = 0;
      d.sendServerCredentials = 0;
    }
    if (!d.resultPath.empty() && !d.append && kv::PathExists(d.resultPath.c_str())) {
      if (!DeleteFile(d.resultPath.c_str())) {
        SetErrorMsg(101, "ファイルの削除に失敗しました。");
        return 0;
      }
    }
    std::string request;
    try {
      request = BuildRequest(d, path, method, length);
    } catch (const std::bad_alloc&) {
      SetErrorMsg(100, kNoMemory);
      return 0;
    }
    if (d.autoConnect) {
      if (!InitializeSocket()) return 0;
      Cutoff();
      if (!ConnectHttp()) return 0;
    }

    int result = 0;
    bool again = false;
    do {
      if (OnPointChk(0)) break;
      OnNotice(0, 0, 0);
      if (length == 0 || (!data && !file)) {
        if (!Send((unsigned char*)request.data(), (long)request.size())) break;
      } else if (data) {
        std::string block;
        try {
          block.reserve(request.size() + (size_t)length + 2);
          block = request;
          block.append((const char*)data, (size_t)length);
          block += "\r\n";
        } catch (const std::bad_alloc&) {
          SetErrorMsg(100, kNoMemory);
          break;
        }
        if (!Send((unsigned char*)block.data(), (long)block.size())) break;
      } else {
        if (!Send((unsigned char*)request.data(), (long)request.size())) break;
        bool failed = false;
        try {
          if (fileStart >= 0) file->Seek(fileStart, CFile::begin);
          unsigned char chunk[kFileBlock];
          for (;;) {
            long n = (long)file->Read(chunk, (UINT)kFileBlock);
            if (n > 0 && !Send(chunk, n)) {
              failed = true;
              break;
            }
            if (n < kFileBlock) break;
          }
        } catch (const CFileException&) {
          SetErrorMsg(101, "ファイルからの読込みに失敗しました。");
          failed = true;
        }
        if (failed) break;
      }
      if (OnPointChk(1)) break;
      OnNotice(1, 0, 0);
      int received = Recv();
      // The reply is on file once the receive is over: the file is closed
      // before any hook or notice after the reply, and before a repetition
      // deletes it.
      if (!d.resultFile.Close() && received) {
        SetErrorMsg(101, kCannotWrite);
        received = 0;
      }
      // A connection that closed before the header was complete, or before
      // the Content-Length had arrived, delivered a truncated reply.
      if (received && !d.endedByHook &&
          (!d.headerComplete || (d.contentLength > 0 && d.bodyReceived < d.contentLength))) {
        SetErrorMsg(2, "受信途中で接続が切断されました。");
        received = 0;
      }
      if (!received) {
        if (d.repeat && attempt < 5) again = true;
        break;
      }
      if (OnPointChk(3)) break;
      OnNotice(3, 0, 0);
      result = 1;
    } while (false);

    if (again) {
      if (d.autoConnect) Cutoff();
      continue;
    }
    if (d.autoConnect) Cutoff();
    if (result == 1) OnNotice(4, 0, 0);
    return result;
  }
}

long CIHttpEx::OnRespoce(unsigned char* block, long length) {
  if (!m_pHttpImpl) return 2;
  CIHttpExImpl& d = *m_pHttpImpl;
  long bodyOffset = 0;
  if (!d.headerComplete) {
    size_t before = d.headerText.size();
    d.headerText.append((const char*)block, strnlen((const char*)block, (size_t)length));
    size_t end = d.headerText.find("\r\n\r\n", before >= 3 ? before - 3 : 0);
    if (end == std::string::npos) return 0;
    d.headerLength = (long)(end + 4);
    d.contentLength = ContentLengthOf(d.headerText, (size_t)d.headerLength);
    d.headerComplete = 1;
    // The body begins in this block, after the part of the header it held.
    bodyOffset = d.headerLength - (long)before;
    long answer = OnResHttpHeader(d.headerText.c_str(), d.headerLength);
    if (answer != 0) {
      d.repeat = answer == 3 ? 1 : 0;
      d.endedByHook = 1;
      return answer;
    }
    d.headerText.clear();
  }
  long bodyLength = length - bodyOffset;
  d.bodyReceived += bodyLength;
  OnNotice(2, d.bodyReceived, d.contentLength);
  long answer = OnResHttp(block + bodyOffset, bodyLength, d.bodyReceived, d.contentLength);
  if (answer != 0) d.endedByHook = 1;
  return answer;
}

long CIHttpEx::OnResHttpHeader(const char* header, long length) {
  if (!m_pHttpImpl) return 0;
  CIHttpExImpl& d = *m_pHttpImpl;
  if ((Contains(header, length, "Proxy-Authenticate:") || Contains(header, length, "Proxy-authenticate:") ||
       Contains(header, length, "proxy-authenticate:")) &&
      !d.proxyUser.empty() && d.proxyOn) {
    d.sendProxyCredentials = 1;
    return 3;
  }
  if (Contains(header, length, "WWW-Authenticate:") && !d.serverUser.empty()) {
    d.sendServerCredentials = 1;
    return 3;
  }
  return 0;
}

long CIHttpEx::OnResHttp(unsigned char* body, long length, long received, long contentLength) {
  if (!m_pHttpImpl) return 2;
  CIHttpExImpl& d = *m_pHttpImpl;
  if (!d.resultPath.empty()) {
    // Also a block without body bytes creates the file.
    if (!d.resultFile.Lock(d.resultPath)) {
      SetErrorMsg(101, kCannotOpen);
      return 2;
    }
    bool written = d.resultFile.WriteAtEnd(body, length > 0 ? (UINT)length : 0);
    d.resultFile.Unlock();
    if (!written) {
      SetErrorMsg(101, kCannotWrite);
      return 2;
    }
  }
  if (d.bufferMode && length > 0 && !d.AppendToBuffer(body, length)) {
    SetErrorMsg(100, kNoMemory);
    return 2;
  }
  return contentLength != 0 && received >= contentLength ? 1 : 0;
}

void CIHttpEx::OnNotice(int type, long a, long b) {
  if (!m_pHttpImpl || !m_pHttpImpl->noticeWindow) return;
  CIHttpExImpl& d = *m_pHttpImpl;
  long code;
  switch (type) {
    case 0: code = 900; break;
    case 1: code = 901; break;
    case 2: code = b != 0 ? (long)((__int128)a * 100 / b) : 999; break;
    case 3: code = 902; break;
    case 4: code = 903; break;
    default: return;
  }
  WPARAM wParam = (WPARAM)(code & 0xFFFF);
  LPARAM lParam = (LPARAM)(b != 0 ? b : a);
  if (d.post)
    PostMessage(d.noticeWindow, d.noticeMessage, wParam, lParam);
  else
    SendMessage(d.noticeWindow, d.noticeMessage, wParam, lParam);
}

int CIHttpEx::OnPointChk(int) { return 0; }
