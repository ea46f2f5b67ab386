#include "UpdateSteps.h"

namespace {
UpdateSteps::Hook g_hook = nullptr;
}  // namespace

void UpdateSteps::SetHookForTest(Hook hook) { g_hook = hook; }

void UpdateSteps::Reach(const char* step) {
  if (g_hook) g_hook(step);
}
