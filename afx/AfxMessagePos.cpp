#include "AfxMessagePos.h"

#include <Qt>

namespace {
int g_x = 0, g_y = 0;
}  // namespace

DWORD GetMessagePos() { return (DWORD)MAKELONG((WORD)(short)g_x, (WORD)(short)g_y); }

namespace kv::afx {

void SetMessagePos(int x, int y) {
  g_x = x;
  g_y = y;
}

WORD VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_F2: return VK_F2;
    default: break;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return (WORD)('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return (WORD)('0' + (qtKey - Qt::Key_0));
  return 0;
}

}  // namespace kv::afx
