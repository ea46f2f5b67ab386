#include "CCacheFile.h"

#include <unistd.h>

#include <cstdio>

#include "CFileException.h"
#include "CStdioFile.h"
#include "FileSys.h"

BOOL CCacheFile::Commit() {
  CString tmp;
  tmp.Format("%s.%ld.tmp", m_strPath.GetString(), (long)getpid());
  try {
    CStdioFile f(tmp, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText);
    f.WriteString(m_strText);
    f.Close();
  } catch (CFileException&) {
    DeleteFile(tmp);
    return FALSE;
  }
  // rename(2) replaces the cache atomically.
  if (std::rename(kv::OsPath(tmp).c_str(), kv::OsPath(m_strPath).c_str()) != 0) {
    DeleteFile(tmp);
    return FALSE;
  }
  return TRUE;
}
