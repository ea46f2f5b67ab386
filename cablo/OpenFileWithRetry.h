// The one way Cablo opens the files it writes: the log file that several
// objects and programs append to, and the HTTP and POP3 result files and the
// MIME output. A file held by another (see the share modes of CFile) is tried
// again until it is free, for up to 10 seconds.
#pragma once
#include "CFile.h"
#include "CabloExport.h"

// Open modes used in Cablo.
enum : UINT {
  // Create when missing, keep the content, write only, no sharing: the log
  // file and the HTTP and POP3 result files.
  CABLO_OPEN_APPEND = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareExclusive,
  // Create or empty, write only, no sharing: MIME output and work files.
  CABLO_OPEN_REWRITE = CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive,
  // Read only, others may read but not write: input files.
  CABLO_OPEN_READ = CFile::modeRead | CFile::shareDenyWrite,
};

// Opens file at path with openFlags, trying again while it fails until 10
// seconds (whole seconds of the clock in force) have passed since the first
// attempt. Sets no error; returns 1 when open, else 0.
CABLO_API int OpenFileWithRetry(CFile& file, const char* path, UINT openFlags);
// Takes the exclusive share lock of an open file (CFile::TryLockShare), trying
// again the same way for up to 10 seconds; 1 when taken, else 0.
CABLO_API int LockFileWithRetry(CFile& file);
