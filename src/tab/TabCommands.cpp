#include "tab/TabCommands.h"

#include "core/PluginState.h"
#include "panel/ShelfPanel.h"
#include "settings/ChangeJournal.h"
#include "settings/IconEntries.h"
#include "settings/SettingsDocument.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsWatch.h"
#include "tab/ShelfOwner.h"
#include "tab/ShelfTab.h"

namespace {

constexpr char kEditorKey[] = "blackbox.editor:";
constexpr char kDefaultEditor[] = "notepad.exe";
constexpr const char* kMoveLabel = change_label::kMoveIcon;
constexpr const char* kNewShelfLabel = change_label::kNewShelf;
constexpr const char* kRemoveShelfLabel = change_label::kRemoveShelf;
constexpr char kNoRoom[] = "There is no room for a new shelf beside shelf %d on its edge.";
constexpr char kRemoveQuestion[] = "Remove shelf %d? It holds %d icons.";
constexpr char kRemoveQuestionOne[] = "Remove shelf %d? It holds 1 icon.";
constexpr char kShelfGone[] =
    "Shelf %d is no longer where the shelves showed it: the settings file has changed. Nothing was written.";

// A new shelf or a removed one is under way: its question box runs messages,
// and another such change from there would work on numbers about to change.
bool arrangingShelves = false;

class ArrangingScope {
public:
    ArrangingScope() { arrangingShelves = true; }
    ~ArrangingScope() { arrangingShelves = false; }
    ArrangingScope(const ArrangingScope&) = delete;
    ArrangingScope& operator=(const ArrangingScope&) = delete;
};

std::string ShelfXKeyOf(int n) { return std::string(KeyText(kShelfXKey, n)); }

// Every tab window of the plugin, on the host's thread, where all of them live.
struct TabWindowSearch {
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTabWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<TabWindowSearch*>(data);
    char name[64] = {};
    if (GetClassNameA(window, name, sizeof(name)) && strcmp(name, search->className) == 0)
        search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> TabWindows(const PluginState& plugin) {
    TabWindowSearch search = {plugin.name, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectTabWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void ShowMessage(const PluginState& plugin, const char* format, int shelf) {
    char text[kLineSize];
    FormatText(text, format, shelf);
    ShowWarningBox(plugin, text);
}

// The lines of the shelf as the shelves show it: the file as the plugin last
// wrote or applied it. Empty when it knows no such file.
SettingsLines SeenShelfLines(const PluginState& plugin, int shelf) {
    const std::string* known = plugin.settingsWatch ? plugin.settingsWatch->KnownContent() : nullptr;
    return known ? UnnumberedShelfLines(SplitLines(*known), shelf) : SettingsLines();
}

// The number that the shelf shown as `shown` has in these lines of shelves 1
// to last, 0 when they no longer hold it alone. With nothing known of what
// the shelves show, the number shown.
int ShelfNow(const SettingsLines& lines, int last, int shown, const SettingsLines& seen) {
    return seen.empty() ? shown : FindShelfAgain(lines, shown, last, seen);
}

TabPosition PositionOf(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}
constexpr char kUndoRefused[] =
    "\"%s\" cannot be undone: the settings file has changed since. Nothing was written.";

void ShowUndoRefused(const PluginState& plugin, const std::string& label) {
    char text[kLineSize];
    FormatText(text, kUndoRefused, label.c_str());
    MessageBoxA(plugin.hostWindow, text, plugin.name ? plugin.name : info::kName, MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace

// The editor gets the settings file as one argument, quoted when its path
// holds blanks, so that it opens the file and not a piece of its path.
void TabCommands::EditSettings(ShelfTab& tab, int) {
    char editor[kLineSize];
    CopyText(editor, ReadString(extensionsrcPath(nullptr), kEditorKey, kDefaultEditor));
    char argument[kLineSize];
    const char* path = tab.Plugin().settingsPath;
    if (strpbrk(path, " \t"))
        FormatText(argument, "\"%s\"", path);
    else
        CopyText(argument, path);
    BBExecute(GetBBWnd(), "open", editor, argument, nullptr, SW_SHOWNORMAL, false);
}

void TabCommands::ShowAbout(ShelfTab& tab, int) { ShowAboutBox(tab.Plugin()); }

// The focus goes to one shelf: the command names it.
void TabCommands::Focus(ShelfTab& tab, int) { tab.FocusShelf(GetForegroundWindow()); }

void TabCommands::ExecuteIcon(ShelfTab& tab, int position) {
    if (tab.Panel()) tab.Panel()->LaunchIcon(position);
}

void TabCommands::DeleteIcon(ShelfTab& tab, int position) {
    if (tab.Panel()) tab.Panel()->DeleteIcon(position);
}

void TabCommands::EditIcon(ShelfTab& tab, int position) {
    if (tab.Panel()) tab.Panel()->EditIcon(position);
}

// A move is one rewrite of the file, remembered for Undo. A failure
// leaves the file as it was and says so.
EditResult TabCommands::EditIcons(ShelfTab& tab, const std::function<bool(SettingsLines& lines)>& edit) {
    PluginState& plugin = tab.Plugin();
    unsigned long error = 0;
    const EditResult result = tab.Document().Change(kMoveLabel, edit, &error);
    if (result == EditResult::Failed) ShowErrorBox(plugin, error);
    return result;
}

// The icons are counted in the file as it is now, open panel or not, so
// that a script can move them in a closed shelf too; the edit counts them
// in the lines it edits. A move out of range writes nothing, not even the
// shelf's position: where that would be written, the range is checked first.
bool TabCommands::InRange(const ShelfTab& tab, int shelf, int position, int extra) {
    if (!ShelfPositionMissing(tab.Plugin().settingsPath, tab.ShelfNumber())) return true;
    int count = 0;
    return CountIconsNow(tab.Plugin().settingsPath, shelf, count) && position < count + extra;
}

// @TuckrackIconMove <shelf> <from> <to>: the icon at from goes to to.
// The panel takes the list from the lines written, without reading them again.
void TabCommands::MoveIcon(ShelfTab& tab, const int* numbers) {
    const int from = numbers[0], to = numbers[1];
    const int shelf = tab.ShelfNumber();
    if (from < 0 || to < 0 || from == to || !InRange(tab, shelf, from > to ? from : to, 0)) return;
    if (!SettingsFileWritable(tab.Plugin().settingsPath)) return;
    SettingsLines written;
    bool moved = false;
    const auto move = MoveIconEdit(shelf, from, to);
    const auto keep = [&](SettingsLines& lines) {
        if (!move(lines)) return false;
        moved = true;
        written = lines;
        return true;
    };
    if (EditIcons(tab, keep) != EditResult::Written || !moved) return;
    if (tab.Panel()) tab.Panel()->IconMoved(from, to, &written);
}

// @TuckrackIconMoveToShelf <shelf> <from> <otherShelf> <to>: the icon at
// from goes to the other shelf at to, which may be its count (the end).
void TabCommands::MoveIconToShelf(ShelfTab& tab, const int* numbers) {
    const int from = numbers[0], other = numbers[1], to = numbers[2];
    if (from < 0 || to < 0 || other < 1 || other > tab.ShelfCount() || other == tab.ShelfNumber()) return;
    if (!InRange(tab, tab.ShelfNumber(), from, 0) || !InRange(tab, other, to, 1) ||
        !SettingsFileWritable(tab.Plugin().settingsPath))
        return;
    bool moved = false;
    const auto move = MoveIconToShelfEdit(tab.ShelfNumber(), from, other, to);
    const auto keep = [&](SettingsLines& lines) { return moved = move(lines); };
    if (EditIcons(tab, keep) != EditResult::Written || !moved) return;
    // Both shelves' panels show the file at once, as a reload would;
    // without the watch only this tab's own panel can.
    if (tab.Plugin().settingsWatch && tab.Plugin().settingsWatch->Running())
        tab.Plugin().settingsWatch->ReloadNow();
    else if (tab.Panel())
        tab.Panel()->Refresh(tab.IconSize(), tab.MaxWidth(), true);
}

// The next shelf number gets the place beside this tab; the reload that
// follows creates its tab as a start would.
void TabCommands::NewShelf(ShelfTab& tab, int) {
    PluginState& plugin = tab.Plugin();
    if (arrangingShelves || !plugin.journal || !tab.Window()) return;
    ArrangingScope arranging;
    RECT rect = {};
    GetWindowRect(tab.Window(), &rect);
    std::vector<TabPosition> others;
    for (HWND window : TabWindows(plugin)) others.push_back(PositionOf(window));
    const ShelfLengths lengths = ScaledLengths(kDefaultIconSize, tab.Dpi());
    TabPosition placed = {};
    if (!PlaceBeside(PositionOf(tab.Window()), WorkAreaOf(rect), others, lengths.Length(), lengths.thickness,
                     lengths.spacing, placed)) {
        ShowMessage(plugin, kNoRoom, tab.ShelfNumber());
        return;
    }
    unsigned long error = 0;
    const EditResult result = DocumentOf(plugin).Change(
        kNewShelfLabel,
        [&placed](SettingsLines& lines) {
            const int shelf = CountNumberedKeys(lines, ShelfXKeyOf) + 1;
            // A shelf removed by hand may have left keys under the new
            // number (its size, icons): the new shelf has none of them.
            // Removing "shelf n of n" renumbers nothing.
            RemoveShelfLines(lines, shelf, shelf);
            return SetShelfPosition(lines, shelf, placed.x, placed.y);
        },
        &error);
    if (result == EditResult::Failed) ShowErrorBox(plugin, error);
    if (result == EditResult::Written && plugin.settingsWatch) plugin.settingsWatch->ReloadNow();
}

// The shelves show the file as it is now, and then the user hears why
// nothing was removed. The reload may take this tab, so it is not
// touched after it.
void TabCommands::ShelfGone(PluginState& plugin, int shelf) {
    if (plugin.settingsWatch) plugin.settingsWatch->ReloadNow();
    ShowMessage(plugin, kShelfGone, shelf);
}

// Asks first, then removes the shelf's keys and renumbers the shelves
// behind it in one rewrite. The tab goes, the tabs behind it take their
// new numbers, and the reload that follows finds them matching the file.
// The shelf removed is the one the tab shows, wherever a hand edit not
// yet shown has put it in the file; the rewrite looks for it again.
void TabCommands::RemoveShelf(ShelfTab& tab, int) {
    PluginState& plugin = tab.Plugin();
    const int shelf = tab.ShelfNumber();
    if (arrangingShelves || !plugin.journal || !tab.Window() || tab.ShelfCount() < 2) return;
    ArrangingScope arranging;
    const SettingsLines seen = SeenShelfLines(plugin, shelf);
    std::string bytes;
    bool missing = false;
    if (!ReadSettingsBytes(plugin.settingsPath, bytes, missing)) {
        ShowErrorBox(plugin, ERROR_READ_FAULT);
        return;
    }
    const SettingsLines now = SplitLines(bytes);
    const int found = ShelfNow(now, CountNumberedKeys(now, ShelfXKeyOf), shelf, seen);
    if (!found) {
        ShelfGone(plugin, shelf);
        return;
    }
    const int icons = CountIconCommands(now, found);
    char question[kLineSize];
    FormatText(question, icons == 1 ? kRemoveQuestionOne : kRemoveQuestion, shelf, icons);
    if (MessageBoxA(plugin.hostWindow, question, plugin.name,
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND) != IDYES)
        return;
    unsigned long error = 0;
    bool gone = false;
    const EditResult result = DocumentOf(plugin).Change(
        kRemoveShelfLabel,
        [shelf, &seen, &gone](SettingsLines& lines) {
            const int last = CountNumberedKeys(lines, ShelfXKeyOf);
            const int removed = ShelfNow(lines, last, shelf, seen);
            gone = removed == 0;
            return last > 1 && RemoveShelfLines(lines, removed, last);
        },
        &error);
    if (result == EditResult::Failed) ShowErrorBox(plugin, error);
    if (gone) ShelfGone(plugin, shelf);
    if (result != EditResult::Written) return;
    // The owner renumbers the tabs behind it and keeps the record until the
    // reload, which runs once this tab's own work is done.
    if (ShelfOwner* owner = tab.Owner())
        owner->ShelfRemoved(shelf);
    else
        tab.Destroy();
    if (plugin.settingsWatch) plugin.settingsWatch->ReloadNow();
}

// Puts back the file from before the last change made from the shelves,
// and the shelves show it as a reload would: tabs may come and go, this
// one among them, so nothing here touches the tab after the reload.
void TabCommands::Undo(ShelfTab& tab, int) {
    PluginState& plugin = tab.Plugin();
    if (!plugin.journal) return;
    const std::string label = plugin.journal->LastLabel();
    unsigned long error = 0;
    switch (plugin.journal->Undo(plugin.settingsPath, &error)) {
        case UndoResult::Undone:
            if (plugin.settingsWatch) plugin.settingsWatch->ReloadNow();
            return;
        case UndoResult::Refused:
            ShowUndoRefused(plugin, label);
            return;
        case UndoResult::Failed:
            ShowErrorBox(plugin, error);
            return;
        case UndoResult::Nothing:
            return;
    }
}

