// Reads a converted page line by line in text mode (line ends removed) and
// keeps the line read last, so that a scan can test the line an inner loop
// stopped at.
#pragma once
#include "CStdioFile.h"
#include "CString.h"
#include "WinTypes.h"

class CLineCursor {
 public:
  CLineCursor() = default;
  CLineCursor(const CLineCursor&) = delete;
  CLineCursor& operator=(const CLineCursor&) = delete;

  // Opens the file for reading; FALSE when it cannot be opened.
  BOOL Open(const char* path);
  void Close();
  // Reads the next line into Line(); FALSE at the end of the file, Line()
  // then empty. A read error throws CFileException.
  BOOL Next();
  // Reads lines until one contains the marker (TRUE) or the file ends (FALSE).
  BOOL NextWith(const char* marker);
  BOOL AtEnd() const { return m_bEnd; }
  const CString& Line() const { return m_strLine; }

 private:
  CStdioFile m_file;
  CString m_strLine;
  BOOL m_bEnd = FALSE;
};
