// The changes made from the shelves in this run (a delete, a move, an edit,
// a drop, a new or removed shelf, a toggle, a size, a moved tab), newest
// last, so that the last one can be taken back. Each keeps the exact bytes
// the file held before it and what it left there; an undo puts the bytes back
// only while the file still holds exactly what the change left, so a hand
// edit in between is never lost.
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
// The tab menu's toggles and its sizes, as the menu names them.
constexpr char kAlwaysOnTop[] = "Always On Top";
constexpr char kTogglePlugins[] = "Toggle With Plugins";
constexpr char kTransparency[] = "Transparency";
constexpr char kGlueToEdge[] = "Glue To Edge";
constexpr char kDrawBorders[] = "Draw Borders";
constexpr char kMaxWidth[] = "Max Width";
constexpr char kTooltips[] = "Allow Tooltip";
constexpr char kDoubleClick[] = "Double Click Mode";
constexpr char kIconSize[] = "Icon Size";
// A tab dragged to another place.
constexpr char kMoveShelf[] = "Move Shelf";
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

    // EditSettingsFile, remembered under label when it wrote. The plugin
    // changes its file through SettingsDocument::Change, which calls this
    // and Correct.
    EditResult Edit(const char* path, const char* label, const std::function<bool(SettingsLines& lines)>& edit,
                    unsigned long* error = nullptr);

    // A rewrite the plugin makes of its own accord to bring the file to what
    // the shelves show (a tab placed at a start, a reload or a display change,
    // and glued or clamped there): no change of the user's, so no entry of its
    // own. When the file held just what the last change left, the rewrite
    // becomes part of that change, which can still be taken back then. So an
    // undo whose reload corrects a place leaves no change behind that would
    // only come back at the next undo.
    EditResult Correct(const char* path, const std::function<bool(SettingsLines& lines)>& edit,
                       unsigned long* error = nullptr);

    // One choice of the user's that rewrites the file more than once (a
    // dragged tab saves its place at every step; a new icon size may move the
    // tab as well): every rewrite from BeginChange to the matching EndChange
    // is one change, under the label of the outermost BeginChange.
    void BeginChange(const char* label);
    void EndChange();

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
    void Clear();

private:
    UndoResult Refuse();
    // Reads the file, runs the edit and replaces the file with the result;
    // kept tells that before and after hold the bytes it replaced and wrote.
    EditResult Rewrite(const char* path, const std::function<bool(SettingsLines& lines)>& edit, std::string& before,
                       std::string& after, bool& kept, unsigned long* error);
    void Remember(const char* path, const char* label, std::string before, std::string after);
    // Makes the last change end with after, when it left before there.
    bool Extend(const char* path, const std::string& before, std::string after);

    struct Entry {
        std::string label;
        std::string path;
        std::string before;
        std::string after;
    };
    std::deque<Entry> entries_;
    int changeDepth_ = 0;
    std::string changeLabel_;
    // The last entry is the open change's own: its next rewrite extends it.
    bool changeOpen_ = false;
};

// A BeginChange and its EndChange, for a scope; a null journal does nothing.
class ChangeScope {
public:
    ChangeScope(ChangeJournal* journal, const char* label) : journal_(journal) {
        if (journal_) journal_->BeginChange(label);
    }
    ~ChangeScope() {
        if (journal_) journal_->EndChange();
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

private:
    ChangeJournal* journal_;
};
