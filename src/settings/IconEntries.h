// A shelf's icons: five keys each in the settings file, and the list an open
// panel loads from them. Every change goes to the file first; the list is
// then loaded anew.
#pragma once

#include <vector>

#include "core/FileStamp.h"
#include "core/Text.h"

struct IconEntry {
    IconEntry* next = nullptr;
    char command[kPathSize] = {};
    char params[kPathSize] = {};
    char image[kPathSize] = {};
    char rollover[kPathSize] = {};
    char tooltip[kPathSize] = {};

    // An empty image shows the command's icon; an empty tooltip is the
    // command's file name.
    IconEntry(const char* command, const char* params, const char* image, const char* rollover,
              const char* tooltip);
};

class IconList {
public:
    IconEntry* head = nullptr;

    IconList() = default;
    ~IconList() { Clear(); }
    IconList(const IconList&) = delete;
    IconList& operator=(const IconList&) = delete;

    // False when no memory could be had for the entry; the list is then unchanged.
    bool Append(const char* command, const char* params, const char* image, const char* rollover,
                const char* tooltip);
    void Clear();
    // The entry at a position counted from 0, or null.
    const IconEntry* At(int position) const;
};

// The five texts of each icon of a shelf as last read, kept by its tab from
// one opening to the next. Used again only while the settings file keeps the
// size and write time it had when they were read, and only when that write
// lay well before the read, so that a later change within the same tick of
// the file system's clock cannot pass for no change.
struct KeptIconList {
    struct Texts {
        char text[5][kPathSize];
    };
    bool usable = false;
    FileStamp stamp;
    std::vector<Texts> entries;
};

class ShelfPanel;

int CountIcons(const ShelfPanel& panel);
// Reads the list from the file, and keeps it where the panel has a place for it.
void LoadIconList(ShelfPanel& panel);
// An opening: the kept list when the file is unchanged, else the file's.
void OpenIconList(ShelfPanel& panel);
void DeleteIconKeys(ShelfPanel& panel, int position);
void WriteDroppedFile(ShelfPanel& panel, const char* path, int iconNumber);
void AddShortcutKeys(ShelfPanel& panel, const char* path, int iconNumber);
