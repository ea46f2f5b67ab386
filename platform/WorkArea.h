// The desktop work area (the screen without panels). The GUI layer installs a
// provider that asks the screen; without one the area is a fixed 800 x 600,
// the size of the screen that headless GUI tests run on.
#pragma once
#include <functional>

#include "WinTypes.h"

namespace kv {

using WorkAreaProvider = std::function<RECT()>;
// nullptr removes the provider.
void SetWorkAreaProvider(WorkAreaProvider provider);
RECT GetWorkArea();

}  // namespace kv

enum : UINT { SPI_GETWORKAREA = 0x0030 };
// Only SPI_GETWORKAREA is known: it fills the RECT that pvParam points to.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni);
