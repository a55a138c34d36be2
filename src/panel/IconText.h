// Texts the panel makes from an icon's entry: the icon menu's title and the
// command line that runs a batch file. Plain text functions, no windows.h;
// every result is bounded.
#pragma once

#include "core/Text.h"

// A tooltip that is too long for a menu title keeps its end, where a file
// name is, behind "...".
void MenuTitle(const char* tooltip, char (&title)[kPathSize]);

// The command line that has the interpreter run a batch file with its
// parameters: the path quoted, so that a folder with blanks stays one word,
// and the parameters as written.
void BatchCommandLine(const char* interpreter, const char* batchFile, const char* params, char (&line)[kLineSize]);
