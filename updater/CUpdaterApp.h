// The application object of the updater: it runs the title-picture dialog
// modally and ends the program when that dialog ends.
#pragma once
#include "CWinApp.h"

class CUpdaterApp : public CWinApp {
 public:
  CUpdaterApp();
  BOOL InitInstance() override;
};
