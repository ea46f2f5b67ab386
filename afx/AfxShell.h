// Starting a program from window code: the platform's ShellExecute with its
// result as a number, as window code compares it with 32.
#pragma once
#include <cstdint>

#include "WinTypes.h"

// As ShellExecute: starts the program `file` (verb nullptr or "open") with
// `parameters`; greater than 32 on success, else the SE_ERR_ number.
intptr_t AfxShellExecute(HWND hwnd, const char* verb, const char* file, const char* parameters, const char* directory,
                        int show);
