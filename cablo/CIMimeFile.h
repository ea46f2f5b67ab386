// The files of the MIME object (sources, work files, output, the file being
// read), opened through the library's retrying open in its three modes.
#pragma once
#include <cstddef>

class CIMimeFile {
 public:
  enum Mode { kRead, kRewrite };
  CIMimeFile() = default;
  ~CIMimeFile() { Close(); }
  CIMimeFile(const CIMimeFile&) = delete;
  CIMimeFile& operator=(const CIMimeFile&) = delete;

  static bool Exists(const char* path);
  static void Remove(const char* path);

  bool Open(const char* path, Mode mode);
  // Bytes read (0 at the end), or -1 on a read error.
  long Read(void* buffer, long size);
  bool Write(const void* data, long size);
  bool Write(const char* text);
  bool Seek(long offset);
  bool Close();
  bool IsOpen() const;

 private:
  void* m_file = nullptr;
};
