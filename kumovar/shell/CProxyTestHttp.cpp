#include "CProxyTestHttp.h"

#include <cctype>

CProxyTestHttp::~CProxyTestHttp() = default;

bool CProxyTestHttp::IsRouteWorking(int status) { return status != 401 && status != 407 && status != 502 && status != 504; }

long CProxyTestHttp::OnResHttpHeader(const char* header, long length) {
  // "HTTP/1.x NNN ...": the number after the first blank of the status line.
  int status = 0;
  long i = 0;
  while (i < length && header[i] != ' ' && header[i] != '\r' && header[i] != '\n') ++i;
  while (i < length && header[i] == ' ') ++i;
  int digits = 0;
  for (; i < length && digits < 3 && isdigit((unsigned char)header[i]); ++i, ++digits) status = status * 10 + (header[i] - '0');
  m_nLastStatus = digits == 3 ? status : 0;
  return CCommHttp::OnResHttpHeader(header, length);
}
