/*
 * Keeps a panel's icons as a singly linked chain that owns its entries: Append hooks each new one
 * on at the tail, so positions follow the order of appending, and Clear frees them.
 */
#include "settings/IconList.h"

#include <new>

IconEntry::IconEntry(const char* commandText, const char* paramsText, const char* imageText,
                     const char* rolloverText, const char* tooltipText) {
    // Copied first, because image and tooltip below fall back to this stored copy.
    CopyText(command, commandText);
    CopyText(params, paramsText);
    CopyText(rollover, rolloverText);
    CopyText(image, imageText && *imageText ? imageText : command);
    if (tooltipText && *tooltipText) {
        CopyText(tooltip, tooltipText);
    } else {
        // "C:\Tools\edit.exe" gives "edit.exe"; a command without a backslash is taken whole.
        const char* slash = strrchr(command, '\\');
        CopyText(tooltip, slash ? slash + 1 : command);
    }
}

bool IconEntry::SameTexts(const IconEntry& other) const {
    return strcmp(command, other.command) == 0 && strcmp(params, other.params) == 0 &&
           strcmp(image, other.image) == 0 && strcmp(rollover, other.rollover) == 0 &&
           strcmp(tooltip, other.tooltip) == 0;
}

void IconEntry::TakeTexts(const IconEntry& other) {
    memcpy(command, other.command, sizeof(command));
    memcpy(params, other.params, sizeof(params));
    memcpy(image, other.image, sizeof(image));
    memcpy(rollover, other.rollover, sizeof(rollover));
    memcpy(tooltip, other.tooltip, sizeof(tooltip));
}

bool IconList::Append(const char* command, const char* params, const char* image, const char* rollover,
                      const char* tooltip) {
    auto* entry = new (std::nothrow) IconEntry(command, params, image, rollover, tooltip);
    if (!entry) return false;
    // Starting at the address of head lets an empty list take its first entry without a case of
    // its own.
    IconEntry** link = &head;
    while (*link) link = &(*link)->next;
    *link = entry;
    return true;
}

void IconList::Clear() {
    while (head) {
        IconEntry* next = head->next;
        delete head;
        head = next;
    }
}

const IconEntry* IconList::At(int position) const {
    if (position < 0) return nullptr;
    const IconEntry* entry = head;
    // A position past the end stops at null: with two entries, At(2) gives null.
    for (; entry && position > 0; --position) entry = entry->next;
    return entry;
}
