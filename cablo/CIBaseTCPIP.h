// A blocking TCP client: connect, send, and a receive loop that hands every
// block to a virtual hook until the hook or the connection ends the reply.
// The object keeps its last error as a code and a Japanese text (a later
// success does not clear it), a record of the last failing socket call with
// its Winsock error number, and writes its actions, errors and (at the highest
// level) every byte sent and received to a log file.
//
// Results: 1 success, 0 failure. Error codes: 1 Winsock start-up, 2 socket
// creation, connection, sending or receiving, 3 host not resolved; the
// protocol classes add 100 (memory), 101 (files), 102 (POP3), 103 (SMTP) and
// 104 (attachment conversion).
//
// The destructor releases memory only: a connection still open is neither
// shut down nor closed. Call Cutoff first when it should be.
#pragma once
#include "OpenFileWithRetry.h"
#include "CabloExport.h"

class CIBaseTCPIPImpl;

class CABLO_API CIBaseTCPIP {
 public:
  CIBaseTCPIP();
  ~CIBaseTCPIP();
  CIBaseTCPIP(const CIBaseTCPIP&) = delete;
  CIBaseTCPIP& operator=(const CIBaseTCPIP&) = delete;

  // Starts Winsock (version 1.1) once per object.
  int InitializeSocket();
  // Creates a TCP socket and connects it to host (a name or a dotted address)
  // and port. A connected object stays as it is and answers 1.
  int Connect(const char* host, int port);
  // Shuts the connection down and closes the socket.
  int Cutoff();
  // Sends all bytes, in chunks of at most 4096.
  int Send(unsigned char* data, long length);
  // Receives blocks and hands each to OnRespoce until it answers nonzero, the
  // peer has closed (one to two seconds after the last block) or the receive
  // time-out has passed without data.
  int Recv();

  // Receive time-out in minutes, kept within 1 to 59.
  void SetReciveTimeout(int minutes);
  // 1: the caller has started Winsock, InitializeSocket skips the start-up;
  // 0: the next InitializeSocket starts it again.
  void SetNonCommonInitailize(int started);
  // 1: a dotted server address is used as it is; 0: it is looked up by
  // address before use.
  void SetNonIP2HostSearch(int useAsIs);

  // Last error code and text (the text copied into buffer, at most size - 1
  // bytes and a NUL); returns buffer.
  const char* GetErrorMsg(long& code, char* buffer, int size);
  // Which socket call failed last, its Winsock error number and that
  // number's text; returns buffer.
  const char* GetDetailErr(long& kind, long& wsaError, char* buffer, int size);
  // Log level (0 off, 1 errors, 2 also dumps, 3 also actions) and, when path
  // is not null, the log file. A nonzero level with a null path is ignored.
  void OutputLog(int level, const char* path);

  // Called after each chunk that Send has sent.
  virtual void OnSendBlock(long sent, long total);
  // Called by Recv for each block: 0 go on, 1 stop with success, any other
  // value stop with failure. The base reads until the peer closes.
  virtual long OnRespoce(unsigned char* block, long length);
  // Writes one record to the log: kind 1 error, 2 data dump, 3 action.
  virtual void OnLogout(unsigned char* data, long length, int kind);

 protected:
  void SetAddressAnalize(int on);
  // Stores the last error and logs its text as an error record.
  void SetErrorMsg(long code, const char* text);
  // Records which socket call failed (0 socket creation, 1 close, 2 connect,
  // 3 shutdown, 4 send, 5 receive time-out) with the current Winsock error,
  // and logs "Detail:" and its text.
  void SetDetailErr(long kind);

 private:
  void LogAction(const char* text);

  CIBaseTCPIPImpl* m_pImpl;
};
