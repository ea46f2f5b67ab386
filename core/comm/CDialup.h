// The dial-up wrapper over the Remote Access Service: loads the service's
// library at run time, lists the entries of the user's phone book and, for
// the resident scheduler, dials an entry, finds the active connections and
// hangs an entry's connection up.
//
// Every operation but LoadRasApi needs a library that loaded. Failures give
// FALSE and a Japanese error text; nothing throws. The password in the dial
// parameters is wiped after each dial and when the object goes.
#pragma once
#include "CString.h"
#include "RasApi.h"
#include "WinTypes.h"

#include <vector>

class CDialup {
 public:
  CDialup();
  ~CDialup();
  CDialup(const CDialup&) = delete;
  CDialup& operator=(const CDialup&) = delete;

  // Entry names emptied, no connection list, error text empty; the library
  // stays as it is.
  void Reset();
  // Loads "RASAPI32.DLL" and takes its five entry points.
  BOOL LoadRasApi();
  BOOL IsLoaded() const { return m_hRasApi != nullptr; }

  // The entries of the default phone book, in its order.
  BOOL EnumEntries();
  int GetEntryCount() const { return m_nEntryCount; }
  CString GetEntryName(int i) const;

  // The entry, user name and password to dial (CDialupConnection.cpp). A
  // text longer than its field is refused (FALSE, "ダイヤル情報取得エラー").
  BOOL SetDialParams(const char* entry, const char* user, const char* password);
  // The active connections.
  BOOL EnumConnections();
  int GetConnectionCount() const { return m_nConnectionCount; }
  // Dials the entry of the dial parameters and waits until it is up or has
  // failed. The phone book's stored user name and password fill what the
  // dial parameters leave empty.
  BOOL Dial();
  // Hangs up the active connection of the entry (exact name).
  BOOL HangUp(const char* entry);
  // TRUE when an active connection of the entry exists.
  BOOL IsConnected(const char* entry);

  const CString& GetErrorText() const { return m_strErrorText; }
  // The record of connection i, 0 <= i < GetConnectionCount().
  const RASCONNA& GetConnection(int i) const { return m_pConnections[(size_t)i]; }

 private:
  void FreeConnections();
  void WipeDialParams();

  // Members in this order: the error text, the dial parameters, the
  // connection list, the five entry points, the library, the entry names and
  // count, the connection count.
  CString m_strErrorText;
  RASDIALPARAMSA m_DialParams;
  std::vector<RASCONNA> m_pConnections;
  PFN_RasEnumEntriesA m_pRasEnumEntries = nullptr;
  PFN_RasEnumConnectionsA m_pRasEnumConnections = nullptr;
  PFN_RasDialA m_pRasDial = nullptr;
  PFN_RasHangUpA m_pRasHangUp = nullptr;
  PFN_RasGetEntryDialParamsA m_pRasGetEntryDialParams = nullptr;
  HMODULE m_hRasApi = nullptr;
  std::vector<CString> m_EntryNames;
  int m_nEntryCount = 0;
  int m_nConnectionCount = 0;
};
