// Converts one EUC-JP text file into a Shift_JIS file with Mojira's CKanji,
// line by line, keeping the line ends and adding nothing. The fetch operations
// use it for the sites that deliver their pages in EUC-JP.
//
// The whole text is held twice (reading and writing object) and counts against
// Mojira's process-wide memory limit, so a page of roughly half a mebibyte or
// more cannot be converted: that fails like any other file error. The output is
// written beside the target and renamed over it only when complete, so a failed
// conversion never leaves a partial file under the target's name.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CCodeConv {
 public:
  CCodeConv() = default;
  virtual ~CCodeConv() = default;

  // Converts the EUC-JP file `from` into the Shift_JIS file `to` (created or
  // replaced). TRUE when the error text is empty afterwards; every failure
  // sets it to "ファイルエラー". The text is not emptied first: an object
  // serves one conversion.
  BOOL ConvertFile(CString from, CString to);

  CString m_strErrMsg;
};
