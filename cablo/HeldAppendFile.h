// A file that a receive appends to block by block (the log file, a result
// file), kept open from its first record to the end of the receive instead of
// being opened, sought and closed for every 4 KB block. To everyone else it
// looks as it did when it was opened per record: it is opened without a share
// lock and takes the exclusive share lock only while one record is sought to
// the end and written, so other writers (another object, another program on
// the same log) and readers open it between records, each record lands whole
// with a single write, and nothing is held back in memory.
#pragma once
#include <string>

#include "CFile.h"

class HeldAppendFile {
 public:
  // Makes the file at path ready for one record: opens it when it is not
  // open yet (created when missing, content kept) and takes its lock. An open
  // refused or a lock held by another is tried again for up to 10 seconds, as
  // OpenFileWithRetry does; false when that did not succeed. A path other
  // than the one open (changed between records) starts on the new file.
  bool Lock(const std::string& path);
  // Seeks to the end and writes the record; false on a file error. Call
  // between Lock and Unlock.
  bool WriteAtEnd(const void* data, UINT length);
  void Unlock();
  // Closes the file; false when the system reports an error on closing.
  bool Close();

 private:
  CFile m_file;
  std::string m_path;
};
