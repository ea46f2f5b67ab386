// The programs' HTTP client: Cablo's HTTP/1.0 client with the cancel hook.
// A request is abandoned at any checkpoint while the process-wide cancel flag
// is non-zero; constructing a client clears the flag, so nothing in the
// programs cancels a request that is already running.
#pragma once
#include "CIHttpEx.h"

class CCommHttp : public CIHttpEx {
 public:
  CCommHttp();
  virtual ~CCommHttp();

  // The process-wide cancel flag (the main window clears it at start-up).
  static int s_nCancel;

 protected:
  int OnPointChk(int stage) override;
};
