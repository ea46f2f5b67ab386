#include "RasApi.h"

#include <cstring>

#include "WinError.h"

namespace kv {
namespace {

IRasSystem* g_system = nullptr;
int g_loaded = 0;
// Every module handle is this one token: the library is one per process.
char g_moduleToken;

DWORD NoSystem() { return ERROR_INVALID_FUNCTION; }

DWORD EnumEntriesA(const char* reserved, const char* phoneBook, RASENTRYNAMEA* entries, DWORD* bytes,
                   DWORD* count) {
  if (reserved) return ERROR_INVALID_PARAMETER;
  return g_system ? g_system->EnumEntries(phoneBook, entries, bytes, count) : NoSystem();
}
DWORD EnumConnectionsA(RASCONNA* connections, DWORD* bytes, DWORD* count) {
  return g_system ? g_system->EnumConnections(connections, bytes, count) : NoSystem();
}
DWORD DialA(RASDIALEXTENSIONS*, const char* phoneBook, RASDIALPARAMSA* params, DWORD notifierType, void* notifier,
            HRASCONN* connection) {
  return g_system ? g_system->Dial(phoneBook, params, notifierType, notifier, connection) : NoSystem();
}
DWORD HangUpA(HRASCONN connection) { return g_system ? g_system->HangUp(connection) : NoSystem(); }
DWORD GetEntryDialParamsA(const char* phoneBook, RASDIALPARAMSA* params, BOOL* password) {
  return g_system ? g_system->GetEntryDialParams(phoneBook, params, password) : NoSystem();
}

struct EntryPoint {
  const char* name;
  void* fn;
};
const EntryPoint kEntryPoints[] = {
    {"RasEnumEntriesA", reinterpret_cast<void*>(&EnumEntriesA)},
    {"RasEnumConnectionsA", reinterpret_cast<void*>(&EnumConnectionsA)},
    {"RasDialA", reinterpret_cast<void*>(&DialA)},
    {"RasHangUpA", reinterpret_cast<void*>(&HangUpA)},
    {"RasGetEntryDialParamsA", reinterpret_cast<void*>(&GetEntryDialParamsA)},
};

}  // namespace

void SetRasSystem(IRasSystem* system) { g_system = system; }

HMODULE RasLoadLibrary(const char* name) {
  if (!name || !g_system || !g_system->Loads(name)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ++g_loaded;
  return &g_moduleToken;
}

void* RasGetProcAddress(HMODULE module, const char* name) {
  if (module == &g_moduleToken && name && g_system && g_system->HasEntryPoint(name)) {
    for (const EntryPoint& e : kEntryPoints)
      if (std::strcmp(e.name, name) == 0) return e.fn;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL RasFreeLibrary(HMODULE module) {
  if (module != &g_moduleToken || g_loaded == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --g_loaded;
  return TRUE;
}

int RasLoadedCount() { return g_loaded; }

}  // namespace kv
