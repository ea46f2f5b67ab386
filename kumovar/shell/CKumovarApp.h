// The application object of the main program: it runs the main window
// modally and ends the program when that window ends.
#pragma once
#include "CWinApp.h"

class CKumovarApp : public CWinApp {
 public:
  CKumovarApp();
  BOOL InitInstance() override;
};
