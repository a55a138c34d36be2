#include "settings/IconEntries.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "core/FileStamp.h"
#include "core/Handles.h"
#include "core/PluginState.h"
#include "settings/ChangeJournal.h"
#include "settings/SettingsDocument.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsLines.h"

namespace {

// Where each key's text stands in an icon's texts.
constexpr int kCommand = static_cast<int>(IconKeyName::Command);
constexpr int kParams = static_cast<int>(IconKeyName::Params);
constexpr int kImage = static_cast<int>(IconKeyName::Image);
constexpr int kRollover = static_cast<int>(IconKeyName::Rollover);
constexpr int kTooltip = static_cast<int>(IconKeyName::Tooltip);

// A settings file this much older than the moment it is read cannot change
// again within the same tick of its write time (100 ns units).
constexpr unsigned long long kSettledAge = 2ULL * 10000000ULL;

// Whether a file written at this time was written well before now.
bool Settled(const FileStamp& stamp) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return stamp.written + kSettledAge < (static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime);
}

// A shortcut's texts are the outside world's: a line break in one would
// start a settings line of its own.
void KeepOnOneLine(char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < ' ') *text = ' ';
}

// Whether a panel would show an icon of these texts as the entry: an entry
// holds what the panel makes of the texts (an image or a tooltip filled in).
bool ShowsAs(const IconTexts& texts, const IconEntry& entry) {
    const IconEntry shown(texts[kCommand].c_str(), texts[kParams].c_str(), texts[kImage].c_str(),
                          texts[kRollover].c_str(), texts[kTooltip].c_str());
    return shown.SameTexts(entry);
}

// The command key of each icon number, for a count.
std::function<std::string(int)> CommandKeys(int shelf) {
    return [shelf](int n) { return IconKeyText(shelf, n, IconKeyName::Command); };
}

}  // namespace

int CountIcons(const char* settingsPath, int shelf) {
    return CountNumberedKeys(settingsPath, CommandKeys(shelf));
}

// One read of the file gives both the texts and, for a file that has not
// settled yet, the bytes they belong to.
int LoadIconList(const char* path, int shelf, IconList& list, KeptIconList* kept) {
    const FileStamp stamp = kept ? StampOfPath(path) : FileStamp();
    std::string bytes;
    bool missing = false;
    const bool read = ReadSettingsBytes(path, bytes, missing) && !missing;
    const std::vector<IconTexts> icons = ShelfIconTexts(SplitLines(bytes), shelf);
    if (kept) {
        kept->usable = false;
        kept->entries.clear();
        kept->bytes.clear();
    }
    list.Clear();
    int loaded = 0;
    bool whole = true;
    for (const IconTexts& icon : icons) {
        KeptIconList::Texts texts;
        for (int key = 0; key < kIconKeyCount; ++key) CopyText(texts.text[key], icon[key].c_str());
        // An entry that cannot be had is left out; the count follows the list.
        if (list.Append(texts.text[0], texts.text[1], texts.text[2], texts.text[3], texts.text[4]))
            ++loaded;
        else
            whole = false;
        if (kept) kept->entries.push_back(texts);
    }
    if (kept && whole && stamp.found && read) {
        kept->settled = Settled(stamp);
        kept->usable = true;
        if (!kept->settled) kept->bytes = std::move(bytes);
        kept->stamp = stamp;
    }
    return loaded;
}

int OpenIconList(const char* path, int shelf, IconList& list, KeptIconList* kept) {
    if (!kept || !kept->usable) return LoadIconList(path, shelf, list, kept);
    if (StampOfPath(path) != kept->stamp) return LoadIconList(path, shelf, list, kept);
    if (!kept->settled) {
        std::string bytes;
        bool missing = false;
        if (!ReadSettingsBytes(path, bytes, missing) || missing || bytes != kept->bytes)
            return LoadIconList(path, shelf, list, kept);
        if (Settled(kept->stamp)) {
            kept->settled = true;
            kept->bytes.clear();
        }
    }
    list.Clear();
    int loaded = 0;
    for (const KeptIconList::Texts& texts : kept->entries)
        if (list.Append(texts.text[0], texts.text[1], texts.text[2], texts.text[3], texts.text[4])) ++loaded;
    return loaded;
}

bool CountIconsNow(const char* path, int shelf, int& count) {
    count = 0;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    SettingsLines lines;
    if (!ReadSettingsLines(path, lines)) return false;
    count = CountIconCommands(lines, shelf);
    return true;
}

std::vector<IconTexts> ShelfIconTexts(const SettingsLines& lines, int shelf) {
    const int count = CountIconCommands(lines, shelf);
    return ReadIconTexts(lines, shelf, count);
}

int LoadIconListFromFile(const char* path, int shelf, IconList& list) {
    SettingsLines lines;
    if (!ReadSettingsLines(path, lines)) return LoadIconList(path, shelf, list);
    return LoadIconListFromLines(lines, shelf, list);
}

