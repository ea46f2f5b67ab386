#include "CTyphoonHttp.h"

#include <cstring>

long CTyphoonHttp::OnResHttpHeader(const char* header, long length) {
  // "HTTP/" digits "." digits, one blank, three digits.
  m_nStatus = 0;
  long i = 0;
  if (length >= 5 && std::strncmp(header, "HTTP/", 5) == 0) {
    i = 5;
    while (i < length && header[i] >= '0' && header[i] <= '9') ++i;
    if (i < length && header[i] == '.') ++i;
    while (i < length && header[i] >= '0' && header[i] <= '9') ++i;
    if (i + 3 < length && header[i] == ' ') {
      int code = 0;
      bool digits = true;
      for (long k = i + 1; k <= i + 3; ++k) {
        if (header[k] < '0' || header[k] > '9') digits = false;
        else code = code * 10 + (header[k] - '0');
      }
      if (digits) m_nStatus = code;
    }
  }
  return CCommHttp::OnResHttpHeader(header, length);
}
