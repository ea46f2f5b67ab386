#include "ProgramFolder.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "FileSys.h"
#include "WinError.h"

namespace {

struct Override {
  bool active = false;
  CString folder;
  CString fileName;
};

Override& Test() {
  static Override o;
  return o;
}

CString RealExecutable() {
  static CString path = [] {
    std::string buf(4096, '\0');
    ssize_t n = readlink("/proc/self/exe", &buf[0], buf.size() - 1);
    if (n < 0) return CString();
    buf.resize((size_t)n);
    return kv::FromOsName(buf);
  }();
  return path;
}

}  // namespace

namespace kv {

CString GetModuleFileName() {
  if (Test().active) return Test().folder + GetProgramFileName();
  return RealExecutable();
}

CString GetProgramFolder() {
  if (Test().active) return Test().folder;
  CString exe = RealExecutable();
  int slash = exe.ReverseFind('/');
  return slash < 0 ? CString("./") : exe.Left(slash + 1);
}

CString GetProgramFileName() {
  if (Test().active && !Test().fileName.IsEmpty()) return Test().fileName;
  CString exe = RealExecutable();
  int slash = exe.ReverseFind('/');
  return slash < 0 ? exe : exe.Mid(slash + 1);
}

void SetProgramFolderForTest(const char* folder, const char* fileName) {
  Override& o = Test();
  if (!folder) {
    o = Override();
    return;
  }
  o.active = true;
  o.folder = folder;
  if (o.folder.IsEmpty() || o.folder[o.folder.GetLength() - 1] != '/') o.folder += '/';
  o.fileName = fileName ? fileName : "";
}

}  // namespace kv

DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size) {
  if (module || !buffer || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  CString path = kv::GetModuleFileName();
  DWORD len = (DWORD)path.GetLength();
  if (len >= size) {
    std::memcpy(buffer, path.GetString(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.GetString(), len + 1);
  SetLastError(ERROR_SUCCESS);
  return len;
}
