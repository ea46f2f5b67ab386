#include "CISmtp.h"

#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "CIMimeFile.h"
#include "CISmtpImpl.h"
#include "CString.h"
#include "WinMsg.h"

namespace {

const char kErrNoFile[] = "指定の送信ファイルが存在しません。";
const char kErrOpen[] = "指定のファイルが開けませんでした。";
const char kErrRead[] = "ファイルからの読込みに失敗しました。";
const char kErrGreeting[] = "SMTPサーバーとの接続確認に失敗しました。";
const char kErrHelo[] = "Heloコマンドがエラーで返されました。";
const char kErrFrom[] = "From:ユーザーの指定に失敗しました。";
const char kErrTo[] = "To:ユーザーの指定に失敗しました。[%s]";
const char kErrDataStart[] = "メールデータの送信開始に失敗しました。";
const char kErrData[] = "メールデータの送信に失敗しました。";

const long kBlockFill = 2044;  // a block is sent once it holds this many bytes
const long kReadSize = 2048;

bool Begins(const std::string& text, const char* code) { return text.compare(0, strlen(code), code) == 0; }

// Fills one block of message data starting at source offset `pos` of a
// message of `total` bytes; `src` holds the source bytes from `pos` on
// (`avail` of them). A line start "." is sent doubled, the very first byte of
// the message included. Returns the source bytes used.
long FillBlock(const unsigned char* src, long avail, long pos, long total, std::string& block) {
  block.clear();
  long i = 0;
  if (pos == 0 && avail > 0 && src[0] == '.') {
    block += "..";
    i = 1;
  }
  while (pos + i < total - 2 && i + 2 < avail && (long)block.size() < kBlockFill) {
    if (src[i] == '\r' && src[i + 1] == '\n' && src[i + 2] == '.') {
      block += "\r\n..";
      i += 3;
    } else {
      block += (char)src[i++];
    }
  }
  // The last bytes of the message (at most two) go as they are.
  while (pos + i < total && pos + i >= total - 2 && i < avail && (long)block.size() < kBlockFill)
    block += (char)src[i++];
  return i;
}

}  // namespace

CISmtp::CISmtp() : m_pSmtpImpl(new (std::nothrow) CISmtpImpl) { SetAddressAnalize(0); }

CISmtp::~CISmtp() {
  FreeResBuffer();
  delete m_pSmtpImpl;
}

void CISmtp::SetServer(const char* host, unsigned int port) {
  if (!m_pSmtpImpl) return;
  m_pSmtpImpl->serverHost = host ? host : "";
  m_pSmtpImpl->serverPort = port;
}

void CISmtp::SetFromUser(const char* address) {
  if (m_pSmtpImpl) m_pSmtpImpl->sender = address ? address : "";
}

void CISmtp::ClearToUser() {
  if (!m_pSmtpImpl) return;
  m_pSmtpImpl->recipients.clear();
  m_pSmtpImpl->recipientCount = 0;
}

int CISmtp::SetToUser(const char* address) {
  if (!m_pSmtpImpl) return 0;
  try {
    m_pSmtpImpl->recipients += address ? address : "";
    m_pSmtpImpl->recipients += '\t';
  } catch (const std::bad_alloc&) {
    return 0;
  }
  ++m_pSmtpImpl->recipientCount;
  return 1;
}

void CISmtp::SetAuto(int on) {
  if (m_pSmtpImpl) m_pSmtpImpl->autoConnect = on;
}

void CISmtp::SetSendMessage(HWND window, int post, unsigned int message) {
  if (!m_pSmtpImpl) return;
  m_pSmtpImpl->noticeWindow = window;
  m_pSmtpImpl->postFlag = post;
  m_pSmtpImpl->noticeMessage = message;
}

unsigned char* CISmtp::GetResBuffer(long& length) {
  length = 0;
  if (!m_pSmtpImpl) return nullptr;
  length = m_pSmtpImpl->replyLineLength;
  return (unsigned char*)m_pSmtpImpl->replyText.c_str();
}

