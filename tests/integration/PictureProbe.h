// Watches what a loaded copy of the DLL does to take pictures, by standing
// in for a few of its imports: the pictures it takes from files, and every
// icon handle it makes and destroys. Calls may come from any thread.
#pragma once

#include <windows.h>

#include <set>

// Installs the watch on module's imports; the counts start at zero.
void WatchPictures(HMODULE module);
// Pictures made from the images of files; the module's own icons, made from
// its own resources, are not counted.
int PicturesTaken();
// Icons the module made that it has not destroyed.
std::set<HICON> LiveIcons();