int LoadIconListFromLines(const SettingsLines& lines, int shelf, IconList& list) {
    list.Clear();
    int loaded = 0;
    for (const IconTexts& icon : ShelfIconTexts(lines, shelf)) {
        char copies[kIconKeyCount][kPathSize];
        for (int key = 0; key < kIconKeyCount; ++key) CopyText(copies[key], icon[key].c_str());
        if (list.Append(copies[0], copies[1], copies[2], copies[3], copies[4])) ++loaded;
    }
    return loaded;
}

// One rewrite of the file: the deleted icon's lines go and the icons
// behind it are renumbered in place. The icons are counted in the same lines
// that are edited, so the renumbering follows the file as it is now.
EditResult DeleteIconKeys(const SettingsDocument& document, int shelf, int position, int iconCount,
                          unsigned long* error, std::vector<IconTexts>* shown, const IconEntry* seen) {
    if (position < 0 || position >= iconCount) return EditResult::Unchanged;
    bool deletedOne = false;
    auto edit = [shelf, position, shown, seen, &deletedOne](SettingsLines& lines) {
        int last = CountIconCommands(lines, shelf);
        const int deleted = seen ? FindIconAgain(lines, shelf, last, position + 1,
                                                 [seen](const IconTexts& texts) { return ShowsAs(texts, *seen); })
                                 : position + 1;
        if (!DeleteIconLines(lines, shelf, deleted, last)) return false;
        if (shown) *shown = ShelfIconTexts(lines, shelf);
        deletedOne = true;
        return true;
    };
    const EditResult result = document.Change(change_label::kDeleteIcon, edit, error);
    return result == EditResult::Written && !deletedOne ? EditResult::Unchanged : result;
}

std::function<bool(SettingsLines& lines)> MoveIconEdit(int shelf, int from, int to) {
    return [shelf, from, to](SettingsLines& lines) {
        return MoveIconLines(lines, shelf, from + 1, to + 1, CountIconCommands(lines, shelf));
    };
}

std::function<bool(SettingsLines& lines)> MoveIconToShelfEdit(int shelf, int from, int otherShelf, int to) {
    return [shelf, from, otherShelf, to](SettingsLines& lines) {
        return MoveIconLinesToShelf(lines, shelf, from + 1, CountIconCommands(lines, shelf), otherShelf, to + 1,
                                    CountIconCommands(lines, otherShelf));
    };
}

bool ReadIconKeys(const char* path, int shelf, int position, IconTexts& texts) {
    SettingsLines lines;
    if (position < 0 || !ReadSettingsLines(path, lines)) return false;
    const int count = CountIconCommands(lines, shelf);
    if (position >= count) return false;
    texts = ReadIconTexts(lines, shelf, position + 1)[position];
    return true;
}

// The icon is looked for in the lines being edited, so an edit never lands
// on a number the file no longer counts as an icon.
EditResult EditIconKeys(const SettingsDocument& document, int shelf, int position,
                        const std::vector<IconValue>& values, unsigned long* error, const IconTexts* expected) {
    if (position < 0) return EditResult::Unchanged;
    bool edited = false;
    auto edit = [shelf, position, &values, expected, &edited](SettingsLines& lines) {
        int count = CountIconCommands(lines, shelf);
        if (position >= count) return false;
        if (expected && ReadIconTexts(lines, shelf, position + 1)[position] != *expected) return false;
        return edited = SetIconValues(lines, shelf, position + 1, values);
    };
    const EditResult result = document.Change(change_label::kEditIcon, edit, error);
    return result == EditResult::Written && !edited ? EditResult::Unchanged : result;
}

bool DroppedIcon(const char* path, NewIcon& icon) {
    icon.clear();
    if (!path) return false;
    const char* dot = strrchr(path, '.');
    if (dot && _stricmp(dot, ".lnk") == 0) {
        ShortcutTexts texts;
        if (!ResolveShortcut(path, texts)) return false;
        icon = {{IconKeyName::Command, texts.target},
                {IconKeyName::Params, texts.arguments},
                {IconKeyName::Tooltip, texts.description}};
        return true;
    }
    // A path that does not fit, or that would break its line, is no command.
    char command[kPathSize];
    if (!CopyText(command, path)) return false;
    for (const char* c = command; *c; ++c)
        if (static_cast<unsigned char>(*c) < ' ') return false;
    icon = {{IconKeyName::Command, command}};
    return true;
}

bool ResolveShortcut(const char* path, ShortcutTexts& texts) {
    ComPtr<IShellLinkA> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())))
        return false;
    if (!link.QueryInterface(IID_IPersistFile, file)) return false;
    wchar_t widePath[kPathSize];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kPathSize)) return false;
    if (file->Load(widePath, STGM_READ) != S_OK) return false;

    // Each text starts empty, so a call that fails leaves nothing of another's.
    WIN32_FIND_DATAA found;
    texts = ShortcutTexts();
    link->GetPath(texts.target, kPathSize, &found, 0);
    link->GetArguments(texts.arguments, kPathSize);
    link->GetDescription(texts.description, kPathSize);
    for (char* text : {texts.target, texts.arguments, texts.description}) {
        text[kPathSize - 1] = '\0';
        KeepOnOneLine(text);
    }
    return true;
}
