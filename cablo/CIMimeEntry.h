// One record of the MIME object, used three ways: a header (name, value), an
// attachment (content type or raw part header, source path, flags) and a part
// found by the reader (part header, file name, content length and offset).
#pragma once
#include "CString.h"

struct CIMimeEntry {
  // Flag bits of an attachment.
  enum { kBase64 = 1, kRawHeader = 2 };

  CString first;
  CString second;
  CString path;
  long flagsOrLength = 0;
  long offset = 0;
};
