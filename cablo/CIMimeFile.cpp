#include "CIMimeFile.h"

#include "FileSys.h"
#include "OpenFileWithRetry.h"

bool CIMimeFile::Exists(const char* path) { return path && *path && kv::FileExists(path); }

void CIMimeFile::Remove(const char* path) {
  if (path && *path) DeleteFile(path);
}

long CIMimeFile::Size(const char* path) {
  long long n = path ? kv::GetFileSize(path) : -1;
  return n < 0 ? 0 : (long)n;
}

bool CIMimeFile::Open(const char* path, Mode mode) {
  Close();
  if (!path || !*path) return false;
  UINT flags = mode == kRead ? CABLO_OPEN_READ : mode == kAppend ? CABLO_OPEN_APPEND : CABLO_OPEN_REWRITE;
  return OpenFileWithRetry(m_file, path, flags) != 0;
}

long CIMimeFile::Read(void* buffer, long size) {
  if (!m_file.IsOpen() || size < 0) return -1;
  try {
    return (long)m_file.Read(buffer, (UINT)size);
  } catch (const CFileException&) {
    return -1;
  }
}

bool CIMimeFile::Write(const void* data, long size) {
  if (!m_file.IsOpen()) return false;
  if (size <= 0) return true;
  try {
    m_file.Write(data, (UINT)size);
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool CIMimeFile::Seek(long offset) {
  if (!m_file.IsOpen() || offset < 0) return false;
  try {
    return m_file.Seek(offset, CFile::begin) == (ULONGLONG)offset;
  } catch (const CFileException&) {
    return false;
  }
}

bool CIMimeFile::SeekToEnd() {
  if (!m_file.IsOpen()) return false;
  try {
    m_file.SeekToEnd();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool CIMimeFile::Close() {
  if (!m_file.IsOpen()) return true;
  try {
    m_file.Close();
    return true;
  } catch (const CFileException&) {
    m_file.Abort();
    return false;
  }
}