void CISmtp::FreeResBuffer() {
  if (!m_pSmtpImpl) return;
  m_pSmtpImpl->replyComplete = 0;
  m_pSmtpImpl->replyText.clear();
  m_pSmtpImpl->replyLineLength = 0;
}

int CISmtp::ConnectSmtp() {
  if (!m_pSmtpImpl) return 0;
  if (!InitializeSocket()) return 0;
  if (!Connect(m_pSmtpImpl->serverHost, (int)m_pSmtpImpl->serverPort)) return 0;
  FreeResBuffer();
  // A greeting that never came leaves no usable connection behind.
  if (!Recv()) {
    Cutoff();
    return 0;
  }
  if (!Begins(m_pSmtpImpl->replyText, "220")) {
    Cutoff();
    SetErrorMsg(103, kErrGreeting);
    return 0;
  }
  return 1;
}

int CISmtp::SendCommad(const char* command, unsigned char* argument, long length) {
  if (!m_pSmtpImpl) return 0;
  FreeResBuffer();
  std::string line = command ? command : "";
  if (argument) {
    line += ' ';
    line.append((const char*)argument, length > 0 ? (size_t)length : 0);
  }
  line += "\r\n";
  if (!Send((unsigned char*)&line[0], (long)line.size())) return 0;
  return Recv() ? 1 : 0;
}

// A reply is complete with its last line: every line but the last has a
// hyphen behind its code.
long CISmtp::OnRespoce(unsigned char* block, long length) {
  if (!m_pSmtpImpl) return 2;
  CISmtpImpl& s = *m_pSmtpImpl;
  if (s.replyComplete) return 1;
  const void* nul = memchr(block, 0, (size_t)length);
  s.replyText.append((const char*)block, nul ? (size_t)((const unsigned char*)nul - block) : (size_t)length);
  size_t eol = s.replyText.find("\r\n");
  if (eol == std::string::npos) return 0;
  size_t start = 0;
  for (;;) {
    size_t end = s.replyText.find("\r\n", start);
    if (end == std::string::npos) return 0;
    if (!(end - start >= 4 && s.replyText[start + 3] == '-')) break;
    start = end + 2;
  }
  s.replyLineLength = (long)(eol + 2);
  s.replyComplete = 1;
  long answer = OnResHeader((unsigned char*)&s.replyText[0], s.replyLineLength);
  return answer ? answer : 1;
}

long CISmtp::OnResHeader(unsigned char*, long) { return 0; }

int CISmtp::OnPointChk(int) { return 0; }

void CISmtp::OnNotice(int type, long a, long b) {
  if (!m_pSmtpImpl || !m_pSmtpImpl->noticeWindow) return;
  long code;
  switch (type) {
    case 0: code = 900; break;
    case 1: code = 901; break;
    case 2: code = b ? (long)((long long)a * 100 / b) : 999; break;
    case 3: code = 902; break;
    case 4: code = 903; break;
    default: return;
  }
  WPARAM wp = (WPARAM)(code & 0xFFFF);
  LPARAM lp = (LPARAM)(b ? b : a);
  if (m_pSmtpImpl->postFlag)
    PostMessage(m_pSmtpImpl->noticeWindow, m_pSmtpImpl->noticeMessage, wp, lp);
  else
    SendMessage(m_pSmtpImpl->noticeWindow, m_pSmtpImpl->noticeMessage, wp, lp);
}

int CISmtp::SendMail(const char* path) {
  if (!m_pSmtpImpl) return 0;
  if (!CIMimeFile::Exists(path)) {
    SetErrorMsg(101, kErrNoFile);
    return 0;
  }
  return SendMailShare(0, path, nullptr, CIMimeFile::Size(path));
}

int CISmtp::SendMail(unsigned char* data, long length) {
  if (!m_pSmtpImpl) return 0;
  return SendMailShare(1, nullptr, data, data ? length : 0);
}

