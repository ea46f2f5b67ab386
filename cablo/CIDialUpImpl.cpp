#include "CIDialUpImpl.h"

#include "WinError.h"

namespace {
const char kApiFailed[] = "RAS関数APIで失敗しました。";
}

CIDialUpImpl::~CIDialUpImpl() {
  if (library) kv::RasFreeLibrary(library);
}

void CIDialUpImpl::Fail(long code, const char* text) {
  errorCode = code;
  errorText = text;
}

void* CIDialUpImpl::Lookup(const char* name) {
  if (!library) return nullptr;
  void* fn = kv::RasGetProcAddress(library, name);
  if (!fn) Fail((long)GetLastError(), "指定のRAS関数のエントリーポイントが見当たりません。");
  return fn;
}

bool CIDialUpImpl::List(HRASCONN* first, bool* more) {
  auto enumConnections = reinterpret_cast<PFN_RasEnumConnectionsA>(Lookup("RasEnumConnectionsA"));
  if (!enumConnections) return false;
  RASCONNA records[2] = {};
  records[0].dwSize = records[1].dwSize = sizeof(RASCONNA);
  DWORD bytes = sizeof records, count = 0;
  DWORD rc = enumConnections(records, &bytes, &count);
  if (rc != 0) {
    Fail((long)rc, kApiFailed);
    return false;
  }
  *first = count > 0 ? records[0].hrasconn : 0;
  *more = count > 1;
  return true;
}
