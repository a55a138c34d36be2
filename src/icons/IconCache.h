// The plugin's kept pictures, shared by every shelf: keyed by the image
// file, the index and the pixel size, each good while its file keeps the
// size and last-write time it had when the picture was taken. Bounded: past
// the capacity the least recently used picture goes first. Used on the
// panels' thread only.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "icons/IconExtract.h"
#include "icons/Picture.h"

// The cache's key for an image text's file and index at a pixel size. Files
// are compared without regard to case, as the file system does.
std::string PictureKey(const char* file, int index, int size);

class IconCache {
public:
    static constexpr size_t kCapacity = 2000;

    explicit IconCache(size_t capacity = kCapacity) : capacity_(capacity) {}
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    // The kept picture, when its file still has this stamp; a picture whose
    // file changed is dropped. Either way the key becomes the most recent.
    bool Find(const std::string& key, const FileStamp& stamp, Picture& picture);
    void Store(const std::string& key, const FileStamp& stamp, Picture picture);
    void Clear();
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        FileStamp stamp;
        Picture picture;
        std::list<std::string>::iterator place;
    };
    size_t capacity_;
    // Most recently used first.
    std::list<std::string> order_;
    std::unordered_map<std::string, Entry> entries_;
};
