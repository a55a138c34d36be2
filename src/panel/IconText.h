// Texts the panel makes from an icon's entry: the icon menu's title and the
// command line that runs a batch file. Plain text functions, no windows.h;
// every result is bounded.
#pragma once

#include "core/Text.h"

// A tooltip that is too long for a menu title keeps its end, where a file
// name is, behind "...".
void MenuTitle(const char* tooltip, char (&title)[kPathSize]);

// The command line that has the interpreter run a batch file with its
// parameters: the name quoted, so that blanks, "&", "^" and "(" stay in it,
// the parameters as written; /d skips AutoRun commands and /v:off keeps "!"
// out of delayed expansion.
void BatchCommandLine(const char* interpreter, const char* batchFile, const char* params, char (&line)[kLineSize]);
