// State of a CIBaseTCPIP, kept out of the exported object so that classes
// derived from it in the programs do not depend on its layout.
#pragma once
#include <string>

#include "HeldAppendFile.h"
#include "Socket.h"

class CIBaseTCPIPImpl {
 public:
  CIBaseTCPIPImpl();

  int started;          // Winsock started for this object (or declared so)
  int connected;        // a connection is established
  int socketOpen;       // a socket exists and must be closed
  int addressAnalysis;  // 1: a dotted server address is looked up by address first
  kv::ws::SOCKET sock;
  int receiveTimeout;   // minutes without data after which Recv fails, 1-59
  int logLevel;         // 0 off, 1 errors, 2 also dumps, 3 also actions
  std::string logPath;
  long errorCode;
  std::string errorText;
  long detailKind;      // which socket call failed last
  long detailError;     // its Winsock error number
  int receiving;        // a Recv is in progress: the log stays open for it
  HeldAppendFile log;   // the log while receiving
};
