// The application object of the resident scheduler: it runs the hidden
// scheduler window modally and ends the program when that window ends.
#pragma once
#include "CWinApp.h"

class CSchedulerApp : public CWinApp {
 public:
  CSchedulerApp();
  BOOL InitInstance() override;
};
