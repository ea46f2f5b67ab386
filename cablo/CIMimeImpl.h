// Private state of CIMime: the writer's headers and attachments, the last
// error, and what the reader found in the last file it read.
#pragma once
#include <string>
#include <vector>

#include "CIMimeEntry.h"
#include "CString.h"

class CIMimeImpl {
 public:
  enum { kMaxHeaders = 256, kMaxParts = 64, kMaxDecodedParts = 64 };

  CString charset = "Shift_JIS";
  std::vector<CIMimeEntry> headers;  // at most kMaxHeaders, insertion order
  std::vector<CIMimeEntry> parts;    // at most kMaxParts
  long errorCode = 0;
  CString errorText;
  CString usedBoundary;
  CString sourcePath;
  std::string body;         // body found by the reader (c_str() keeps a NUL behind it)
  bool haveBody = false;
  std::string headerBlock;  // header block found by the reader, with its blank line
  bool haveHeader = false;
  std::vector<CIMimeEntry> decodedParts;  // at most kMaxDecodedParts
  std::string carry;
  int multipart = 0;
  std::string partMarker;

  void FreeDecoded();
};
