// Loading the library and the phone book's entries.
#include "CDialup.h"

#include <cstring>

CDialup::CDialup() {
  std::memset(&m_DialParams, 0, sizeof m_DialParams);
  Reset();
}

CDialup::~CDialup() {
  WipeDialParams();
  FreeConnections();
  if (m_hRasApi) kv::RasFreeLibrary(m_hRasApi);
}

void CDialup::Reset() {
  m_EntryNames.clear();
  m_nEntryCount = 0;
  m_strErrorText.Empty();
  FreeConnections();
}

void CDialup::FreeConnections() {
  m_pConnections.clear();
  m_pConnections.shrink_to_fit();
  m_nConnectionCount = 0;
}

BOOL CDialup::LoadRasApi() {
  m_strErrorText.Empty();
  if (!m_hRasApi) {
    m_hRasApi = kv::RasLoadLibrary("RASAPI32.DLL");
    if (!m_hRasApi) {
      m_strErrorText = "RASAPI32.DLL のロードに失敗しました";
      return FALSE;
    }
  }
  struct Point {
    const char* name;
    void** slot;
    const char* error;
  } points[] = {
      {"RasEnumEntriesA", reinterpret_cast<void**>(&m_pRasEnumEntries),
       "[RASAPI32.DLL] RasEnumEntries の取得に失敗しました"},
      {"RasEnumConnectionsA", reinterpret_cast<void**>(&m_pRasEnumConnections),
       "[RASAPI32.DLL] RasEnumConnections の取得に失敗しました"},
      {"RasDialA", reinterpret_cast<void**>(&m_pRasDial), "[RASAPI32.DLL] RasDial の取得に失敗しました"},
      {"RasHangUpA", reinterpret_cast<void**>(&m_pRasHangUp), "[RASAPI32.DLL] RasHangUp の取得に失敗しました"},
      {"RasGetEntryDialParamsA", reinterpret_cast<void**>(&m_pRasGetEntryDialParams),
       "[RASAPI32.DLL] RasGetEntryDialParams の取得に失敗しました"},
  };
  for (const Point& p : points) {
    *p.slot = kv::RasGetProcAddress(m_hRasApi, p.name);
    if (!*p.slot) {
      m_strErrorText = p.error;
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CDialup::EnumEntries() {
  m_EntryNames.clear();
  m_nEntryCount = 0;
  m_strErrorText.Empty();
  if (!m_pRasEnumEntries) {
    m_strErrorText = "ダイアルアップエントリの取得失敗";
    return FALSE;
  }
  std::vector<RASENTRYNAMEA> records(1);
  records[0].dwSize = sizeof(RASENTRYNAMEA);
  DWORD bytes = sizeof(RASENTRYNAMEA), count = 1;
  DWORD rc = m_pRasEnumEntries(nullptr, nullptr, records.data(), &bytes, &count);
  if (rc == ERROR_BUFFER_TOO_SMALL) {
    size_t n = bytes / sizeof(RASENTRYNAMEA);
    records.assign(n ? n : 1, RASENTRYNAMEA{});
    for (RASENTRYNAMEA& r : records) r.dwSize = sizeof(RASENTRYNAMEA);
    bytes = (DWORD)(records.size() * sizeof(RASENTRYNAMEA));
    rc = m_pRasEnumEntries(nullptr, nullptr, records.data(), &bytes, &count);
    if (rc == 0) {
      // Never more names than records the buffer holds.
      size_t got = count < records.size() ? count : records.size();
      for (size_t i = 0; i < got; ++i)
        m_EntryNames.push_back(CString(records[i].szEntryName, (int)strnlen(records[i].szEntryName, sizeof records[i].szEntryName)));
      m_nEntryCount = (int)m_EntryNames.size();
      return TRUE;
    }
  } else if (rc == 0) {
    if (count == 1) {
      m_EntryNames.push_back(CString(records[0].szEntryName, (int)strnlen(records[0].szEntryName, sizeof records[0].szEntryName)));
      m_nEntryCount = 1;
    }
    return TRUE;
  }
  m_strErrorText = "ダイアルアップエントリの取得失敗";
  return FALSE;
}

CString CDialup::GetEntryName(int i) const {
  if (i < 0 || i >= m_nEntryCount) return CString();
  return m_EntryNames[(size_t)i];
}
