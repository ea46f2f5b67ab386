#include "CSystemTray.h"

#include <QSystemTrayIcon>

#include "AfxImages.h"
#include "CWnd.h"

CSystemTray::CSystemTray() = default;

CSystemTray::~CSystemTray() = default;

void CSystemTray::Show(const kv::afx::TrayIconState& icon) {
  auto tray = std::make_unique<QSystemTrayIcon>();
  HWND hwnd = icon.hwnd;
  UINT id = icon.id;
  QObject::connect(tray.get(), &QSystemTrayIcon::activated, tray.get(), [hwnd, id](QSystemTrayIcon::ActivationReason r) {
    switch (r) {
      case QSystemTrayIcon::Trigger:
        kv::afx::NotifyTrayMouse(hwnd, id, WM_LBUTTONDOWN);
        kv::afx::NotifyTrayMouse(hwnd, id, WM_LBUTTONUP);
        break;
      case QSystemTrayIcon::Context:
        kv::afx::NotifyTrayMouse(hwnd, id, WM_RBUTTONDOWN);
        kv::afx::NotifyTrayMouse(hwnd, id, WM_RBUTTONUP);
        break;
      case QSystemTrayIcon::DoubleClick:
        kv::afx::NotifyTrayMouse(hwnd, id, WM_LBUTTONDBLCLK);
        break;
      default:
        break;
    }
  });
  QSystemTrayIcon* t = tray.get();
  m_icons[{hwnd, id}] = std::move(tray);
  Update(icon);
  t->show();
}

void CSystemTray::Update(const kv::afx::TrayIconState& icon) {
  auto it = m_icons.find({icon.hwnd, icon.id});
  if (it == m_icons.end()) return;
  it->second->setIcon(AfxIconOf(icon.icon));
  it->second->setToolTip(AfxToQt(icon.tip));
}

void CSystemTray::Remove(const kv::afx::TrayIconState& icon) {
  auto it = m_icons.find({icon.hwnd, icon.id});
  if (it == m_icons.end()) return;
  it->second->hide();
  m_icons.erase(it);
}
