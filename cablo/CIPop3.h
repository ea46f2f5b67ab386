// POP3 client: log-in with USER and PASS, the commands STAT, LIST, RETR,
// DELE, NOOP, RSET and QUIT, multi-line replies stored in a result file per
// mail and, if asked, in memory buffers; complete exchanges that count the
// mails or retrieve (and delete) all of them.
#pragma once
#include "CIBaseTCPIP.h"
#include "WinTypes.h"

class CIPop3Impl;

class CABLO_API CIPop3 : public CIBaseTCPIP {
 public:
  CIPop3();
  ~CIPop3();
  CIPop3(const CIPop3&) = delete;
  CIPop3& operator=(const CIPop3&) = delete;

  void SetServer(const char* host, unsigned int port);
  void SetUser(const char* user, const char* password);
  void SetAuto(int autoConnect, int autoLogin, int deleteAfterRetrieval);
  void SetAPop(int on);
  void SetSendMessage(HWND window, int post, unsigned int message);
  void SetResFile(const char* path, int append);
  void SetResBuffer(int on);
  unsigned char* GetResBuffer(int n, long& length);
  void FreeResBuffer(int statusOnly);

  int SendCommad(const char* command, unsigned char* argument, long length);
  int SendCommad(const char* command, int number, int always);
  int SendCmdStat();
  int SendCmdNoop();
  int SendCmdRset();
  int SendCmdQuit();
  int SendCmdList(int n);
  int SendCmdRetr(int n);
  int SendCmdDele(int n);

  int ConnectPop3();
  int AttestPop3();
  int GetRecvCount(long& size);
  int GetRecvMail();

 public:
  long OnRespoce(unsigned char* block, long length) override;

 protected:
  // The first line of a reply (with its CR LF); a nonzero answer ends the read.
  virtual long OnResHeader(unsigned char* line, long length);
  // One line of a multi-line reply (with its CR LF): 0 go on, 1 the reply is
  // complete, anything else a failure.
  virtual long OnResData(unsigned char* line, long length);
  virtual void OnNotice(int type, long a, long b, long c, long d);
  // Asked before each stage (0 after connecting, 1 before the first mail,
  // 2 before each mail); a nonzero answer cancels.
  virtual int OnPointChk(int stage);

 private:
  void ResetReply(const char* command, int multiLine);
  bool StatusOk() const;
  long ParseStat(long& size);
  long DrainLines();
  CIPop3Impl* m_pPop3Impl;
};
