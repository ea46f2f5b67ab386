// The program folder: the folder of the running executable, with a trailing
// "/". Settings, caches and logs live in it. Tests re-root it with
// SetProgramFolderForTest so that they never write beside the test binary.
#pragma once
#include "CString.h"
#include "WinTypes.h"

namespace kv {

// Full path of the running executable (CP932), e.g. "/opt/kv/Kumovar".
CString GetModuleFileName();
// Its folder with a trailing "/".
CString GetProgramFolder();
// The executable's file name without folder, e.g. "Kumovar".
CString GetProgramFileName();

// Makes the program folder `folder` (a trailing "/" is added when missing);
// the executable's name stays the real one unless fileName is given.
// nullptr restores the real folder.
void SetProgramFolderForTest(const char* folder, const char* fileName = nullptr);

}  // namespace kv

// Win32 form: copies the executable's path into buffer (module must be
// nullptr). Returns the length copied; when the buffer is too small the path
// is cut to size - 1 bytes, the result is size and the last error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);
