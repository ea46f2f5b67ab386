#include "CThrowErr.h"

CThrowErr::CThrowErr(const char* message, const char* place, std::uint32_t number,
                     const char* date, const char* time, const char* file, std::uint32_t line)
    : pcMessage(message),
      pcPlace(place),
      dwNumber(number),
      pcDate(date),
      pcTime(time),
      pcFile(file),
      dwLine(line) {}
