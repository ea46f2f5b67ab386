// Private state of CIPop3.
#pragma once
#include <string>
#include <vector>

#include "CString.h"
#include "WinTypes.h"

class CIPop3Impl {
 public:
  CString serverHost;
  unsigned int serverPort = 110;
  CString user;
  CString password;
  int autoConnect = 1;
  int autoLogin = 1;
  int deleteAfterRetrieval = 1;
  int apop = 0;  // kept for callers; log-in is always USER and PASS
  HWND noticeWindow = nullptr;
  int postFlag = 0;
  unsigned int noticeMessage = 1748;
  CString resultPath;
  int append = 0;
  std::string statusLine;
  bool haveStatus = false;
  int bufferMode = 0;
  std::vector<std::string> mailBuffers;
  long currentMail = 1;
  CString currentCommand;
  int multiLine = 0;
  int firstLineRead = 0;
  std::string collector;
  long firstLineLength = 0;
  long maildropSize = 0;
  long maildropCount = 0;
  long bytesReceived = 0;
};
