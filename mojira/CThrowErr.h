// The exception record of the Mojira library. Every failure of the library is
// thrown as a CThrowErr by value; all its texts are constant texts of the
// library, so a record can be copied and kept freely and nothing is freed.
#pragma once

#include <cstdint>

#include "MojiraExport.h"

class MOJIRA_API CThrowErr {
public:
  CThrowErr(const char* message, const char* place, std::uint32_t number, const char* date,
            const char* time, const char* file, std::uint32_t line);
  CThrowErr(const CThrowErr& other) = default;
  CThrowErr& operator=(const CThrowErr& other) = default;
  ~CThrowErr() = default;

  const char* pcMessage;   // what went wrong
  const char* pcPlace;     // the throwing operation, or the path of a configuration file
  std::uint32_t dwNumber;  // error number; always 0 in this library
  const char* pcDate;      // build date of the library ("Mmm dd yyyy")
  const char* pcTime;      // build time of the library ("hh:mm:ss")
  const char* pcFile;      // source file of the throw
  std::uint32_t dwLine;    // source line of the throw
};

#if defined(__FILE_NAME__)
#define MOJIRA_SOURCE_NAME __FILE_NAME__
#else
#define MOJIRA_SOURCE_NAME __FILE__
#endif

// Throws a record for the current source position. Only the library throws.
#define MOJIRA_THROW(message, place) \
  throw CThrowErr((message), (place), 0, __DATE__, __TIME__, MOJIRA_SOURCE_NAME, __LINE__)