int CISmtp::SendMailShare(int fromMemory, const char* path, unsigned char* data, long length) {
  if (!m_pSmtpImpl) return 0;
  CISmtpImpl& s = *m_pSmtpImpl;
  if (length < 0) length = 0;
  if (s.autoConnect && !ConnectSmtp()) return 0;

  int result = 0;
  // Once the connection has failed, or the message data stopped part-way,
  // QUIT would only wait out the receive time-out (or reach the server as
  // message text) and hide the error of the step that failed.
  bool linkLost = false;
  auto exchange = [&](const char* command, const std::string& argument, bool withArgument) {
    int ok = SendCommad(command, withArgument ? (unsigned char*)argument.c_str() : nullptr, (long)argument.size());
    if (!ok) linkLost = true;
    return ok;
  };

  do {
    char host[256] = {0};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) strcpy(host, "localhost");
    if (!exchange("HELO", host, true)) break;
    if (!Begins(s.replyText, "250")) {
      SetErrorMsg(103, kErrHelo);
      break;
    }
    if (OnPointChk(0)) break;
    OnNotice(0, 0, length);

    if (!exchange("MAIL", "FROM:<" + s.sender.str() + ">", true)) break;
    if (!Begins(s.replyText, "250")) {
      SetErrorMsg(103, kErrFrom);
      break;
    }
    bool listOk = true;
    std::string list = s.recipients;
    for (size_t start = 0, tab; listOk && (tab = list.find('\t', start)) != std::string::npos; start = tab + 1) {
      std::string address = list.substr(start, tab - start);
      if (!exchange("RCPT", "TO:<" + address + ">", true)) {
        listOk = false;
      } else if (!Begins(s.replyText, "25")) {
        SetErrorMsg(103, FormatString(kErrTo, address.c_str()));
        listOk = false;
      }
    }
    if (!listOk) break;

    OnNotice(1, 0, length);
    if (OnPointChk(1)) break;
    if (!exchange("DATA", std::string(), false)) break;
    if (!Begins(s.replyText, "354")) {
      SetErrorMsg(103, kErrDataStart);
      break;
    }

    // The message, dot-stuffed block by block; a file is read at the current
    // source position for each block.
    CIMimeFile file;
    if (!fromMemory && !file.Open(path, CIMimeFile::kRead)) {
      SetErrorMsg(101, kErrOpen);
      linkLost = true;
      break;
    }
    bool dataOk = true;
    std::string block;
    unsigned char buffer[kReadSize];
    for (long pos = 0; pos < length;) {
      const unsigned char* src;
      long avail;
      if (fromMemory) {
        src = data + pos;
        avail = length - pos;
      } else {
        avail = file.Seek(pos) ? file.Read(buffer, kReadSize) : -1;
        if (avail <= 0) {
          SetErrorMsg(101, kErrRead);
          dataOk = false;
          break;
        }
        src = buffer;
      }
      long used = FillBlock(src, avail, pos, length, block);
      if (used <= 0) {
        SetErrorMsg(101, kErrRead);
        dataOk = false;
        break;
      }
      pos += used;
      if (!Send((unsigned char*)&block[0], (long)block.size())) {
        dataOk = false;
        break;
      }
      OnNotice(2, pos, length);
      if (OnPointChk(2)) {
        dataOk = false;
        break;
      }
    }
    if (!dataOk) {
      linkLost = true;
      break;
    }

    FreeResBuffer();
    static char dot[] = "\r\n.\r\n";
    if (!Send((unsigned char*)dot, 5) || !Recv()) linkLost = true;
    if (!linkLost && Begins(s.replyText, "250")) {
      OnNotice(3, 0, length);
      result = 1;
    } else {
      SetErrorMsg(103, kErrData);
    }
  } while (false);

  if (!linkLost) exchange("QUIT", std::string(), false);
  if (s.autoConnect) Cutoff();
  OnNotice(4, 0, length);
  return result;
}
