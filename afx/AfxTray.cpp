#include "AfxTray.h"

#include <algorithm>
#include <cstring>

#include "AfxTrace.h"
#include "CSystemTray.h"
#include "WinMsg.h"

namespace {

struct Entry {
  kv::afx::TrayIconState state;
  kv::afx::ITrayHost* host;
};

std::vector<Entry>& Icons() {
  static std::vector<Entry> icons;
  return icons;
}

kv::afx::ITrayHost* g_host = nullptr;

std::vector<Entry>::iterator FindIcon(HWND hwnd, UINT id) {
  return std::find_if(Icons().begin(), Icons().end(),
                      [&](const Entry& e) { return e.state.hwnd == hwnd && e.state.id == id; });
}

// The tip up to its NUL, never past the 64 bytes of the record.
CString TipOf(const NOTIFYICONDATA& d) {
  size_t n = 0;
  while (n < sizeof d.szTip && d.szTip[n]) ++n;
  return CString(std::string(d.szTip, n).c_str());
}

void Take(kv::afx::TrayIconState& s, const NOTIFYICONDATA& d) {
  if (d.uFlags & NIF_MESSAGE) s.callbackMessage = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) s.icon = d.hIcon;
  if (d.uFlags & NIF_TIP) s.tip = TipOf(d);
}

}  // namespace

namespace kv::afx {

ITrayHost* SetTrayHost(ITrayHost* host) {
  ITrayHost* previous = g_host;
  g_host = host;
  return previous;
}

ITrayHost& GetTrayHost() {
  if (g_host) return *g_host;
  static CSystemTray system;
  return system;
}

std::vector<TrayIconState> TrayIcons() {
  std::vector<TrayIconState> out;
  for (const Entry& e : Icons()) out.push_back(e.state);
  return out;
}

BOOL NotifyTrayMouse(HWND hwnd, UINT id, UINT mouseMessage) {
  auto it = FindIcon(hwnd, id);
  if (it == Icons().end()) return FALSE;
  if (it->state.callbackMessage) ::PostMessage(hwnd, it->state.callbackMessage, (WPARAM)id, (LPARAM)mouseMessage);
  return TRUE;
}

}  // namespace kv::afx

BOOL Shell_NotifyIcon(DWORD message, NOTIFYICONDATA* data) {
  if (!data || !data->hWnd) return FALSE;
  auto it = FindIcon(data->hWnd, data->uID);
  switch (message) {
    case NIM_ADD: {
      if (it != Icons().end()) return FALSE;
      Entry e{kv::afx::TrayIconState{}, &kv::afx::GetTrayHost()};
      e.state.hwnd = data->hWnd;
      e.state.id = data->uID;
      Take(e.state, *data);
      Icons().push_back(e);
      AfxTrace("tray add", e.state.tip);
      e.host->Show(e.state);
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == Icons().end()) return FALSE;
      Take(it->state, *data);
      AfxTrace("tray modify", it->state.tip);
      it->host->Update(it->state);
      return TRUE;
    case NIM_DELETE: {
      if (it == Icons().end()) return FALSE;
      Entry e = *it;
      Icons().erase(it);
      AfxTrace("tray delete", e.state.tip);
      e.host->Remove(e.state);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
