#include "AfxShell.h"

#include "Process.h"

intptr_t AfxShellExecute(HWND hwnd, const char* verb, const char* file, const char* parameters, const char* directory,
                        int show) {
  return (intptr_t)ShellExecute(hwnd, verb, file, parameters, directory, show);
}
