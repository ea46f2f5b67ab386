#include "AfxInput.h"

#include <QGuiApplication>

short GetKeyState(int virtualKey) {
  if (!QGuiApplication::instance()) return 0;
  Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  bool down = false;
  switch (virtualKey) {
    case VK_SHIFT: down = m & Qt::ShiftModifier; break;
    case VK_CONTROL: down = m & Qt::ControlModifier; break;
    case VK_MENU: down = m & Qt::AltModifier; break;
    default: break;
  }
  return down ? (short)0x8000 : 0;
}
