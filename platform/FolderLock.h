// A lock over the files of a folder tree, shared between processes: the
// folder itself is locked with flock. Writers that replace a set of files
// hold it exclusively while they rename; readers that read a set of files
// hold it shared while they read, so a reader sees every file of one
// writer's set and never the files of two sets mixed.
//
// The wait for the lock blocks without a limit: hold it only around file
// operations, never across a message box or a request. Locks of one process
// on one folder do not nest (each object is a lock of its own).
#pragma once

namespace kv {

class FolderLock {
 public:
  enum Mode { kShared, kExclusive };
  // Waits for the lock on `folder` (CP932). A folder that cannot be opened
  // gives no lock (Held() false); the caller goes on without one.
  FolderLock(const char* folder, Mode mode);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Held() const { return m_fd >= 0; }
  // The lock could be had at once, without waiting (probes of the tests).
  static bool Available(const char* folder, Mode mode);

 private:
  int m_fd = -1;
};

}  // namespace kv
