#include "settings/ChangeJournal.h"

#include <cstring>

namespace {

const std::string kNoLabel;

bool SamePath(const std::string& kept, const char* path) { return path && _stricmp(kept.c_str(), path) == 0; }

}  // namespace

ChangeJournal::Before ChangeJournal::Snapshot(const char* path) const {
    Before before;
    bool missing = false;
    before.usable = ReadSettingsBytes(path, before.bytes, missing);
    return before;
}

void ChangeJournal::Record(const char* path, const char* label, const Before& before) {
    if (!before.usable || !path || !label) return;
    Entry entry;
    bool missing = false;
    if (!ReadSettingsBytes(path, entry.after, missing)) return;
    if (entry.after == before.bytes) return;
    entry.label = label;
    entry.path = path;
    entry.before = before.bytes;
    entries_.push_back(std::move(entry));
    while (entries_.size() > kDepth) entries_.pop_front();
}

EditResult ChangeJournal::Edit(const char* path, const char* label,
                               const std::function<bool(SettingsLines& lines)>& edit, unsigned long* error) {
    Before before = Snapshot(path);
    if (!before.usable) {
        // Let the edit report the failure as it reads the file itself.
        return EditSettingsFile(path, edit, error);
    }
    SettingsLines lines = SplitLines(before.bytes);
    if (!edit(lines)) return EditResult::Unchanged;
    std::string after = JoinLines(lines);
    if (after == before.bytes) return EditResult::Unchanged;
    if (!ReplaceSettingsFile(path, after, error)) return EditResult::Failed;
    Entry entry;
    entry.label = label ? label : "";
    entry.path = path;
    entry.before = std::move(before.bytes);
    entry.after = std::move(after);
    entries_.push_back(std::move(entry));
    while (entries_.size() > kDepth) entries_.pop_front();
    return EditResult::Written;
}

const std::string& ChangeJournal::LastLabel() const { return entries_.empty() ? kNoLabel : entries_.back().label; }

UndoResult ChangeJournal::Refuse() {
    entries_.clear();
    return UndoResult::Refused;
}

UndoResult ChangeJournal::Undo(const char* path, unsigned long* error) {
    if (entries_.empty()) return UndoResult::Nothing;
    Entry& last = entries_.back();
    if (!SamePath(last.path, path)) return Refuse();
    std::string now;
    bool missing = false;
    if (!ReadSettingsBytes(path, now, missing, error)) return UndoResult::Failed;
    if (missing || now != last.after) return Refuse();
    if (!ReplaceSettingsFile(path, last.before, error)) return UndoResult::Failed;
    entries_.pop_back();
    return UndoResult::Undone;
}
