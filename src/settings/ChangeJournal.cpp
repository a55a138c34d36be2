#include "settings/ChangeJournal.h"

#include <cstring>

namespace {

// LastLabel returns a reference, so its empty answer needs a string that outlives the call.
const std::string kNoLabel;

bool SamePath(const std::string& kept, const char* path) { return path && _stricmp(kept.c_str(), path) == 0; }

}  // namespace

EditResult ChangeJournal::Rewrite(const char* path, const std::function<bool(SettingsLines& lines)>& edit,
                                  std::string& before, std::string& after, bool& kept, unsigned long* error) {
    kept = false;
    bool missing = false;
    if (!ReadSettingsBytes(path, before, missing)) {
        // Let the edit report the failure as it reads the file itself.
        return EditSettingsFile(path, edit, error);
    }
    SettingsLines lines = SplitLines(before);
    if (!edit(lines)) return EditResult::Unchanged;
    after = JoinLines(lines);
    if (after == before) return EditResult::Unchanged;
    if (!ReplaceSettingsFile(path, after, error)) return EditResult::Failed;
    kept = true;
    return EditResult::Written;
}

EditResult ChangeJournal::Edit(const char* path, const char* label,
                               const std::function<bool(SettingsLines& lines)>& edit, unsigned long* error) {
    std::string before, after;
    bool kept = false;
    const EditResult result = Rewrite(path, edit, before, after, kept, error);
    if (kept) Remember(path, label ? label : "", std::move(before), std::move(after));
    return result;
}

EditResult ChangeJournal::Correct(const char* path, const std::function<bool(SettingsLines& lines)>& edit,
                                  unsigned long* error) {
    std::string before, after;
    bool kept = false;
    const EditResult result = Rewrite(path, edit, before, after, kept, error);
    if (kept) Extend(path, before, std::move(after));
    return result;
}

void ChangeJournal::BeginChange(const char* label) {
    if (changeDepth_++ > 0) return;
    changeLabel_ = label ? label : "";
    changeOpen_ = false;
}

void ChangeJournal::EndChange() {
    if (changeDepth_ > 0 && --changeDepth_ == 0) changeOpen_ = false;
}

bool ChangeJournal::Extend(const char* path, const std::string& before, std::string after) {
    if (entries_.empty()) return false;
    Entry& last = entries_.back();
    if (!SamePath(last.path, path) || last.after != before) return false;
    last.after = std::move(after);
    // A change that came back to where it began is no change.
    if (last.after == last.before) {
        entries_.pop_back();
        changeOpen_ = false;
    }
    return true;
}

void ChangeJournal::Remember(const char* path, const char* label, std::string before, std::string after) {
    if (changeDepth_ > 0 && changeOpen_ && Extend(path, before, after)) return;
    Entry entry;
    entry.label = changeDepth_ > 0 ? changeLabel_ : label;
    entry.path = path;
    entry.before = std::move(before);
    entry.after = std::move(after);
    entries_.push_back(std::move(entry));
    while (entries_.size() > kDepth) entries_.pop_front();
    changeOpen_ = changeDepth_ > 0;
}

const std::string& ChangeJournal::LastLabel() const { return entries_.empty() ? kNoLabel : entries_.back().label; }

void ChangeJournal::Clear() {
    entries_.clear();
    changeOpen_ = false;
}

UndoResult ChangeJournal::Refuse() {
    Clear();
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
    changeOpen_ = false;
    return UndoResult::Undone;
}
