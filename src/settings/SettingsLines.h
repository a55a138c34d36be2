// The settings file as the plugin edits it itself: its bytes as lines, each
// keeping its own line end, and the edits made on those lines. Plain C++
// without windows.h, so it builds and runs anywhere.
//
// An edit is a function that changes a SettingsLines and answers whether it
// changed anything (a LinesEdit); SettingsDocument::Change applies one to
// the file in one rewrite.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "settings/SettingsKeys.h"

// The file's lines in order. Each holds its bytes and its own line end ("\n"
// or "\r\n"); only a last line may have none. 0x1A, NUL and a lone CR are
// ordinary bytes, so joining the lines gives back the file byte for byte.
using SettingsLines = std::vector<std::string>;

// A change of the file as a function of its lines: it edits them in place
// and answers whether it changed anything.
using LinesEdit = std::function<bool(SettingsLines& lines)>;

SettingsLines SplitLines(const std::string& bytes);
std::string JoinLines(const SettingsLines& lines);

// The length of the run 1, 2, 3, ... whose key keyOf(n) begins some line,
// compared byte for byte. The first missing number ends the run; the order
// of the lines does not matter.
int CountNumberedKeys(const SettingsLines& lines, const std::function<std::string(int)>& keyOf);

// CountNumberedKeys of the command keys of a shelf's icons
// ("tuckrack.shelf<shelf>.icon<n>.command:"), in one pass over the lines.
int CountIconCommands(const SettingsLines& lines, int shelf);

// Removes every line for which holds(line) answers true; false when none did.
bool RemoveLines(SettingsLines& lines, const std::function<bool(const std::string& line)>& holds);

// The icon key a line begins with, matched as the host matches a key: without
// regard to case, numbers written as the plugin writes them.
struct IconKeyAt {
    int shelf = 0;
    int icon = 0;
    IconKeyName name = IconKeyName::Command;
    size_t length = 0;  // of the key, its colon included
};
bool ParseIconKey(const std::string& line, IconKeyAt& key);

// The texts of each icon 1 to count of the shelf, in key order, as the
// host reads them: the first line of each key, the value without the blanks
// around it and its line end, and empty for a missing key.
using IconTexts = std::vector<std::string>;
std::vector<IconTexts> ReadIconTexts(const SettingsLines& lines, int shelf, int count);

// "tuckrack.shelf<shelf>.icon<icon>.<name>:"
std::string IconKeyText(int shelf, int icon, IconKeyName name);

// Deletes icon `deleted` of the shelf whose icons are numbered 1 to last:
// its lines go, every icon behind it moves one number down with exactly its
// own keys (an empty optional key is dropped, so it cannot come back as
// another icon's value), and every other line stays as it was. Only the line
// the host reads of a key counts; a later duplicate of a moved key goes.
// False when deleted lies outside 1 to last: nothing changes then.
bool DeleteIconLines(SettingsLines& lines, int shelf, int deleted, int last);

// Moves icon `from` of the shelf whose icons are numbered 1 to last so that
// it becomes icon `to`; the icons between move one number towards from's
// place. Each keeps exactly its own lines: only the numbers in their keys
// change, in place, and every other line stays as it was. False when from or
// to lies outside 1 to last or they are equal: nothing changes then.
bool MoveIconLines(SettingsLines& lines, int shelf, int from, int to, int last);

// Moves icon `from` of shelf (icons 1 to last) to otherShelf as its icon
// `to` (1 to otherLast + 1, the end): the icons behind from move one number
// down, those of otherShelf from `to` on one number up, each with exactly its
// own lines (every line the host reads as one of its keys). The keys of
// otherShelf beyond its last icon move one number up as well, changed in
// nothing but that number, so that none becomes a key of the new last icon
// and no icon past a gap, nor a key the count does not find as it is
// spelled, joins the shelf. The moved icon's lines go after the last line of
// otherShelf's icons (else of any of its keys, else they stay where they
// were). A line that had no line end and no longer ends the file gets the
// file's first line end. Every other line stays as it was. False for the
// same shelf or numbers out of range: nothing changes then.
bool MoveIconLinesToShelf(SettingsLines& lines, int shelf, int from, int last, int otherShelf, int to, int otherLast);

