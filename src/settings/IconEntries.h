// A shelf's icons: their keys in the settings file, and the list an open
// panel loads from them. Every change goes to the file first; the list is
// then loaded anew.
#pragma once

#include <string>
#include <vector>

#include "core/FileStamp.h"
#include "settings/IconList.h"
#include "settings/SettingsEdit.h"
#include "settings/SettingsLines.h"

struct SettingsDocument;

// Each takes the settings file and the shelf number; icon numbers count
// from 1, positions from 0.
int CountIcons(const char* settingsPath, int shelf);
// The texts of a shelf's icons as last read, kept by its tab from one opening
// to the next together with the file's size and write time then.
struct KeptIconList {
    struct Texts {
        char text[kIconKeyCount][kPathSize];
    };
    bool usable = false;
    FileStamp stamp;
    // A file written just before it was read can be written again within the
    // same tick of its stamp: until it has settled, its bytes tell instead.
    bool settled = false;
    std::string bytes;
    std::vector<Texts> entries;
};

// Fills the list anew from the file, and keeps its texts in kept when there
// is one; the answer is the number of entries.
int LoadIconList(const char* settingsPath, int shelf, IconList& list, KeptIconList* kept = nullptr);
// An opening: the kept texts when the file is unchanged, else the file's.
int OpenIconList(const char* settingsPath, int shelf, IconList& list, KeptIconList* kept);
// The icons counted from the file as it is now; a missing file holds none.
// False when the file is there but cannot be read, or is a folder.
bool CountIconsNow(const char* settingsPath, int shelf, int& count);
// The list read from the file in one pass with the host's rules for keys and
// values: after the plugin's own change, instead of a host read per key.
// Falls back to LoadIconList when the file cannot be read.
int LoadIconListFromFile(const char* settingsPath, int shelf, IconList& list);
// The same from lines the plugin has just written, without reading them again.
int LoadIconListFromLines(const SettingsLines& lines, int shelf, IconList& list);
// The texts of the shelf's icons in these lines, counted and read as
// LoadIconListFromFile counts and reads them.
std::vector<IconTexts> ShelfIconTexts(const SettingsLines& lines, int shelf);
// Removes the icon at position (one of the iconCount shown) and moves every
// icon behind it one number down, in one rewrite of the file, counting the
// icons in the file as it is now; on failure the file is as it was. When it
// wrote, shown (if given) holds the shelf's icons as the file now holds them.
// The rewrite goes through the document, remembered as a "Delete Icon" by
// its journal when it has one; the shelf position it may write too does not
// make a delete of it (Unchanged still means no icon was deleted).
// Given seen, the entry a panel showed at position, the icon deleted is the
// one the file now holds as that entry (FindIconAgain): Unchanged then means
// that the file no longer holds it, or holds it more than once elsewhere.
EditResult DeleteIconKeys(const SettingsDocument& document, int shelf, int position, int iconCount,
                          unsigned long* error = nullptr, std::vector<IconTexts>* shown = nullptr,
                          const IconEntry* seen = nullptr);
// The edits of a move, for one rewrite of the file (ChangeJournal::Edit).
// Each counts the icons in the lines it edits, so positions name the icons
// of the file as it is now; a position out of range edits nothing. Positions
// count from 0; in another shelf, `to` may be its count: the end.
std::function<bool(SettingsLines& lines)> MoveIconEdit(int shelf, int from, int to);
std::function<bool(SettingsLines& lines)> MoveIconToShelfEdit(int shelf, int from, int otherShelf, int to);
// The five texts of the icon at position as the host reads them, each
// empty when its key is missing: what the file says, not what the panel
// makes of it. False when the file cannot be read or holds no such icon.
bool ReadIconKeys(const char* settingsPath, int shelf, int position, IconTexts& texts);
// Gives the icon at position the values, in one rewrite of the file that
// changes only their lines (SetIconValues), remembered by the document's
// journal as "Edit Icon" when it has one. Unchanged when the file holds no such icon
// now, or already holds the values, or, given expected, the icon there now
// holds other texts than those (it changed or moved since they were read);
// on failure the file is as it was.
EditResult EditIconKeys(const SettingsDocument& document, int shelf, int position,
                        const std::vector<IconValue>& values, unsigned long* error = nullptr,
                        const IconTexts* expected = nullptr);
// The icon a dropped file becomes: its path as the command, or for a
// shortcut its target, arguments and description. False for a path that
// does not fit or would break its line, and a shortcut that cannot be read:
// such a file adds nothing.
bool DroppedIcon(const char* path, NewIcon& icon);
// A shortcut's target, arguments and description, each on one line; false
// when the file is no shortcut that can be read.
struct ShortcutTexts {
    char target[kPathSize] = {};
    char arguments[kPathSize] = {};
    char description[kPathSize] = {};
};
bool ResolveShortcut(const char* path, ShortcutTexts& texts);
