// A file's size and last-write time: what tells, without reading it, that a
// file changed. Kept pictures and the settings watch both go by it.
#pragma once

#include <windows.h>

struct FileStamp {
    bool found = false;
    ULONGLONG size = 0;
    ULONGLONG written = 0;
    bool operator==(const FileStamp& other) const {
        return found == other.found && size == other.size && written == other.written;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file at exactly this path; not found when there is none.
inline FileStamp StampOfPath(const char* path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!path || !*path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return stamp;
    stamp.found = true;
    stamp.size = static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    stamp.written = static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
    return stamp;
}
