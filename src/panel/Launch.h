// Running what an icon names: a broadcast command goes to the host, a folder
// is explored, a batch file runs through the command interpreter, and
// anything else is opened.
#pragma once

#include <windows.h>

// command and params must stay valid while a broadcast runs, whatever it
// changes; the panel hands copies.
void LaunchCommand(HWND hostWindow, const char* command, const char* params);

// Whether the first entry a file search finds for path, without one
// trailing backslash, is a directory.
bool IsDirectory(const char* path);
// Removes the links that batch files with "%" in their names ran by, for
// every batch file that has ended; called as the plugin ends.
void ReleaseBatchLinks();
