// Starting programs: posix_spawn with an argument vector, never through a
// shell, so no text of a parameter can change what runs. Paths and
// arguments are CP932 and become UTF-8 at the call. The started program
// inherits no descriptor of ours (every descriptor of this layer is
// close-on-exec); the caller does not wait for it, and it is reaped as soon
// as it ends, so none lingers as a zombie.
#pragma once
#include <sys/types.h>

#include <vector>

#include "CString.h"
#include "WinTypes.h"

typedef void* HINSTANCE;
enum : int {
  SE_ERR_FNF = 2,
  SE_ERR_PNF = 3,
  SE_ERR_ACCESSDENIED = 5,
  SE_ERR_NOASSOC = 31,
};

// Starts the program `file` (verb nullptr or "open") with `parameters` split
// as a Windows command line, in `directory` when given. Returns a value
// greater than 32 on success, else SE_ERR_FNF, SE_ERR_PNF, SE_ERR_ACCESSDENIED
// or SE_ERR_NOASSOC (not a program, or another verb).
HINSTANCE ShellExecute(HWND hwnd, const char* verb, const char* file, const char* parameters, const char* directory,
                       int show);

namespace kv {

// Starts argv[0] with the arguments; false (and errno) when it cannot run.
// The caller must not wait for *pid itself: the layer reaps it.
bool StartProgram(const std::vector<CString>& argv, const char* directory = nullptr, pid_t* pid = nullptr);
// True once the program *pid that StartProgram started has ended and been
// reaped; false when that has not happened within timeoutMs (real time).
bool WaitUntilReaped(pid_t pid, int timeoutMs);
// How many of the programs StartProgram started still run (or have ended
// and wait for their reaping): 0 once everything started has done all it will.
int ProgramsStillRunning();
// Splits a command line by the Windows rules: blanks separate, double quotes
// group, a backslash escapes a quote ("\"" gives a quote, "\\\"" a backslash
// and a quote); other backslashes stay as they are.
std::vector<CString> SplitCommandLine(const char* commandLine);

}  // namespace kv
