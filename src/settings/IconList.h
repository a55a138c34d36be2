// The list of a shelf's icons as an open panel holds it. Plain C++ with
// bounded copies, no windows.h: every text comes from the settings file.
#pragma once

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

    // Whether both hold the same five texts, and the other's texts taken over;
    // the link stays as it is.
    bool SameTexts(const IconEntry& other) const;
    void TakeTexts(const IconEntry& other);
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
