// A file opened with a sharing rule, for the files Cablo writes and reads:
// the log file that several objects and programs append to, the HTTP and POP3
// result files, the MIME output and the files a request sends.
// Sharing is kept with advisory whole-file locks: a file opened for writing is
// shared with nobody, a file opened for reading may be read by others but not
// written. An open that meets a conflicting holder fails at once; the caller
// retries (OpenFileWithRetry).
// Paths are CP932 text, converted to the system's UTF-8 for the system calls.
#pragma once
#include "CabloExport.h"

class CABLO_API CIFile {
 public:
  enum OpenMode {
    // Create when missing, keep the content, write only, no sharing.
    modeAppendWrite = 0,
    // Create or empty, write only, no sharing.
    modeRewrite = 1,
    // Read only; others may read but not write.
    modeRead = 2,
  };

  CIFile();
  ~CIFile();  // closes the file
  CIFile(const CIFile&) = delete;
  CIFile& operator=(const CIFile&) = delete;

  // One attempt; 1 when the file is open.
  int Open(const char* path, int mode);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }

  // Bytes read (0 at the end), -1 on failure.
  long Read(void* buffer, long length);
  // 1 when every byte was written.
  int Write(const void* buffer, long length);
  // New position, -1 on failure.
  long SeekToEnd();
  long Seek(long position);
  long GetPosition() const;
  // Size of the open file, -1 on failure.
  long GetLength() const;

  // Size of the file at path, -1 when it does not exist.
  static long FileSize(const char* path);
  static bool Exists(const char* path);
  // 1 when the file was deleted.
  static int Remove(const char* path);

 private:
  int m_fd;
};

// Opens file at path with mode, trying again for up to 10 seconds (whole
// seconds of the clock in force) while it fails, e.g. while another object or
// program holds the file. Sets no error; returns 1 when open, else 0.
CABLO_API int OpenFileWithRetry(CIFile& file, const char* path, int mode);
