#include "CErrLog.h"

#include "CFileException.h"
#include "CStdioFile.h"
#include "Clock.h"
#include "FileSys.h"

namespace {
CErrLog::FailureNotice g_notice = nullptr;
const char kFileAccessError[] = "ファイルアクセス例外エラー";
}  // namespace

CErrLog::FailureNotice CErrLog::SetFailureNotice(FailureNotice notice) {
  FailureNotice previous = g_notice;
  g_notice = notice;
  return previous;
}

void CErrLog::SetLogFile(CString path) {
  m_strErrorText.Empty();
  m_strLogPath = path;
  // The previous run's log goes, written to or not; none there is no error.
  if (!m_strLogPath.IsEmpty() && kv::FileExists(m_strLogPath)) DeleteFile(m_strLogPath);
}

BOOL CErrLog::Write(const char* text) {
  SYSTEMTIME st;
  GetLocalTime(&st);
  CString line;
  line.Format("%04d/%02d/%02d %02d:%02d.%02d,", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  line += text ? text : "";
  line += "\n";
  m_strErrorText.Empty();
  try {
    if (m_strLogPath.IsEmpty()) throw CFileException(CFileException::badPath, -1, m_strLogPath);
    CStdioFile f(m_strLogPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText);
    f.SeekToEnd();
    f.WriteString(line);
    f.Flush();
    f.Close();
  } catch (const CFileException&) {
    m_strErrorText = kFileAccessError;
    if (g_notice) g_notice(m_strErrorText);
    return FALSE;
  }
  return TRUE;
}
