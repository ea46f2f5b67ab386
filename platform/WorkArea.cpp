#include "WorkArea.h"

#include "WinError.h"

namespace {
kv::WorkAreaProvider& Provider() {
  static kv::WorkAreaProvider p;
  return p;
}
}  // namespace

namespace kv {

void SetWorkAreaProvider(WorkAreaProvider provider) { Provider() = std::move(provider); }

RECT GetWorkArea() {
  if (Provider()) return Provider()();
  return RECT{0, 0, 800, 600};
}

}  // namespace kv

BOOL SystemParametersInfo(UINT action, UINT /*uiParam*/, void* pvParam, UINT /*winIni*/) {
  if (action != SPI_GETWORKAREA || !pvParam) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<RECT*>(pvParam) = kv::GetWorkArea();
  return TRUE;
}
