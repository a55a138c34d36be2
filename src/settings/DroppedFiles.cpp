#include "settings/DroppedFiles.h"

#include <utility>
#include <vector>

#include "core/PluginState.h"
#include "settings/ChangeJournal.h"
#include "settings/IconEntries.h"
#include "settings/SettingsDocument.h"

namespace {

// DragQueryFile's index that asks for the number of files.
constexpr UINT kFileCount = 0xFFFFFFFF;

// The wide name converted exactly to the ANSI code page, or false.
bool ExactAnsi(const wchar_t* wide, char (&path)[kPathSize]) {
    BOOL defaulted = FALSE;
    int written = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, path, kPathSize, nullptr, &defaulted);
    if (written <= 0 || defaulted) return false;
    wchar_t back[kPathSize];
    int read = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, path, -1, back, kPathSize);
    return read > 0 && wcscmp(back, wide) == 0;
}

// A dropped file's path as a settings line can hold it, or false: a path
// with a control character would write lines of its own, and one that does
// not fit would name another file once cut. A name the ANSI code page cannot
// hold exactly is taken by its short name, when the file system has one.
bool DroppedPath(HDROP drop, UINT index, char (&path)[kPathSize]) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0 || length >= static_cast<UINT>(kPathSize)) return false;
    wchar_t wide[kPathSize] = {};
    if (DragQueryFileW(drop, index, wide, kPathSize) != length) return false;
    for (UINT n = 0; n < length; ++n)
        if (wide[n] < L' ') return false;
    if (ExactAnsi(wide, path)) return true;
    wchar_t shortName[kPathSize] = {};
    DWORD shortLength = GetShortPathNameW(wide, shortName, kPathSize);
    return shortLength > 0 && shortLength < static_cast<DWORD>(kPathSize) && ExactAnsi(shortName, path);
}

// Finishes the drop however the adding ends.
class DropScope {
public:
    explicit DropScope(HDROP drop) : drop_(drop) {}
    ~DropScope() { DragFinish(drop_); }
    DropScope(const DropScope&) = delete;
    DropScope& operator=(const DropScope&) = delete;

private:
    HDROP drop_;
};

}  // namespace

// The icons are taken first (a shortcut is resolved, a refused name
// dropped), then added in one rewrite: one change for Undo. They are
// numbered in the lines of that rewrite, so they follow the file as it is
// now, and a file that adds nothing leaves no hole.
bool AddDroppedFiles(PluginState& plugin, int shelf, int tabX, int tabY, HDROP drop) {
    DropScope finish(drop);
    const UINT count = DragQueryFileW(drop, kFileCount, nullptr, 0);
    if (count == 0) return false;
    std::vector<NewIcon> icons;
    for (UINT file = 0; file < count; ++file) {
        char path[kPathSize];
        NewIcon icon;
        if (DroppedPath(drop, file, path) && DroppedIcon(path, icon)) icons.push_back(std::move(icon));
    }
    const LinesEdit add = [shelf, &icons](SettingsLines& lines) { return AddIconLines(lines, shelf, icons); };
    // A file that cannot be read now, or a folder in its place, takes no drop.
    return DocumentOf(plugin, shelf, tabX, tabY).Change(change_label::kDrop, add) != EditResult::Failed;
}
