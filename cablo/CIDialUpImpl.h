// The state of a CIDialUp: the loaded library and the last error.
#pragma once
#include <string>

#include "RasApi.h"
#include "WinTypes.h"

class CIDialUpImpl {
 public:
  ~CIDialUpImpl();

  // An entry point of the loaded library; nullptr without a library (no
  // error set) or when it is missing (error set).
  void* Lookup(const char* name);
  // Lists up to two connections: the first one's handle (0: none) and
  // whether there is more than one. FALSE on failure (error set).
  bool List(HRASCONN* first, bool* more);
  void Fail(long code, const char* text);

  // Fields in this order: the library, the error code, the error text.
  HMODULE library = nullptr;
  long errorCode = 0;
  std::string errorText;
};
