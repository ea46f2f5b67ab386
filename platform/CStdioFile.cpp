#include "CStdioFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CStdioFile::CStdioFile(const char* fileName, UINT openFlags) {
  CFileException e;
  if (!Open(fileName, openFlags, &e)) throw e;
}

CStdioFile::~CStdioFile() {
  if (m_pStream) {
    fclose(m_pStream);
    m_pStream = nullptr;
    m_fd = -1;
  }
}

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
  Abort();
  if (!CFile::Open(fileName, openFlags, error)) return FALSE;
  const char* mode = "r";
  switch (openFlags & 0x03) {
    case modeWrite: mode = "w"; break;  // fdopen never truncates
    case modeReadWrite: mode = "r+"; break;
  }
  m_pStream = fdopen(m_fd, mode);
  if (!m_pStream) {
    int e = errno;
    CloseDescriptor();
    if (error) *error = CFileException(CFileException::ErrnoToCause(e), -1, fileName);
    return FALSE;
  }
  return TRUE;
}

void CStdioFile::Close() {
  if (!m_pStream) return CFile::Close();
  FILE* f = m_pStream;
  m_pStream = nullptr;
  m_fd = -1;
  if (fclose(f) != 0) ThrowErrno(errno);
}

void CStdioFile::Abort() {
  if (m_pStream) {
    fclose(m_pStream);
    m_pStream = nullptr;
    m_fd = -1;
  }
  CFile::Abort();
}

int CStdioFile::GetChar() {
  int c = getc(m_pStream);
  if (c == '\r' && Text()) {
    int next = getc(m_pStream);
    if (next == '\n') return '\n';
    if (next != EOF) ungetc(next, m_pStream);
  }
  return c;
}

void CStdioFile::WriteString(const char* text) {
  if (!text) return;
  Write(text, (UINT)std::strlen(text));
}

void CStdioFile::Write(const void* buffer, UINT count) {
  if (!m_pStream) ThrowErrno(EBADF);
  const char* p = static_cast<const char*>(buffer);
  const char* end = p + count;
  while (p < end) {
    const char* nl = Text() ? static_cast<const char*>(std::memchr(p, '\n', (size_t)(end - p))) : nullptr;
    const char* stop = nl ? nl : end;
    if (stop > p && fwrite(p, 1, (size_t)(stop - p), m_pStream) != (size_t)(stop - p))
      ThrowErrno(errno == EBADF ? EACCES : errno);
    if (!nl) break;
    if (fwrite("\r\n", 1, 2, m_pStream) != 2) ThrowErrno(errno == EBADF ? EACCES : errno);
    p = nl + 1;
  }
}

BOOL CStdioFile::ReadString(CString& line) {
  if (!m_pStream) ThrowErrno(EBADF);
  std::string s;
  bool any = false;
  for (;;) {
    int c = getc(m_pStream);
    if (c == EOF) break;
    any = true;
    if (c == '\n') {
      // The line end is LF and a CR right before it; text mode folds the pair,
      // binary mode keeps what the file holds apart from the LF.
      if (Text() && !s.empty() && s.back() == '\r') s.pop_back();
      break;
    }
    s += (char)c;
  }
  if (ferror(m_pStream)) ThrowErrno(errno);
  line = CString(s);
  return any ? TRUE : FALSE;
}

char* CStdioFile::ReadString(char* buffer, UINT maxLen) {
  if (!m_pStream) ThrowErrno(EBADF);
  if (!buffer || maxLen == 0) return nullptr;
  UINT n = 0;
  while (n + 1 < maxLen) {
    int c = GetChar();
    if (c == EOF) break;
    buffer[n++] = (char)c;
    if (c == '\n') break;
  }
  if (ferror(m_pStream)) ThrowErrno(errno);
  buffer[n] = '\0';
  return n == 0 ? nullptr : buffer;
}

UINT CStdioFile::Read(void* buffer, UINT count) {
  if (!m_pStream) ThrowErrno(EBADF);
  char* p = static_cast<char*>(buffer);
  UINT n = 0;
  if (!Text()) {
    n = (UINT)fread(p, 1, count, m_pStream);
  } else {
    while (n < count) {
      int c = GetChar();
      if (c == EOF) break;
      p[n++] = (char)c;
    }
  }
  if (ferror(m_pStream)) ThrowErrno(errno);
  return n;
}

void CStdioFile::Flush() {
  if (!m_pStream) ThrowErrno(EBADF);
  if (fflush(m_pStream) != 0) ThrowErrno(errno);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
  if (!m_pStream) ThrowErrno(EBADF);
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  if (fseeko(m_pStream, (off_t)offset, whence) != 0) ThrowErrno(errno == EINVAL ? ESPIPE : errno);
  return GetPosition();
}

ULONGLONG CStdioFile::GetPosition() const {
  if (!m_pStream) ThrowErrno(EBADF);
  off_t r = ftello(m_pStream);
  if (r < 0) ThrowErrno(errno);
  return (ULONGLONG)r;
}

ULONGLONG CStdioFile::GetLength() const {
  if (!m_pStream) ThrowErrno(EBADF);
  if (fflush(m_pStream) != 0) ThrowErrno(errno);
  struct stat st;
  if (fstat(fileno(m_pStream), &st) != 0) ThrowErrno(errno);
  return (ULONGLONG)st.st_size;
}

void CStdioFile::SetLength(ULONGLONG length) {
  if (!m_pStream) ThrowErrno(EBADF);
  if (fflush(m_pStream) != 0) ThrowErrno(errno);
  if (ftruncate(fileno(m_pStream), (off_t)length) != 0) ThrowErrno(errno);
}
