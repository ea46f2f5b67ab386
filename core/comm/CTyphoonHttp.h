// The typhoon operation's HTTP client: the programs' client that also keeps
// the status code of the last reply. The typhoon index page without a
// selection box means that no typhoon is announced, so an error page of the
// server (which has none either) must be told apart by its status.
#pragma once
#include "CCommHttp.h"

class CTyphoonHttp : public CCommHttp {
 public:
  // The status code of the last reply's status line; 0 before the first
  // reply and when the line is not "HTTP/x.y NNN".
  int LastStatus() const { return m_nStatus; }
  // Forgets the status before a request.
  void ClearStatus() { m_nStatus = 0; }
  // A 2xx status.
  BOOL LastReplyGood() const { return m_nStatus >= 200 && m_nStatus < 300; }

 protected:
  long OnResHttpHeader(const char* header, long length) override;

 private:
  int m_nStatus = 0;
};
