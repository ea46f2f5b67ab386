// SMTP client: sends one prepared message (normally a MIME file) from one
// sender to a list of recipients, dot-stuffed in blocks of about 2 KB, with
// progress notices to a window.
#pragma once
#include "CIBaseTCPIP.h"
#include "WinTypes.h"

class CISmtpImpl;

class CABLO_API CISmtp : public CIBaseTCPIP {
 public:
  CISmtp();
  ~CISmtp();
  CISmtp(const CISmtp&) = delete;
  CISmtp& operator=(const CISmtp&) = delete;

  void SetServer(const char* host, unsigned int port);
  void SetFromUser(const char* address);
  void ClearToUser();
  int SetToUser(const char* address);
  void SetAuto(int on);
  void SetSendMessage(HWND window, int post, unsigned int message);
  int ConnectSmtp();
  int SendCommad(const char* command, unsigned char* argument, long length);
  int SendMail(const char* path);
  int SendMail(unsigned char* data, long length);
  unsigned char* GetResBuffer(long& length);
  void FreeResBuffer();

 public:
  long OnRespoce(unsigned char* block, long length) override;

 protected:
  // Called once the reply to a command is complete, with its text and the
  // length of its first line; a nonzero answer ends the read with that value.
  virtual long OnResHeader(unsigned char* line, long length);
  virtual void OnNotice(int type, long a, long b);
  // Asked before each stage (0 before MAIL, 1 before DATA, 2 after each
  // block); a nonzero answer cancels the send.
  virtual int OnPointChk(int stage);
  int SendMailShare(int fromMemory, const char* path, unsigned char* data, long length);

 private:
  CISmtpImpl* m_pSmtpImpl;
};
