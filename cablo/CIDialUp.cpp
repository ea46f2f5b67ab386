#include "CIDialUp.h"

#include <cstring>
#include <new>
#include <string.h>

#include "CIDialUpImpl.h"
#include "Clock.h"
#include "WinError.h"

namespace {

const char kApiFailed[] = "RAS関数APIで失敗しました。";

template <size_t N>
bool Put(char (&field)[N], const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > N - 1) return false;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
  return true;
}

std::string CopyOut(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return std::string();
  size_t n = text.size() < (size_t)(size - 1) ? text.size() : (size_t)(size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return text;
}

}  // namespace

// As every Cablo class: the implementation is taken without an exception,
// and without it every operation answers 0.
CIDialUp::CIDialUp() : m_pImpl(new (std::nothrow) CIDialUpImpl) {}

CIDialUp::~CIDialUp() { delete m_pImpl; }

int CIDialUp::Initalize() {
  if (!m_pImpl) return 0;
  if (m_pImpl->library) return 1;
  m_pImpl->library = kv::RasLoadLibrary("rasapi32.dll");
  if (!m_pImpl->library) {
    m_pImpl->Fail((long)GetLastError(), "リモートアクセスサービスがインストールされていません。");
    return 0;
  }
  return 1;
}

int CIDialUp::IsConnect() {
  if (!m_pImpl) return 0;
  HRASCONN first = 0;
  bool more = false;
  if (!m_pImpl->List(&first, &more)) return 0;
  return first != 0 ? 1 : 0;
}

int CIDialUp::Connect(const char* entry, const char* user, const char* password) {
  if (!m_pImpl) return 0;
  auto dial = reinterpret_cast<PFN_RasDialA>(m_pImpl->Lookup("RasDialA"));
  if (!dial) return 0;
  RASDIALPARAMSA params;
  std::memset(&params, 0, sizeof params);
  params.dwSize = sizeof params;
  if (!Put(params.szEntryName, entry) || !Put(params.szUserName, user) || !Put(params.szPassword, password)) {
    explicit_bzero(&params, sizeof params);
    m_pImpl->Fail(ERROR_INVALID_PARAMETER, "接続情報が長すぎます。");
    return 0;
  }
  HRASCONN connection = 0;
  // Notifier type all bits set and no notifier: the call waits for the line.
  DWORD rc = dial(nullptr, nullptr, &params, 0xFFFFFFFFu, nullptr, &connection);
  explicit_bzero(&params, sizeof params);
  if (rc != 0) {
    m_pImpl->Fail((long)rc, kApiFailed);
    return 0;
  }
  return 1;
}

int CIDialUp::Cutoff() {
  if (!m_pImpl) return 0;
  HRASCONN first = 0;
  bool more = false;
  if (!m_pImpl->List(&first, &more)) return 0;
  while (first != 0) {
    auto hangUp = reinterpret_cast<PFN_RasHangUpA>(m_pImpl->Lookup("RasHangUpA"));
    if (!hangUp) return 0;
    DWORD rc = hangUp(first);
    if (rc != 0) {
      m_pImpl->Fail((long)rc, kApiFailed);
      return 0;
    }
    // The line is released in the background; give it time before the next.
    Sleep(3000);
    if (!more) break;
    if (!m_pImpl->List(&first, &more)) return 0;
  }
  return 1;
}

const char* CIDialUp::GetErrorMsg(long& code, char* buffer, int size) {
  code = m_pImpl ? m_pImpl->errorCode : 0;
  CopyOut(m_pImpl ? m_pImpl->errorText : std::string(), buffer, size);
  return buffer;
}
