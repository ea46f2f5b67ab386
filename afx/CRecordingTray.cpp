#include "CRecordingTray.h"

#include <algorithm>

namespace {
bool Same(const kv::afx::TrayIconState& a, const kv::afx::TrayIconState& b) { return a.hwnd == b.hwnd && a.id == b.id; }
}  // namespace

void CRecordingTray::Show(const kv::afx::TrayIconState& icon) {
  m_calls.push_back({Op::Show, icon});
  m_shown.push_back(icon);
}

void CRecordingTray::Update(const kv::afx::TrayIconState& icon) {
  m_calls.push_back({Op::Update, icon});
  for (auto& s : m_shown)
    if (Same(s, icon)) s = icon;
}

void CRecordingTray::Remove(const kv::afx::TrayIconState& icon) {
  m_calls.push_back({Op::Remove, icon});
  m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(), [&](const auto& s) { return Same(s, icon); }), m_shown.end());
}

BOOL CRecordingTray::Click(HWND hwnd, UINT id, UINT buttonDown) {
  bool shown = std::any_of(m_shown.begin(), m_shown.end(), [&](const auto& s) { return s.hwnd == hwnd && s.id == id; });
  if (!shown) return FALSE;
  UINT up = buttonDown == WM_RBUTTONDOWN ? WM_RBUTTONUP : WM_LBUTTONUP;
  kv::afx::NotifyTrayMouse(hwnd, id, buttonDown);
  kv::afx::NotifyTrayMouse(hwnd, id, up);
  return TRUE;
}
