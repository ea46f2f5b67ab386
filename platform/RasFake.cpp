#include "RasFake.h"

#include <cstring>
#include <strings.h>

namespace kv {
namespace {

// Copies a text into a fixed field, cut to the field.
template <size_t N>
void Put(char (&field)[N], const std::string& text) {
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

template <size_t N>
std::string Get(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

}  // namespace

RasFake::RasFake() = default;
RasFake::~RasFake() = default;

RasFake::Entry* RasFake::FindEntry(const std::string& name) {
  for (Entry& e : m_entries)
    if (e.name == name) return &e;
  return nullptr;
}

HRASCONN RasFake::AddConnection(const std::string& entry, const std::string& device) {
  HRASCONN h = m_nextHandle++;
  m_connections.push_back({h, entry, device});
  return h;
}

bool RasFake::Loads(const char* library) { return m_loadable && strcasecmp(library, "rasapi32.dll") == 0; }

bool RasFake::HasEntryPoint(const char* name) {
  for (const std::string& m : m_missing)
    if (m == name) return false;
  return true;
}

DWORD RasFake::EnumEntries(const char*, RASENTRYNAMEA* entries, DWORD* bytes, DWORD* count) {
  calls.push_back("RasEnumEntriesA " + std::to_string(bytes ? *bytes : 0));
  if (m_enumEntriesFailure) return m_enumEntriesFailure;
  if (!entries || !bytes || !count || entries->dwSize != sizeof(RASENTRYNAMEA)) return ERROR_INVALID_SIZE;
  DWORD need = (DWORD)(m_entries.size() * sizeof(RASENTRYNAMEA));
  if (*bytes < need) {
    *bytes = need;
    *count = (DWORD)m_entries.size();
    calls.back() += " -> 603";
    return ERROR_BUFFER_TOO_SMALL;
  }
  for (size_t i = 0; i < m_entries.size(); ++i) {
    entries[i].dwSize = sizeof(RASENTRYNAMEA);
    Put(entries[i].szEntryName, m_entries[i].name);
  }
  *bytes = need;
  *count = (DWORD)m_entries.size();
  return 0;
}

DWORD RasFake::EnumConnections(RASCONNA* connections, DWORD* bytes, DWORD* count) {
  calls.push_back("RasEnumConnectionsA " + std::to_string(bytes ? *bytes : 0));
  if (DWORD failure = m_enumConnectionsFailure) {
    m_enumConnectionsFailure = 0;
    calls.back() += " -> " + std::to_string(failure);
    return failure;
  }
  if (!connections || !bytes || !count || connections->dwSize != sizeof(RASCONNA)) return ERROR_INVALID_SIZE;
  DWORD need = (DWORD)(m_connections.size() * sizeof(RASCONNA));
  if (*bytes < need) {
    *bytes = need;
    *count = (DWORD)m_connections.size();
    calls.back() += " -> 603";
    return ERROR_BUFFER_TOO_SMALL;
  }
  for (size_t i = 0; i < m_connections.size(); ++i) {
    RASCONNA& c = connections[i];
    c.dwSize = sizeof(RASCONNA);
    c.hrasconn = m_connections[i].handle;
    Put(c.szEntryName, m_connections[i].entry);
    Put(c.szDeviceType, "modem");
    Put(c.szDeviceName, m_connections[i].device);
  }
  *bytes = need;
  *count = (DWORD)m_connections.size();
  return 0;
}

DWORD RasFake::Dial(const char* phoneBook, RASDIALPARAMSA* params, DWORD notifierType, void* notifier,
                    HRASCONN* connection) {
  if (!params || params->dwSize != sizeof(RASDIALPARAMSA) || !connection) return ERROR_INVALID_SIZE;
  std::string entry = Get(params->szEntryName);
  calls.push_back("RasDialA " + entry);
  m_dials.push_back({entry, Get(params->szUserName), Get(params->szPassword), phoneBook ? phoneBook : "",
                     notifierType, notifier != nullptr});
  Entry* e = FindEntry(entry);
  if (!e) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  if (e->dialResult) return e->dialResult;
  *connection = AddConnection(entry);
  return 0;
}

DWORD RasFake::HangUp(HRASCONN connection) {
  calls.push_back("RasHangUpA " + std::to_string(connection));
  m_hangUps.push_back(connection);
  if (m_hangUpResult) return m_hangUpResult;
  for (size_t i = 0; i < m_connections.size(); ++i) {
    if (m_connections[i].handle == connection) {
      m_connections.erase(m_connections.begin() + (long)i);
      return 0;
    }
  }
  return ERROR_NO_CONNECTION;
}

DWORD RasFake::GetEntryDialParams(const char*, RASDIALPARAMSA* params, BOOL* password) {
  if (!params || params->dwSize != sizeof(RASDIALPARAMSA) || !password) return ERROR_INVALID_SIZE;
  std::string entry = Get(params->szEntryName);
  calls.push_back("RasGetEntryDialParamsA " + entry);
  Entry* e = FindEntry(entry);
  if (!e || !e->paramsReadable) return ERROR_CANNOT_FIND_PHONEBOOK_ENTRY;
  Put(params->szPhoneNumber, "");
  Put(params->szCallbackNumber, "");
  Put(params->szUserName, e->user);
  Put(params->szDomain, "");
  // The stored password is handed out only when asked for and stored.
  bool give = *password && !e->password.empty();
  Put(params->szPassword, give ? e->password : "");
  *password = give ? TRUE : FALSE;
  return 0;
}

}  // namespace kv
