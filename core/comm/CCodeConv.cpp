#include "CCodeConv.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "CKanji.h"
#include "FileSys.h"

namespace {

const char kFileError[] = "ファイルエラー";

// The converted text goes to a temporary file beside the target first.
CString TempNameFor(const CString& to) {
  static unsigned counter = 0;
  CString name;
  name.Format("%s.conv%ld.%u", (const char*)to, (long)getpid(), ++counter);
  return name;
}

}  // namespace

BOOL CCodeConv::ConvertFile(CString from, CString to) {
  FILE* in = nullptr;
  FILE* out = nullptr;
  CString temp;
  try {
    CKanji reader(CKanji::MODE_SJIS, CKanji::MODE_EUC, true, false, false, false, 1024);
    in = kv::FOpen(from, "rb");
    if (!in) {
      m_strErrMsg = kFileError;
      return FALSE;
    }
    reader = in;
    bool readFailed = ferror(in) != 0;
    fclose(in);
    in = nullptr;
    if (readFailed) {
      m_strErrMsg = kFileError;
      return FALSE;
    }

    CKanji writer(CKanji::MODE_SJIS, CKanji::MODE_SJIS, true, false, false, false, 1024);
    temp = TempNameFor(to);
    out = kv::FOpen(temp, "wbx");
    if (!out) {
      m_strErrMsg = kFileError;
      return FALSE;
    }
    writer << reader;
    writer >> out;
    bool ok = fflush(out) == 0 && ferror(out) == 0;
    if (fclose(out) != 0) ok = false;
    out = nullptr;
    if (ok) ok = rename(kv::OsPath(temp).c_str(), kv::OsPath(to).c_str()) == 0;
    if (!ok) {
      unlink(kv::OsPath(temp).c_str());
      m_strErrMsg = kFileError;
    }
  } catch (...) {
    // CThrowErr from Mojira ("バッファ拡張制限" above all) or an allocation failure.
    if (in) fclose(in);
    if (out) fclose(out);
    if (!temp.IsEmpty()) unlink(kv::OsPath(temp).c_str());
    m_strErrMsg = kFileError;
  }
  return m_strErrMsg.IsEmpty() ? TRUE : FALSE;
}
