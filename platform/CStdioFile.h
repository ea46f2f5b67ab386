// A buffered file in Windows text mode (unless opened with typeBinary):
// writing "\n" puts CR LF on disk; reading turns CR LF into "\n", and a CR
// that is not followed by LF stays as it is. Cache, CSV, log and HTML files of
// the programs are written and read through it.
#pragma once
#include <cstdio>

#include "CFile.h"

class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  // Opens the file or throws CFileException.
  CStdioFile(const char* fileName, UINT openFlags);
  ~CStdioFile() override;

  BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
  void Close() override;
  void Abort() override;

  // Writes the text up to its NUL; each "\n" becomes CR LF in text mode.
  virtual void WriteString(const char* text);
  // Reads one line without its line end ("\n" and a CR right before it).
  // FALSE at the end of the file when nothing was read.
  virtual BOOL ReadString(CString& line);
  // Reads at most maxLen - 1 bytes, up to and including the "\n" (kept, as
  // the C library's fgets does). nullptr at the end of the file.
  virtual char* ReadString(char* buffer, UINT maxLen);

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  void Flush() override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override;
  ULONGLONG GetLength() const override;
  void SetLength(ULONGLONG length) override;

  FILE* m_pStream = nullptr;

 private:
  bool Text() const { return !(m_openFlags & typeBinary); }
  // Next byte with CR LF folded in text mode; EOF at the end.
  int GetChar();
};
