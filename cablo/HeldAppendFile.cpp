#include "HeldAppendFile.h"

#include "OpenFileWithRetry.h"

namespace {

const UINT kHeldOpen = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone;

}  // namespace

bool HeldAppendFile::Lock(const std::string& path) {
  if (m_file.IsOpen() && path != m_path) m_file.Abort();
  if (!m_file.IsOpen()) {
    if (!OpenFileWithRetry(m_file, path.c_str(), kHeldOpen)) return false;
    m_path = path;
  }
  return LockFileWithRetry(m_file) != 0;
}

bool HeldAppendFile::WriteAtEnd(const void* data, UINT length) {
  try {
    m_file.SeekToEnd();
    if (length > 0) m_file.Write(data, length);
  } catch (const CFileException&) {
    return false;
  }
  return true;
}

void HeldAppendFile::Unlock() { m_file.UnlockShare(); }

bool HeldAppendFile::Close() {
  try {
    m_file.Close();
  } catch (const CFileException&) {
    return false;
  }
  return true;
}
