#include "settings/IconEntries.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

#include "core/FileStamp.h"
#include "core/Handles.h"
#include "core/PluginState.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsScan.h"

namespace {

// The five keys of an icon, in the order they are read, moved and removed.
const char* const kIconKeys[] = {kIconCommandKey, kIconParamsKey, kIconImageKey, kIconRolloverKey, kIconTooltipKey};
constexpr int kCommand = 0;
constexpr int kParams = 1;
constexpr int kTooltip = 4;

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

int CountIcons(const char* settingsPath, int shelf) {
    return CountNumberedKeys(settingsPath,
                             [shelf](int n) { return std::string(KeyText(kIconKeys[kCommand], shelf, n)); });
}

int LoadIconList(const char* path, int shelf, IconList& list, KeptIconList* kept) {
    const FileStamp stamp = kept ? StampOfPath(path) : FileStamp();
    if (kept) {
        kept->usable = false;
        kept->entries.clear();
    }
    int count = CountIcons(path, shelf);
    list.Clear();
    int loaded = 0;
    bool whole = true;
    for (int n = 1; n <= count; ++n) {
        // The host's text lives only until its next read: each is copied first.
        KeptIconList::Texts texts;
        for (int key = 0; key < 5; ++key)
            CopyText(texts.text[key], ReadString(path, KeyText(kIconKeys[key], shelf, n), ""));
        // An entry that cannot be had is left out; the count follows the list.
        if (list.Append(texts.text[0], texts.text[1], texts.text[2], texts.text[3], texts.text[4]))
            ++loaded;
        else
            whole = false;
        if (kept) kept->entries.push_back(texts);
    }
    if (kept && whole && stamp.found && Settled(stamp)) {
        kept->usable = true;
        kept->stamp = stamp;
    }
    return loaded;
}

int OpenIconList(const char* path, int shelf, IconList& list, KeptIconList* kept) {
    if (!kept || !kept->usable) return LoadIconList(path, shelf, list, kept);
    if (StampOfPath(path) != kept->stamp) return LoadIconList(path, shelf, list, kept);
    list.Clear();
    int loaded = 0;
    for (const KeptIconList::Texts& texts : kept->entries)
        if (list.Append(texts.text[0], texts.text[1], texts.text[2], texts.text[3], texts.text[4])) ++loaded;
    return loaded;
}

void DeleteIconKeys(const char* path, int shelf, int position, int iconCount) {
    const int last = iconCount;
    if (position < 0 || position >= last) return;
    const int deleted = position + 1;

    for (int key = 0; key < 5; ++key) RemoveSettingsLines(path, KeyText(kIconKeys[key], shelf, deleted));
    for (int source = deleted + 1; source <= last; ++source) {
        const int target = source - 1;
        for (int key = 0; key < 5; ++key) {
            char value[kLineSize];
            CopyText(value, ReadString(path, KeyText(kIconKeys[key], shelf, source), ""));
            // The command moves even when empty: it is what makes the icon exist.
            // An empty optional key is removed, so that the icon does not keep
            // the value of the icon that stood at its number before.
            if (key == kCommand || value[0])
                WriteString(path, KeyText(kIconKeys[key], shelf, target), value);
            else
                RemoveSettingsLines(path, KeyText(kIconKeys[key], shelf, target));
        }
    }
    if (deleted < last)
        for (int key = 0; key < 5; ++key) RemoveSettingsLines(path, KeyText(kIconKeys[key], shelf, last));
}

void WriteDroppedFile(const char* settings, int shelf, const char* path, int iconNumber) {
    if (!path) return;
    const char* dot = strrchr(path, '.');
    if (dot && _stricmp(dot, ".lnk") == 0) {
        AddShortcutKeys(settings, shelf, path, iconNumber);
        return;
    }
    char command[kPathSize];
    CopyText(command, path);
    WriteString(settings, KeyText(kIconKeys[kCommand], shelf, iconNumber), command);
}

void AddShortcutKeys(const char* settings, int shelf, const char* path, int iconNumber) {
    ComPtr<IShellLinkA> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())))
        return;
    if (!link.QueryInterface(IID_IPersistFile, file)) return;
    wchar_t widePath[kPathSize];
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, widePath, kPathSize)) return;
    if (file->Load(widePath, STGM_READ) != S_OK) return;

    // Each text starts empty, so a call that fails writes nothing of another key's.
    char text[kPathSize] = {};
    WIN32_FIND_DATAA found;
    link->GetPath(text, kPathSize, &found, 0);
    text[kPathSize - 1] = '\0';
    KeepOnOneLine(text);
    WriteString(settings, KeyText(kIconKeys[kCommand], shelf, iconNumber), text);

    text[0] = '\0';
    link->GetArguments(text, kPathSize);
    text[kPathSize - 1] = '\0';
    KeepOnOneLine(text);
    WriteString(settings, KeyText(kIconKeys[kParams], shelf, iconNumber), text);

    text[0] = '\0';
    link->GetDescription(text, kPathSize);
    text[kPathSize - 1] = '\0';
    KeepOnOneLine(text);
    WriteString(settings, KeyText(kIconKeys[kTooltip], shelf, iconNumber), text);
}
