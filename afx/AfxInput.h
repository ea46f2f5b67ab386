// Keyboard state as the programs ask for it.
#pragma once
#include "AfxMsg.h"

enum : int { VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12 };

// High bit set (a negative result) while the key is held down. Only the
// modifier keys are known.
short GetKeyState(int virtualKey);
