// Pictures taken from files at the size they are drawn: .ico files,
// programs and DLLs read image by image, so that each size gets its own
// image or the nearest larger one scaled down. Safe on any thread: nothing
// here touches a window.
#pragma once

#include <windows.h>

#include "core/FileStamp.h"
#include "core/Text.h"


// The file an image text names, found as the shell finds it: a bare name
// through the search path. Empty when there is no such file.
bool ResolveImageFile(const char* file, char (&full)[kPathSize]);
FileStamp StampOf(const char* file);

// The picture of icon index in file at size pixels, owned by the caller;
// null when the file has no such icon. A negative index names a resource id;
// -1 never names a picture (it is the count marker of the system's
// extraction functions).
HICON ExtractPicture(const char* file, int index, int size);
// One of a loaded module's own icons, by resource id, at size pixels.
HICON ModulePicture(HMODULE module, int id, int size);
