// The changes made from the shelves in this run (a delete, a move, an edit,
// a drop, a new or removed shelf), newest last, so that the last one can be
// taken back. Each keeps the exact bytes the file held before it and what it
// left there; an undo puts the bytes back only while the file still holds
// exactly what the change left, so a hand edit in between is never lost.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "settings/SettingsEdit.h"

// What the menu calls each kind of change ("Undo Delete Icon"). Every
// change made from the shelves is recorded under one of these; an undo takes
// back any of them the same way.
namespace change_label {
constexpr char kDeleteIcon[] = "Delete Icon";
constexpr char kMoveIcon[] = "Move Icon";
constexpr char kEditIcon[] = "Edit Icon";
constexpr char kDrop[] = "Drop";
constexpr char kNewShelf[] = "New Shelf";
constexpr char kRemoveShelf[] = "Remove Shelf";
}  // namespace change_label

enum class UndoResult {
    Nothing,  // no change to take back
    Undone,   // the file holds the bytes from before the last change again
    Refused,  // the file changed since that change: nothing was written, and
              // the journal is emptied, as no change in it can be taken back now
    Failed,   // the file could not be read or replaced; it is as it was
};

class ChangeJournal {
public:
    static constexpr size_t kDepth = 20;

    // The file before a change that is more than one EditSettingsFile call
    // (a drop writes through the host): take it first, record it after.
    struct Before {
        bool usable = false;  // false when the file could not be read
        std::string bytes;    // empty for a missing file
    };
    Before Snapshot(const char* path) const;
    // After such a change: remembers it under label when the file now holds
    // something else than before.
    void Record(const char* path, const char* label, const Before& before);

    // EditSettingsFile, remembered under label when it wrote.
    EditResult Edit(const char* path, const char* label, const std::function<bool(SettingsLines& lines)>& edit,
                    unsigned long* error = nullptr);

    bool CanUndo() const { return !entries_.empty(); }
    // What the last change was, as the menu names it ("Delete Icon"); empty
    // when there is none.
    const std::string& LastLabel() const;
    // Takes the last change back, when the file at path still holds exactly
    // the bytes it left; when it was saved since, its time does not matter.
    // Each earlier change left the bytes the next one started from, so once
    // the file holds something else none of them can come back: a refusal
    // forgets them all.
    UndoResult Undo(const char* path, unsigned long* error = nullptr);
    void Clear() { entries_.clear(); }

private:
    UndoResult Refuse();

    struct Entry {
        std::string label;
        std::string path;
        std::string before;
        std::string after;
    };
    std::deque<Entry> entries_;
};
