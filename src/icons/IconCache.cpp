/*
 * Keeps the map of entries and the recency list in step: a key stands once in both, and its
 * entry's place points at its list node, so every insertion and removal touches both.
 */
#include "icons/IconCache.h"

#include <cctype>

// A.DLL with index 2 at 32 pixels gives a.dll, 2 and 32 on three lines.
std::string PictureKey(const char* file, int index, int size) {
    std::string key;
    for (const char* c = file; c && *c; ++c) key += static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    // A file name holds no line break, so the parts cannot run together.
    key += '\n' + std::to_string(index) + '\n' + std::to_string(size);
    return key;
}

bool IconCache::Find(const std::string& key, const FileStamp& stamp, Picture& picture) {
    auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    if (found->second.stamp != stamp) {
        order_.erase(found->second.place);
        entries_.erase(found);
        return false;
    }
    // Splicing relinks the node without copying it, so the stored place stays valid.
    order_.splice(order_.begin(), order_, found->second.place);
    picture = found->second.picture;
    return true;
}

void IconCache::Store(const std::string& key, const FileStamp& stamp, Picture picture) {
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        found->second.stamp = stamp;
        found->second.picture = std::move(picture);
        order_.splice(order_.begin(), order_, found->second.place);
        return;
    }
    if (capacity_ == 0) return;
    while (entries_.size() >= capacity_) {
        // The map goes first, since its key is read from the node that pop_back destroys.
        entries_.erase(order_.back());
        order_.pop_back();
    }
    order_.push_front(key);
    entries_.emplace(key, Entry{stamp, std::move(picture), order_.begin()});
}

void IconCache::Clear() {
    entries_.clear();
    order_.clear();
}
