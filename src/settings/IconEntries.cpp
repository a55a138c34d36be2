#include "settings/IconEntries.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <new>
#include <string>

#include "core/FileStamp.h"
#include "core/Handles.h"
#include "core/PluginState.h"
#include "panel/ShelfPanel.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsScan.h"

namespace {

// The five keys of an icon, in the order they are read, moved and removed.
const char* const kIconKeys[] = {kIconCommandKey, kIconParamsKey, kIconImageKey, kIconRolloverKey, kIconTooltipKey};
constexpr int kCommand = 0;
constexpr int kParams = 1;
constexpr int kTooltip = 4;

struct IconKey {
    char text[kLineSize];
    IconKey(int key, int shelf, int icon) { FormatText(text, kIconKeys[key], shelf, icon); }
};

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

}  // namespace

IconEntry::IconEntry(const char* commandText, const char* paramsText, const char* imageText,
                     const char* rolloverText, const char* tooltipText) {
    CopyText(command, commandText);
    CopyText(params, paramsText);
    CopyText(rollover, rolloverText);
    CopyText(image, imageText && *imageText ? imageText : command);
    if (tooltipText && *tooltipText) {
        CopyText(tooltip, tooltipText);
    } else {
        const char* slash = strrchr(command, '\\');
        CopyText(tooltip, slash ? slash + 1 : command);
    }
}

bool IconList::Append(const char* command, const char* params, const char* image, const char* rollover,
                      const char* tooltip) {
    auto* entry = new (std::nothrow) IconEntry(command, params, image, rollover, tooltip);
    if (!entry) return false;
    IconEntry** link = &head;
    while (*link) link = &(*link)->next;
    *link = entry;
    return true;
}

void IconList::Clear() {
    while (head) {
        IconEntry* next = head->next;
        delete head;
        head = next;
    }
}

const IconEntry* IconList::At(int position) const {
    if (position < 0) return nullptr;
    const IconEntry* entry = head;
    for (; entry && position > 0; --position) entry = entry->next;
    return entry;
}

int CountIcons(const ShelfPanel& panel) {
    int shelf = panel.shelfNumber;
    return CountNumberedKeys(panel.plugin->settingsPath,
                             [shelf](int n) { return std::string(IconKey(kCommand, shelf, n).text); });
}

void LoadIconList(ShelfPanel& panel) {
    const char* path = panel.plugin->settingsPath;
    KeptIconList* kept = panel.keptList;
    const FileStamp stamp = kept ? StampOfPath(path) : FileStamp();
    if (kept) {
        kept->usable = false;
        kept->entries.clear();
    }
    int count = CountIcons(panel);
    panel.icons.Clear();
    panel.iconCount = 0;
    bool whole = true;
    for (int n = 1; n <= count; ++n) {
        // The host's text lives only until its next read: each is copied first.
        KeptIconList::Texts texts;
        for (int key = 0; key < 5; ++key)
            CopyText(texts.text[key], ReadString(path, IconKey(key, panel.shelfNumber, n).text, ""));
        // An entry that cannot be had is left out; the count follows the list.
        if (panel.icons.Append(texts.text[0], texts.text[1], texts.text[2], texts.text[3], texts.text[4]))
            ++panel.iconCount;
        else
            whole = false;
        if (kept) kept->entries.push_back(texts);
    }
    if (kept && whole && stamp.found && Settled(stamp)) {
        kept->usable = true;
        kept->stamp = stamp;
    }
}

void OpenIconList(ShelfPanel& panel) {
    const KeptIconList* kept = panel.keptList;
    if (!kept || !kept->usable) return LoadIconList(panel);
    if (StampOfPath(panel.plugin->settingsPath) != kept->stamp) return LoadIconList(panel);
    panel.icons.Clear();
    panel.iconCount = 0;
    for (const KeptIconList::Texts& texts : kept->entries)
        if (panel.icons.Append(texts.text[0], texts.text[1], texts.text[2], texts.text[3], texts.text[4]))
            ++panel.iconCount;
}

void DeleteIconKeys(ShelfPanel& panel, int position) {
    const int last = panel.iconCount;
    if (position < 0 || position >= last) return;
    const char* path = panel.plugin->settingsPath;
    const int shelf = panel.shelfNumber;
    const int deleted = position + 1;

    for (int key = 0; key < 5; ++key) RemoveSettingsLines(path, IconKey(key, shelf, deleted).text);
    for (int source = deleted + 1; source <= last; ++source) {
        const int target = source - 1;
        for (int key = 0; key < 5; ++key) {
            char value[kLineSize];
            CopyText(value, ReadString(path, IconKey(key, shelf, source).text, ""));
            // The command moves even when empty: it is what makes the icon exist.
            // An empty optional key is removed, so that the icon does not keep
            // the value of the icon that stood at its number before.
            if (key == kCommand || value[0])
                WriteString(path, IconKey(key, shelf, target).text, value);
            else
                RemoveSettingsLines(path, IconKey(key, shelf, target).text);
        }
    }
    if (deleted < last)
        for (int key = 0; key < 5; ++key) RemoveSettingsLines(path, IconKey(key, shelf, last).text);
}

void WriteDroppedFile(ShelfPanel& panel, const char* path, int iconNumber) {
    if (!path) return;
    const char* dot = strrchr(path, '.');
    if (dot && _stricmp(dot, ".lnk") == 0) {
        AddShortcutKeys(panel, path, iconNumber);
        return;
    }
    char command[kPathSize];
    CopyText(command, path);
    WriteString(panel.plugin->settingsPath, IconKey(kCommand, panel.shelfNumber, iconNumber).text, command);
}

void AddShortcutKeys(ShelfPanel& panel, const char* path, int iconNumber) {
    ComPtr<IShellLinkA> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())))
        return;
    if (!link.QueryInterface(IID_IPersistFile, file)) return;
    wchar_t widePath[kPathSize];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kPathSize)) return;
    if (file->Load(widePath, STGM_READ) != S_OK) return;

    const char* settings = panel.plugin->settingsPath;
    const int shelf = panel.shelfNumber;
    // Each text starts empty, so a call that fails writes nothing of another key's.
    char text[kPathSize] = {};
    WIN32_FIND_DATAA found;
    link->GetPath(text, kPathSize, &found, 0);
    text[kPathSize - 1] = '\0';
    KeepOnOneLine(text);
    WriteString(settings, IconKey(kCommand, shelf, iconNumber).text, text);

    text[0] = '\0';
    link->GetArguments(text, kPathSize);
    text[kPathSize - 1] = '\0';
    KeepOnOneLine(text);
    WriteString(settings, IconKey(kParams, shelf, iconNumber).text, text);

    text[0] = '\0';
    link->GetDescription(text, kPathSize);
    text[kPathSize - 1] = '\0';
    KeepOnOneLine(text);
    WriteString(settings, IconKey(kTooltip, shelf, iconNumber).text, text);
}
