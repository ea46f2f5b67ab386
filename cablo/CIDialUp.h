// Dials and hangs up connections of the system's dial-up phone book. The
// dial-up library is loaded at run time, so the library works where the
// service is missing (as on Linux): loading then fails and every other
// operation answers 0 without touching anything.
//
// Results: 1 success, 0 failure. The error code is the number the system or
// the dial-up functions returned; the text is Japanese. Nothing is logged.
#pragma once
#include "CabloExport.h"

class CIDialUpImpl;

class CABLO_API CIDialUp {
 public:
  CIDialUp();
  ~CIDialUp();
  CIDialUp(const CIDialUp&) = delete;
  CIDialUp& operator=(const CIDialUp&) = delete;

  // Loads the dial-up library.
  int Initalize();
  // 1 when at least one dial-up connection is active.
  int IsConnect();
  // Dials the phone-book entry with the user name and password and waits
  // until the line is up or has failed. Texts longer than 256 bytes are
  // refused before anything is dialled.
  int Connect(const char* entry, const char* user, const char* password);
  // Hangs up every active connection, waiting 3 seconds after each.
  int Cutoff();
  // The last error: its code, and its text copied into buffer.
  const char* GetErrorMsg(long& code, char* buffer, int size);

 private:
  CIDialUpImpl* m_pImpl;
};
