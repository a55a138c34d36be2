// Watches what a loaded copy of the DLL does to take pictures, by standing
// in for a few of its imports: the pictures its worker thread makes from
// files, and every icon and picture bitmap it makes and destroys. Calls may
// come from any thread.
#pragma once

#include <windows.h>

#include <set>

// Installs the watch on module's imports; the counts start at zero. The
// calling thread is the panels' thread.
void WatchPictures(HMODULE module);
// Pictures made on any other thread than the panels', which is the worker
// that takes them from files: each is one bitmap or one icon made (an image
// only the system decodes and that must be scaled takes two). The module's
// own icons, made on the panels' thread, are not counted.
int PicturesTaken();
// Icons and bitmaps the module made that it has not destroyed.
std::set<HANDLE> LivePictures();
