// Watches what a loaded copy of the DLL does to take pictures, by standing
// in for a few of its imports: the files it opens for pictures, and every
// icon handle it makes and destroys. Calls may come from any thread.
#pragma once

#include <windows.h>

#include <set>

// Installs the watch on module's imports; the counts start at zero.
void WatchPictures(HMODULE module);
// Picture files opened: .ico files read and programs or DLLs mapped as data.
int PictureFilesOpened();
// Icons the module made that it has not destroyed.
std::set<HICON> LiveIcons();
