// The desktop's system tray as the tray host of a running program: one
// QSystemTrayIcon per icon. A left click arrives at the window as
// WM_LBUTTONDOWN and WM_LBUTTONUP, the context click as WM_RBUTTONDOWN and
// WM_RBUTTONUP, a double click as WM_LBUTTONDBLCLK.
#pragma once
#include <map>
#include <memory>
#include <utility>

#include "AfxTray.h"

class QSystemTrayIcon;

class CSystemTray : public kv::afx::ITrayHost {
 public:
  CSystemTray();
  ~CSystemTray() override;
  void Show(const kv::afx::TrayIconState& icon) override;
  void Update(const kv::afx::TrayIconState& icon) override;
  void Remove(const kv::afx::TrayIconState& icon) override;

 private:
  std::map<std::pair<HWND, UINT>, std::unique_ptr<QSystemTrayIcon>> m_icons;
};
