#include "CIMimeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Encoding.h"

namespace {

std::string OsPath(const char* path) { return kv::Cp932ToUtf8(path ? path : ""); }

}  // namespace

bool CIMimeFile::Exists(const char* path) {
  struct stat st;
  return path && *path && stat(OsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void CIMimeFile::Remove(const char* path) {
  if (path && *path) unlink(OsPath(path).c_str());
}

bool CIMimeFile::Open(const char* path, Mode mode) {
  Close();
  if (!path || !*path) return false;
  m_file = fopen(OsPath(path).c_str(), mode == kRead ? "rb" : "wb");
  return m_file != nullptr;
}

long CIMimeFile::Read(void* buffer, long size) {
  if (!m_file) return -1;
  size_t n = fread(buffer, 1, (size_t)size, (FILE*)m_file);
  if (n < (size_t)size && ferror((FILE*)m_file)) return -1;
  return (long)n;
}

bool CIMimeFile::Write(const void* data, long size) {
  if (!m_file) return false;
  if (size <= 0) return true;
  return fwrite(data, 1, (size_t)size, (FILE*)m_file) == (size_t)size;
}

bool CIMimeFile::Write(const char* text) { return Write(text, (long)strlen(text)); }

bool CIMimeFile::Seek(long offset) { return m_file && fseek((FILE*)m_file, offset, SEEK_SET) == 0; }

bool CIMimeFile::Close() {
  if (!m_file) return true;
  bool ok = fclose((FILE*)m_file) == 0;
  m_file = nullptr;
  return ok;
}

bool CIMimeFile::IsOpen() const { return m_file != nullptr; }
