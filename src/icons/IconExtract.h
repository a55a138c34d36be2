// Pictures taken from files at the size they are drawn: .ico files,
// programs and DLLs read image by image, so that each size gets its own
// image or the nearest larger one scaled down. Safe on any thread: nothing
// here touches a window.
#pragma once

#include <windows.h>

#include "core/FileStamp.h"
#include "core/Text.h"
#include "icons/PictureImage.h"
#include "icons/PngImage.h"


// The file an image text names, found as the shell finds it: a bare name
// through the search path. Empty when there is no such file.
bool ResolveImageFile(const char* file, char (&full)[kPathSize]);
FileStamp StampOf(const char* file);

// Takes pictures one after another. A program or DLL stays mapped while the
// next picture comes from the same, unchanged file, as the icons of one
// shelf often do, and the file an image text names is looked up and
// stamped once for a run of pictures from the same text; Release lets go of
// both.
class PictureReader {
public:
    PictureReader() = default;
    ~PictureReader() { Release(); }
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The picture of icon index in file at size pixels, owned by the caller;
    // empty when the file has no such icon. A negative index names a resource
    // id; -1 never names a picture (it is the count marker of the system's
    // extraction functions). stamp is the file's as the caller saw it.
    PictureImage Extract(const char* file, int index, int size, const FileStamp& stamp);
    // The stamp of the file the text names, as Extract then finds it.
    FileStamp Stamp(const char* file);
    void Release();

private:
    // The file the text names; null when there is none.
    const char* Resolve(const char* file);
    void CloseModule();

    HMODULE module_ = nullptr;
    char path_[kPathSize] = {};
    FileStamp stamp_;
    bool resolved_ = false;
    char text_[kPathSize] = {};
    char full_[kPathSize] = {};
    FileStamp fullStamp_;
    PngDecoder decoder_;
};

// One picture on its own.
PictureImage ExtractPicture(const char* file, int index, int size);
// One of a loaded module's own icons, by resource id, at size pixels.
PictureImage ModulePicture(HMODULE module, int id, int size);
