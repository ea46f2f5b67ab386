// Dialling, the active connections and hanging up: the operations only the
// resident scheduler calls.
#include <cstring>
#include <string.h>

#include "CDialup.h"

namespace {

template <size_t N>
bool PutField(char (&field)[N], const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > N - 1) return false;
  std::memcpy(field, text ? text : "", n);
  std::memset(field + n, 0, N - n);
  return true;
}

template <size_t N>
bool SameName(const char (&field)[N], const char* name) {
  size_t n = strnlen(field, N);
  return std::strlen(name) == n && std::memcmp(field, name, n) == 0;
}

}  // namespace

void CDialup::WipeDialParams() { explicit_bzero(&m_DialParams, sizeof m_DialParams); }

BOOL CDialup::SetDialParams(const char* entry, const char* user, const char* password) {
  WipeDialParams();
  m_DialParams.dwSize = sizeof(RASDIALPARAMSA);
  if (!PutField(m_DialParams.szEntryName, entry) || !PutField(m_DialParams.szUserName, user) ||
      !PutField(m_DialParams.szPassword, password)) {
    WipeDialParams();
    m_strErrorText = "ダイヤル情報取得エラー";
    return FALSE;
  }
  return TRUE;
}

BOOL CDialup::EnumConnections() {
  FreeConnections();
  m_strErrorText.Empty();
  if (!m_pRasEnumConnections) {
    m_strErrorText = "ダイアルアップエントリの取得失敗";
    return FALSE;
  }
  m_pConnections.assign(1, RASCONNA{});
  m_pConnections[0].dwSize = sizeof(RASCONNA);
  DWORD bytes = sizeof(RASCONNA), count = 0;
  DWORD rc = m_pRasEnumConnections(m_pConnections.data(), &bytes, &count);
  if (rc == ERROR_BUFFER_TOO_SMALL) {
    size_t n = bytes / sizeof(RASCONNA);
    m_pConnections.assign(n ? n : 1, RASCONNA{});
    for (RASCONNA& c : m_pConnections) c.dwSize = sizeof(RASCONNA);
    bytes = (DWORD)(m_pConnections.size() * sizeof(RASCONNA));
    rc = m_pRasEnumConnections(m_pConnections.data(), &bytes, &count);
    if (rc == 0) {
      // The records filled, never more than the buffer holds (a connection
      // that went between the two calls is not counted).
      m_nConnectionCount = (int)(count < m_pConnections.size() ? count : m_pConnections.size());
      return TRUE;
    }
    m_strErrorText = "ダイアルアップコネクションの取得失敗";
  } else if (rc == 0) {
    m_nConnectionCount = count ? 1 : 0;
    return TRUE;
  } else {
    m_strErrorText = "ダイアルアップエントリの取得失敗";
  }
  FreeConnections();
  return FALSE;
}

BOOL CDialup::Dial() {
  m_strErrorText.Empty();
  if (!m_pRasGetEntryDialParams || !m_pRasDial) {
    m_strErrorText = "ダイヤル情報取得エラー";
    return FALSE;
  }
  m_DialParams.dwSize = sizeof(RASDIALPARAMSA);
  // The settings' user name and password win over the phone book's stored
  // ones; what the settings leave empty comes from the phone book.
  char user[sizeof m_DialParams.szUserName], password[sizeof m_DialParams.szPassword];
  std::memcpy(user, m_DialParams.szUserName, sizeof user);
  std::memcpy(password, m_DialParams.szPassword, sizeof password);
  BOOL storedPassword = TRUE;
  BOOL ok = FALSE;
  if (m_pRasGetEntryDialParams(nullptr, &m_DialParams, &storedPassword) != 0) {
    m_strErrorText = "ダイヤル情報取得エラー";
  } else {
    if (user[0]) std::memcpy(m_DialParams.szUserName, user, sizeof user);
    if (password[0]) std::memcpy(m_DialParams.szPassword, password, sizeof password);
    HRASCONN connection = 0;
    if (m_pRasDial(nullptr, nullptr, &m_DialParams, 0, nullptr, &connection) != 0)
      m_strErrorText = "ダイヤルエラー";
    else
      ok = TRUE;
  }
  explicit_bzero(user, sizeof user);
  explicit_bzero(password, sizeof password);
  explicit_bzero(m_DialParams.szPassword, sizeof m_DialParams.szPassword);
  return ok;
}

BOOL CDialup::HangUp(const char* entry) {
  m_strErrorText.Empty();
  if (!EnumConnections()) {
    m_strErrorText = "ダイヤルアップ接続中のエントリの取得エラー";
    return FALSE;
  }
  for (int i = 0; i < m_nConnectionCount; ++i) {
    if (entry && SameName(m_pConnections[(size_t)i].szEntryName, entry)) {
      if (!m_pRasHangUp || m_pRasHangUp(m_pConnections[(size_t)i].hrasconn) != 0) {
        m_strErrorText = "ダイヤルアップ切断エラー";
        return FALSE;
      }
      return TRUE;
    }
  }
  m_strErrorText = "ダイヤル情報取得エラー";
  return FALSE;
}

BOOL CDialup::IsConnected(const char* entry) {
  if (!EnumConnections() || !entry) return FALSE;
  for (int i = 0; i < m_nConnectionCount; ++i)
    if (SameName(m_pConnections[(size_t)i].szEntryName, entry)) return TRUE;
  return FALSE;
}
