#include "settings/DroppedFiles.h"

#include "core/PluginState.h"
#include "settings/ChangeJournal.h"
#include "settings/IconEntries.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsWatch.h"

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

// The files are numbered from the file as it is now, in drop order, one
// past the last icon; between files the count is carried on rather than read
// again, unless a file did not become the icon it was meant to be (refused,
// a shortcut that does not resolve, a write that did not land) or icons
// above a gap joined the run: then it is counted afresh. So no icon ever
// lands above a hole.
bool AddDroppedFiles(PluginState& plugin, int shelf, int tabX, int tabY, HDROP drop) {
    DropScope finish(drop);
    OwnSettingsWrites own(plugin.settingsWatch);
    const UINT count = DragQueryFileW(drop, kFileCount, nullptr, 0);
    const char* settings = plugin.settingsPath;
    // The host writes key by key, so the change is taken as a whole from
    // the bytes before and after it.
    ChangeJournal::Before before;
    if (plugin.journal) before = plugin.journal->Snapshot(settings);
    int icons = 0;
    // A file that cannot be read now, or a folder in its place, takes no drop.
    if (count == 0 || !PrepareShelfChange(settings, shelf, tabX, tabY) || !CountIconsNow(settings, shelf, icons))
        return false;
    for (UINT file = 0; file < count; ++file) {
        char path[kPathSize];
        if (!DroppedPath(drop, file, path)) continue;
        const int number = icons + 1;
        if (WriteDroppedFile(settings, shelf, path, number) && HasIconKey(settings, shelf, number) &&
            !HasIconKey(settings, shelf, number + 1))
            icons = number;
        else if (!CountIconsNow(settings, shelf, icons))
            break;
    }
    if (plugin.journal) plugin.journal->Record(settings, change_label::kDrop, before);
    return true;
}