// One key of an icon and the value it is to have. Values are single lines
// without blanks around them, as the host gives them back.
struct IconValue {
    IconKeyName name = IconKeyName::Command;
    std::string value;
};

// Gives icon `icon` of the shelf the values, each in the line the host reads
// for its key: the key's own bytes and line end stay, only the value after
// it changes. A key the icon lacks gets a line of its own after the icon's
// last line. An empty optional value removes every line of its key, so the
// host reads it as missing, as a delete leaves it; an empty command stays,
// as it is what makes the icon exist. Every other line stays byte for byte.
// False when nothing changed, also when the icon has no command line.
bool SetIconValues(SettingsLines& lines, int shelf, int icon, const std::vector<IconValue>& values);

// The keys of a new icon and their values, in the order they are written.
using NewIcon = std::vector<IconValue>;

// Adds the icons after the shelf's last, in order. Each is numbered from the
// lines as they are when it comes (one past CountIconCommands), so no icon
// lands above a hole, and icons that a new one joins to the run (they stood
// past a gap) come before the next. Each key is set as SetKeyValue sets it.
// False when nothing changed (no icons).
bool AddIconLines(SettingsLines& lines, int shelf, const std::vector<NewIcon>& icons);

// The shelf a line's key belongs to: the line begins with
// "tuckrack.shelf<number>." in any letter case, the number written as the
// plugin writes it. 0 for any other line.
int ShelfOfLine(const std::string& line);

// Removes shelf `removed` of the shelves numbered 1 to last: every line of
// its keys goes, and every key of the shelves behind it moves one number
// down with its value and line end as they were. Every other line (global
// keys, shelves before it, keys of numbers past last) stays byte for byte.
// False when removed lies outside 1 to last: nothing changes then.
bool RemoveShelfLines(SettingsLines& lines, int removed, int last);

// Finding again what a change made from the shelves was aimed at. The
// shelves show the file as the plugin last read it; a hand edit since may
// have put another icon or shelf under the number shown. Each answers the
// number where the one the user saw stands in the lines as they are now:
// the number shown when it still stands there, else the one number of 1 to
// count where it does; 0 when it stands nowhere, or at several numbers and
// not at the one shown.
int FindAgain(int count, int shown, const std::function<bool(int number)>& standsAt);

// The icon of the shelf shown as icon `shown`, one of the shelf's icons 1 to
// count: seen tells whether an icon's texts (as ReadIconTexts reads them)
// are those the user saw.
int FindIconAgain(const SettingsLines& lines, int shelf, int count, int shown,
                  const std::function<bool(const IconTexts& texts)>& seen);

// The lines of a shelf's keys as they read without its number: what follows
// "tuckrack.shelf<shelf>" in each, without its line end, in file order.
SettingsLines UnnumberedShelfLines(const SettingsLines& lines, int shelf);

// The shelf shown as shelf `shown`, one of the shelves 1 to last, by its
// lines as the user saw them (UnnumberedShelfLines of the file then).
int FindShelfAgain(const SettingsLines& lines, int shown, int last, const SettingsLines& seen);

// Whether some line begins with the key (its colon included), matched as
// the host matches a key: without regard to case.
bool HasKey(const SettingsLines& lines, const std::string& key);

// A boolean value as the host writes and reads it.
inline const char* BoolText(bool value) { return value ? "true" : "false"; }

// Gives the key this value as the host's own write would: the line the host
// reads of it becomes "key value", keeping that line's own end, and a
// missing key gets a line at the end, ended as the file's first line is (CR
// LF for a file without one). Every other line stays byte for byte. False
// when the line the host reads said exactly that already.
bool SetKeyValue(SettingsLines& lines, const std::string& key, const std::string& value);

// Gives the shelf's x and y keys these values, each as SetKeyValue does.
// False when the lines held those values already.
bool SetShelfPosition(SettingsLines& lines, int shelf, int x, int y);

// The edit of a change made from a shelf: when the lines hold no x key of
// the shelf (the file was deleted or emptied while running), its x and y are
// given first, in the same rewrite, so that the next start shows the shelf
// that was changed. True when either changed something.
LinesEdit KeepingShelfPlace(int shelf, int x, int y, LinesEdit edit);
