// The files of the mail classes (attachments, work files, MIME output, the
// file being read, message files to send, POP3 result files), opened through
// the library's retrying open in its three modes. Failures come back as
// results instead of exceptions, so every caller can set its own error.
#pragma once
#include "CFile.h"

class CIMimeFile {
 public:
  enum Mode { kRead, kRewrite, kAppend };
  CIMimeFile() = default;
  ~CIMimeFile() { Close(); }
  CIMimeFile(const CIMimeFile&) = delete;
  CIMimeFile& operator=(const CIMimeFile&) = delete;

  // A path that exists and is not a folder.
  static bool Exists(const char* path);
  // Deletes a file; failures are ignored.
  static void Remove(const char* path);
  // Size in bytes, 0 when the file cannot be found.
  static long Size(const char* path);

  bool Open(const char* path, Mode mode);
  // Bytes read (0 at the end), or -1 on a read error.
  long Read(void* buffer, long size);
  bool Write(const void* data, long size);
  bool Seek(long offset);
  bool SeekToEnd();
  // False when pending data could not be written.
  bool Close();

 private:
  CFile m_file;
};
