// A cache file written as a whole or not at all. The text is gathered first
// and written in text mode ("\n" becomes CR LF on disk) into a temporary file
// beside the cache, which then replaces the cache in one rename. So a failed
// fetch never leaves a half-written or emptied cache behind, and a page that
// reads the cache meanwhile sees the old or the new file, never a part.
// The temporary name carries the process id: the main program and KVtimer
// may write the same cache at the same time, and the later rename wins.
#pragma once
#include "CString.h"
#include "WinTypes.h"

class CCacheFile {
 public:
  explicit CCacheFile(const CString& path) : m_strPath(path) {}

  // Appends text; "\n" stands for a line end.
  void Add(const char* text) { m_strText += text; }
  void AddLine(const CString& line) { m_strText += line; m_strText += "\n"; }
  BOOL IsEmpty() const { return m_strText.IsEmpty(); }
  const CString& Text() const { return m_strText; }
  const CString& Path() const { return m_strPath; }

  // Writes the gathered text over the cache. FALSE when the temporary file
  // cannot be written or renamed; the cache is then unchanged.
  BOOL Commit();

 private:
  CString m_strPath;
  CString m_strText;
};
