// Private state of CISmtp.
#pragma once
#include <string>

#include "CString.h"
#include "WinTypes.h"

class CISmtpImpl {
 public:
  CString serverHost;
  unsigned int serverPort = 25;
  CString sender;
  long recipientCount = 0;
  std::string recipients;  // each address followed by one TAB
  int autoConnect = 1;
  HWND noticeWindow = nullptr;
  int postFlag = 0;
  unsigned int noticeMessage = 1749;
  int replyComplete = 0;
  std::string replyText;
  long replyLineLength = 0;
};
