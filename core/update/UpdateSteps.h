// Named points of the update download ("archive", "signature", "entry",
// "staged", "aside", "committed"), where a test can end the process abruptly to show
// that an update interrupted anywhere leaves no half-installed files. The
// programs install no hook; then a step costs one test of a pointer.
#pragma once

class UpdateSteps {
 public:
  using Hook = void (*)(const char* step);
  // Installs the hook (nullptr removes it). Tests only.
  static void SetHookForTest(Hook hook);
  // The download has reached `step`.
  static void Reach(const char* step);
};
