#include "CIPop3.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

#include "CIMimeFile.h"
#include "CIPop3Impl.h"
#include "CString.h"
#include "WinMsg.h"

namespace {

const char kErrNoMemory[] = "必要なメモリ領域が確保できませんでした。";
const char kErrOpen[] = "指定のファイルが開けませんでした。";
const char kErrWrite[] = "ファイルへの書込みに失敗しました。";
const char kErrHeader[] = "ヘッダエラーです。";
const char kErrGreeting[] = "POP3サーバーとの接続確認に失敗しました。";
const char kErrUser[] = "ユーザーの識別に失敗しました。";
const char kErrPass[] = "パスワードに誤まりがあります。";
const char kErrDele[] = "メールの削除に失敗しました。";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the digits at s[i] into value, at most `most`; false when they stand
// for more (a server's number is never taken past what the type holds).
bool ReadBounded(const std::string& s, size_t& i, long most, long& value) {
  value = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    int digit = s[i] - '0';
    if (value > (most - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

CIPop3::CIPop3() : m_pPop3Impl(new (std::nothrow) CIPop3Impl) { SetAddressAnalize(0); }

CIPop3::~CIPop3() {
  FreeResBuffer(0);
  delete m_pPop3Impl;
}

void CIPop3::SetServer(const char* host, unsigned int port) {
  if (!m_pPop3Impl) return;
  m_pPop3Impl->serverHost = host ? host : "";
  m_pPop3Impl->serverPort = port;
}

void CIPop3::SetUser(const char* user, const char* password) {
  if (!m_pPop3Impl) return;
  m_pPop3Impl->user = user ? user : "";
  m_pPop3Impl->password = password ? password : "";
}

void CIPop3::SetAuto(int autoConnect, int autoLogin, int deleteAfterRetrieval) {
  if (!m_pPop3Impl) return;
  m_pPop3Impl->autoConnect = autoConnect;
  m_pPop3Impl->autoLogin = autoLogin;
  m_pPop3Impl->deleteAfterRetrieval = deleteAfterRetrieval;
}

void CIPop3::SetAPop(int on) {
  if (m_pPop3Impl) m_pPop3Impl->apop = on;
}

void CIPop3::SetSendMessage(HWND window, int post, unsigned int message) {
  if (!m_pPop3Impl) return;
  m_pPop3Impl->noticeWindow = window;
  m_pPop3Impl->postFlag = post;
  m_pPop3Impl->noticeMessage = message;
}

void CIPop3::SetResFile(const char* path, int append) {
  if (!m_pPop3Impl) return;
  m_pPop3Impl->resultPath = path ? path : "";
  m_pPop3Impl->append = append;
}

void CIPop3::SetResBuffer(int on) {
  if (m_pPop3Impl) m_pPop3Impl->bufferMode = on;
}

unsigned char* CIPop3::GetResBuffer(int n, long& length) {
  length = 0;
  if (!m_pPop3Impl) return nullptr;
  CIPop3Impl& p = *m_pPop3Impl;
  if (n == 0) {
    if (!p.haveStatus) return nullptr;
    length = (long)p.statusLine.size();
    return (unsigned char*)p.statusLine.c_str();
  }
  if (n < 0 || (size_t)n > p.mailBuffers.size()) return nullptr;
  length = (long)p.mailBuffers[(size_t)n - 1].size();
  return (unsigned char*)p.mailBuffers[(size_t)n - 1].c_str();
}

void CIPop3::FreeResBuffer(int statusOnly) {
  if (!m_pPop3Impl) return;
  m_pPop3Impl->statusLine.clear();
  m_pPop3Impl->haveStatus = false;
  if (!statusOnly) m_pPop3Impl->mailBuffers.clear();
}

void CIPop3::ResetReply(const char* command, int multiLine) {
  CIPop3Impl& p = *m_pPop3Impl;
  p.currentCommand = command;
  p.multiLine = multiLine;
  p.firstLineRead = 0;
  p.collector.clear();
  p.firstLineLength = 0;
  if (!p.resultPath.IsEmpty() && !p.append && CIMimeFile::Exists(p.resultPath)) CIMimeFile::Remove(p.resultPath);
}

bool CIPop3::StatusOk() const {
  const std::string& s = m_pPop3Impl->statusLine;
  return m_pPop3Impl->haveStatus && s.size() >= 3 && s.compare(0, 3, "+OK") == 0;
}

// "+OK count size": the digits from the fifth byte on, then the digits after
// the character that ends them. A count beyond what the callers' int holds,
// or a size beyond a long, is no answer a maildrop gives: -1 and error 102.
long CIPop3::ParseStat(long& size) {
  size = 0;
  if (!StatusOk()) return -1;
  const std::string& s = m_pPop3Impl->statusLine;
  size_t i = 4;
  long count = 0;
  bool ok = ReadBounded(s, i, INT_MAX, count);
  ++i;
  ok = ok && ReadBounded(s, i, LONG_MAX, size);
  if (!ok) {
    size = 0;
    SetErrorMsg(102, kErrHeader);
    return -1;
  }
  return count;
}

int CIPop3::SendCommad(const char* command, unsigned char* argument, long length) {
  if (!m_pPop3Impl) return 0;
  FreeResBuffer(1);
  std::string name = command ? command : "";
  bool multi = name == "RETR" || name == "TOP" || ((name == "LIST" || name == "UIDL") && !argument);
  std::string line;
  try {
    ResetReply(name.c_str(), multi ? 1 : 0);
    line = name;
    if (argument) {
      line += ' ';
      line.append((const char*)argument, length > 0 ? (size_t)length : 0);
    }
    line += "\r\n";
  } catch (const std::bad_alloc&) {
    SetErrorMsg(100, kErrNoMemory);
    return 0;
  }
  if (!Send((unsigned char*)&line[0], (long)line.size())) return 0;
  return Recv() ? 1 : 0;
}

int CIPop3::SendCommad(const char* command, int number, int always) {
  if (always || number) {
    std::string arg = std::to_string(number);
    return SendCommad(command, (unsigned char*)&arg[0], (long)arg.size());
  }
  return SendCommad(command, (unsigned char*)nullptr, 0);
}

int CIPop3::SendCmdStat() { return SendCommad("STAT", (unsigned char*)nullptr, 0); }
int CIPop3::SendCmdNoop() { return SendCommad("NOOP", (unsigned char*)nullptr, 0); }
int CIPop3::SendCmdRset() { return SendCommad("RSET", (unsigned char*)nullptr, 0); }
int CIPop3::SendCmdQuit() { return SendCommad("QUIT", (unsigned char*)nullptr, 0); }
int CIPop3::SendCmdList(int n) { return SendCommad("LIST", n, 0); }
int CIPop3::SendCmdRetr(int n) { return SendCommad("RETR", n, 1); }
int CIPop3::SendCmdDele(int n) { return SendCommad("DELE", n, 1); }

long CIPop3::OnRespoce(unsigned char* block, long length) {
  if (!m_pPop3Impl) return 2;
  CIPop3Impl& p = *m_pPop3Impl;
  try {
    p.collector.append((const char*)block, length > 0 ? (size_t)length : 0);
    if (!p.firstLineRead) {
      size_t eol = p.collector.find("\r\n");
      if (eol == std::string::npos) return 0;
      std::string first = p.collector.substr(0, eol + 2);
      p.collector.erase(0, eol + 2);
      p.firstLineRead = 1;
      p.firstLineLength = (long)first.size();
      long answer = OnResHeader((unsigned char*)&first[0], (long)first.size());
      if (answer) return answer;
      if (!p.multiLine) return 1;
      if (!StatusOk()) {
        SetErrorMsg(102, kErrHeader);
        return 2;
      }
    }
    if (!p.multiLine) return 1;
    return DrainLines();
  } catch (const std::bad_alloc&) {
    SetErrorMsg(100, kErrNoMemory);
    return 2;
  }
}

// Hands every complete line of the collector to OnResData.
long CIPop3::DrainLines() {
  CIPop3Impl& p = *m_pPop3Impl;
  size_t start = 0;
  long answer = 0;
  for (;;) {
    size_t eol = p.collector.find("\r\n", start);
    if (eol == std::string::npos) break;
    std::string line = p.collector.substr(start, eol + 2 - start);
    start = eol + 2;
    answer = OnResData((unsigned char*)&line[0], (long)line.size());
    if (answer) break;
  }
  p.collector.erase(0, start);
  return answer;
}

long CIPop3::OnResHeader(unsigned char* line, long length) {
  if (!m_pPop3Impl) return 2;
  try {
    m_pPop3Impl->statusLine.assign((const char*)line, (size_t)length);
    m_pPop3Impl->haveStatus = true;
  } catch (const std::bad_alloc&) {
    SetErrorMsg(100, kErrNoMemory);
    return 2;
  }
  return 0;
}

long CIPop3::OnResData(unsigned char* line, long length) {
  if (!m_pPop3Impl) return 2;
  CIPop3Impl& p = *m_pPop3Impl;
  if (length == 3 && memcmp(line, ".\r\n", 3) == 0) return 1;
  if (length > 0 && line[0] == '.') {
    ++line;
    --length;
  }
  p.bytesReceived += length;
  OnNotice(2, p.currentMail, p.bytesReceived, p.maildropSize, p.maildropCount);
  if (!p.resultPath.IsEmpty()) {
    CIMimeFile f;
    if (!f.Open(p.resultPath, CIMimeFile::kAppend)) {
      SetErrorMsg(101, kErrOpen);
      return 2;
    }
    if (!f.SeekToEnd() || !f.Write(line, length) || !f.Close()) {
      SetErrorMsg(101, kErrWrite);
      return 2;
    }
  }
  if (p.bufferMode) {
    try {
      size_t n = p.currentMail > 0 ? (size_t)p.currentMail : 1;
      while (p.mailBuffers.size() < n) p.mailBuffers.emplace_back();
      p.mailBuffers[n - 1].append((const char*)line, (size_t)length);
    } catch (const std::bad_alloc&) {
      SetErrorMsg(100, kErrNoMemory);
      return 2;
    }
  }
  return 0;
}

int CIPop3::OnPointChk(int) { return 0; }

void CIPop3::OnNotice(int type, long a, long b, long c, long d) {
  if (!m_pPop3Impl || !m_pPop3Impl->noticeWindow) return;
  long code;
  switch (type) {
    case 0: code = 900; break;
    case 1: code = 901; break;
    case 2: code = c ? (long)((long long)b * 100 / c) : 999; break;
    case 3: code = 902; break;
    case 4: code = 903; break;
    default: return;
  }
  WPARAM wp = (WPARAM)(code & 0xFFFF);
  LPARAM lp = c ? (LPARAM)(DWORD)MAKELONG(a, d) : (LPARAM)b;
  if (m_pPop3Impl->postFlag)
    PostMessage(m_pPop3Impl->noticeWindow, m_pPop3Impl->noticeMessage, wp, lp);
  else
    SendMessage(m_pPop3Impl->noticeWindow, m_pPop3Impl->noticeMessage, wp, lp);
}

int CIPop3::ConnectPop3() {
  if (!m_pPop3Impl) return 0;
  CIPop3Impl& p = *m_pPop3Impl;
  if (!InitializeSocket()) return 0;
  if (!Connect(p.serverHost, (int)p.serverPort)) return 0;
  FreeResBuffer(0);
  ResetReply("", 0);
  p.maildropSize = p.maildropCount = p.bytesReceived = 0;
  // A greeting that never came leaves no usable connection behind.
  if (!Recv()) {
    Cutoff();
    return 0;
  }
  if (!StatusOk()) {
    Cutoff();
    SetErrorMsg(102, kErrGreeting);
    return 0;
  }
  return 1;
}

int CIPop3::AttestPop3() {
  if (!m_pPop3Impl) return 0;
  CIPop3Impl& p = *m_pPop3Impl;
  if (!SendCommad("USER", (unsigned char*)p.user.GetString(), p.user.GetLength())) return 0;
  if (!StatusOk()) {
    SetErrorMsg(102, kErrUser);
    return 0;
  }
  if (!SendCommad("PASS", (unsigned char*)p.password.GetString(), p.password.GetLength())) return 0;
  if (!StatusOk()) {
    SetErrorMsg(102, kErrPass);
    return 0;
  }
  return 1;
}

int CIPop3::GetRecvCount(long& size) {
  size = 0;
  if (!m_pPop3Impl) return -1;
  CIPop3Impl& p = *m_pPop3Impl;
  if (p.autoConnect && !ConnectPop3()) return -1;
  long count = -1;
  if (!OnPointChk(0)) {
    bool logged = true;
    if (p.autoLogin) {
      OnNotice(0, 0, 0, 0, 0);
      logged = AttestPop3() != 0;
    }
    if (logged && SendCmdStat()) {
      count = ParseStat(size);
      if (p.autoLogin) SendCmdQuit();
    }
  }
  if (p.autoConnect) Cutoff();
  OnNotice(4, 0, 0, 0, 0);
  return (int)count;
}

int CIPop3::GetRecvMail() {
  if (!m_pPop3Impl) return -1;
  CIPop3Impl& p = *m_pPop3Impl;
  const CString base = p.resultPath;
  if (p.autoConnect && !ConnectPop3()) return -1;
  long result = -1;
  do {
    if (OnPointChk(0)) break;
    if (p.autoLogin) {
      OnNotice(0, 0, 0, 0, 0);
      if (!AttestPop3()) break;
    }
    if (!SendCmdStat()) break;
    long size = 0;
    long count = ParseStat(size);
    p.maildropCount = count;
    p.maildropSize = size;
    p.bytesReceived = 0;
    if (OnPointChk(1)) break;
    OnNotice(1, 0, p.bytesReceived, p.maildropSize, p.maildropCount);
    long n = 1;
    bool stopped = false;
    for (; n <= count; ++n) {
      if (OnPointChk(2)) {
        stopped = true;
        break;
      }
      if (!base.IsEmpty()) p.resultPath = FormatString("%s.%ld", base.GetString(), n);
      p.currentMail = n;
      if (!SendCmdRetr((int)n)) {
        stopped = true;
        break;
      }
      if (p.deleteAfterRetrieval) {
        p.resultPath = base;
        if (!SendCmdDele((int)n)) {
          stopped = true;
          break;
        }
        if (!StatusOk()) {
          SetErrorMsg(102, kErrDele);
          stopped = true;
          break;
        }
      }
    }
    OnNotice(3, p.currentMail, p.bytesReceived, p.maildropSize, p.maildropCount);
    p.resultPath = base;
    p.currentMail = 1;
    if (stopped) {
      SendCmdRset();
      result = -1;
    } else {
      result = count;
    }
    if (p.autoLogin) SendCmdQuit();
  } while (false);
  p.resultPath = base;
  if (p.autoConnect) Cutoff();
  OnNotice(4, 0, 0, 0, 0);
  return (int)result;
}
