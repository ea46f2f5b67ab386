// A dial-up service for tests, behind the RAS library: a phone book of
// entries (with stored user names and passwords), the active connections,
// and a record of every call, answering as the service does (sizes checked,
// ERROR_BUFFER_TOO_SMALL with the size needed, entries looked up by name).
// Dialling an entry makes a connection at once; hanging up removes it.
#pragma once
#include <string>
#include <vector>

#include "RasApi.h"

namespace kv {

class RasFake : public IRasSystem {
 public:
  struct Entry {
    std::string name;
    std::string user;      // stored in the phone book
    std::string password;  // stored in the phone book ("" : none stored)
    bool paramsReadable = true;
    DWORD dialResult = 0;  // what dialling this entry answers
  };
  struct Connection {
    HRASCONN handle;
    std::string entry;
    std::string device;
  };
  struct Dialled {
    std::string entry, user, password, phoneBook;
    DWORD notifierType;
    bool withNotifier;
  };
  // One line per call: "RasEnumEntriesA 264", "RasEnumConnectionsA 412 -> 603",
  // "RasDialA <entry>", "RasHangUpA <handle>", "RasGetEntryDialParamsA <entry>".
  std::vector<std::string> calls;

  RasFake();
  ~RasFake() override;
  RasFake(const RasFake&) = delete;
  RasFake& operator=(const RasFake&) = delete;

  void AddEntry(const Entry& e) { m_entries.push_back(e); }
  Entry* FindEntry(const std::string& name);
  // A connection that is up already (dialled outside the program).
  HRASCONN AddConnection(const std::string& entry, const std::string& device = "modem");
  const std::vector<Connection>& Connections() const { return m_connections; }
  const std::vector<Dialled>& Dials() const { return m_dials; }
  const std::vector<HRASCONN>& HangUps() const { return m_hangUps; }

  // The library does not load, or lacks one entry point.
  void SetLoadable(bool on) { m_loadable = on; }
  void RemoveEntryPoint(const std::string& name) { m_missing.push_back(name); }
  // The next enumeration of connections fails with this result.
  void FailNextEnumConnections(DWORD result) { m_enumConnectionsFailure = result; }
  void SetEnumEntriesResult(DWORD result) { m_enumEntriesFailure = result; }
  // Hanging up answers this result (0: the connection goes).
  void SetHangUpResult(DWORD result) { m_hangUpResult = result; }

  bool Loads(const char* library) override;
  bool HasEntryPoint(const char* name) override;
  DWORD EnumEntries(const char* phoneBook, RASENTRYNAMEA* entries, DWORD* bytes, DWORD* count) override;
  DWORD EnumConnections(RASCONNA* connections, DWORD* bytes, DWORD* count) override;
  DWORD Dial(const char* phoneBook, RASDIALPARAMSA* params, DWORD notifierType, void* notifier,
             HRASCONN* connection) override;
  DWORD HangUp(HRASCONN connection) override;
  DWORD GetEntryDialParams(const char* phoneBook, RASDIALPARAMSA* params, BOOL* password) override;

 private:
  std::vector<Entry> m_entries;
  std::vector<Connection> m_connections;
  std::vector<Dialled> m_dials;
  std::vector<HRASCONN> m_hangUps;
  std::vector<std::string> m_missing;
  bool m_loadable = true;
  DWORD m_enumConnectionsFailure = 0;
  DWORD m_enumEntriesFailure = 0;
  DWORD m_hangUpResult = 0;
  HRASCONN m_nextHandle = 0x100;
};

}  // namespace kv
