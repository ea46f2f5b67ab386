// The proxy test's HTTP client: the programs' client that also keeps the
// status code of the last reply, so the test can tell a page that came
// through from the proxy refusing the request.
#pragma once
#include "CCommHttp.h"

class CProxyTestHttp : public CCommHttp {
 public:
  ~CProxyTestHttp() override;
  // Status code of the last reply header, 0 before any.
  int GetLastStatus() const { return m_nLastStatus; }
  // Whether a reply of this status means the route works: everything but
  // the proxy refusing the request (407, or 401 as some proxies answer wrong
  // credentials; the test page itself asks for none) or failing to reach
  // the server (502, 504).
  static bool IsRouteWorking(int status);

 protected:
  long OnResHttpHeader(const char* header, long length) override;

 private:
  int m_nLastStatus = 0;
};
