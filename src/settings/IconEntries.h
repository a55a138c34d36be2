// A shelf's icons: five keys each in the settings file, and the list an open
// panel loads from them. Every change goes to the file first; the list is
// then loaded anew.
#pragma once

#include <vector>

#include "core/FileStamp.h"
#include "settings/IconList.h"

// Each takes the settings file and the shelf number; icon numbers count
// from 1, positions from 0.
int CountIcons(const char* settingsPath, int shelf);
// The texts of a shelf's icons as last read, kept by its tab from one opening
// to the next together with the file's size and write time then.
struct KeptIconList {
    struct Texts {
        char text[5][kPathSize];
    };
    bool usable = false;
    FileStamp stamp;
    std::vector<Texts> entries;
};

// Fills the list anew from the file, and keeps its texts in kept when there
// is one; the answer is the number of entries.
int LoadIconList(const char* settingsPath, int shelf, IconList& list, KeptIconList* kept = nullptr);
// An opening: the kept texts when the file is unchanged, else the file's.
int OpenIconList(const char* settingsPath, int shelf, IconList& list, KeptIconList* kept);
// Removes the icon at position of the iconCount the shelf has, and renumbers
// those behind it.
void DeleteIconKeys(const char* settingsPath, int shelf, int position, int iconCount);
// A dropped file becomes icon iconNumber; a shortcut gives its target,
// arguments and description.
void WriteDroppedFile(const char* settingsPath, int shelf, const char* path, int iconNumber);
void AddShortcutKeys(const char* settingsPath, int shelf, const char* path, int iconNumber);
