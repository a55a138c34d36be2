#include "settings/SettingsFile.h"

#include "core/PluginState.h"
#include "settings/SettingsDocument.h"
#include "settings/SettingsEdit.h"
#include "settings/SettingsKeys.h"

namespace {

bool IsIconSize(int size) { return size == 16 || size == 32 || size == 48 || size == 64; }

}  // namespace

void LocateSettingsFile(PluginState& plugin, HINSTANCE instance) {
    // The call returns the buffer size when it had to cut the path, so a length of kPathSize
    // counts as a failure just as 0 does.
    DWORD length = GetModuleFileNameA(instance, plugin.dllFolder, kPathSize);
    // A path cut to fit the buffer would name another folder: then the
    // module's folder stays unknown and only the host's folder is searched.
    if (length == 0 || length >= static_cast<DWORD>(kPathSize)) {
        plugin.dllFolder[0] = '\0';
    } else {
        char* slash = strrchr(plugin.dllFolder, '\\');
        if (slash) slash[1] = '\0'; else plugin.dllFolder[0] = '\0';
    }
    FindSettingsFile(plugin);
}

bool FindSettingsFile(PluginState& plugin) {
    char candidate[kPathSize];
    // The module's folder wins over the host's. settingsPath is set only on a hit; when both
    // places fail it keeps its former value.
    if (plugin.dllFolder[0] && JoinPath(candidate, plugin.dllFolder, kSettingsFileName) && FileExists(candidate)) {
        CopyText(plugin.settingsPath, candidate);
        return true;
    }
    // Only the buffer counts: a host may answer anything. It starts empty, so
    // a host that fills nothing names no folder.
    char hostFolder[kPathSize] = {};
    GetBlackboxPath(hostFolder, kPathSize);
    hostFolder[kPathSize - 1] = '\0';
    if (hostFolder[0] && JoinPath(candidate, hostFolder, kSettingsFileName) && FileExists(candidate)) {
        CopyText(plugin.settingsPath, candidate);
        return true;
    }
    return false;
}

void EnsureSettingsFile(PluginState& plugin) {
    if (!FindSettingsFile(plugin)) WriteDefaultSettings(plugin);
}

void WriteDefaultSettings(PluginState& plugin) {
    // Without a usable module folder there is nowhere to put the file; the
    // plugin then runs on defaults and shows no shelf.
    if (!plugin.dllFolder[0] || !JoinPath(plugin.settingsPath, plugin.dllFolder, kSettingsFileName)) {
        plugin.settingsPath[0] = '\0';
        return;
    }
    // Made before the shelves and the journal: the file a start begins from
    // is no change of the user's to take back.
    SettingsDocument document;
    document.path = plugin.settingsPath;
    document.Change(nullptr, [](SettingsLines& lines) {
        const auto set = [&lines](const char* key, const std::string& value) { SetKeyValue(lines, key, value); };
        set(kAlphaKey, std::to_string(kDefaultAlpha));
        set(kToggleKey, BoolText(true));
        set(kBorderKey, BoolText(true));
        set(kDoubleClickKey, BoolText(false));
        set(KeyText(kShelfXKey, 1), "0");
        set(KeyText(kShelfYKey, 1), "0");
        set(KeyText(kShelfTransparentKey, 1), BoolText(false));
        set(KeyText(kShelfAlwaysOnTopKey, 1), BoolText(true));
        set(KeyText(kShelfGlueWindowKey, 1), BoolText(true));
        return true;
    });
}

GlobalSettings ReadGlobalSettingsFrom(const char* path) {
    GlobalSettings settings;
    settings.alpha = ReadInt(path, kAlphaKey, kDefaultAlpha);
    settings.togglePlugins = ReadBool(path, kToggleKey, true);
    settings.drawBorders = ReadBool(path, kBorderKey, true);
    settings.doubleClick = ReadBool(path, kDoubleClickKey, false);
    // An alpha out of range is not clamped to the nearer end: 300 and -5 both give 160.
    if (settings.alpha < 0 || settings.alpha > 255) settings.alpha = kDefaultAlpha;
    return settings;
}

void ReadGlobalSettings(PluginState& plugin) {
    // This may set settingsPath, so the path is read only afterwards.
    EnsureSettingsFile(plugin);
    GlobalSettings settings = ReadGlobalSettingsFrom(plugin.settingsPath);
    plugin.alpha = settings.alpha;
    plugin.togglePlugins = settings.togglePlugins;
    plugin.drawBorders = settings.drawBorders;
    plugin.doubleClick = settings.doubleClick;
}

int CountShelves(PluginState& plugin) {
    EnsureSettingsFile(plugin);
    // The key is copied into a string because the KeyText is gone once the lambda returns.
    return CountNumberedKeys(plugin.settingsPath, [](int n) { return std::string(KeyText(kShelfXKey, n)); });
}

// Asked of the host, not of the plugin's own reader: a reload goes on to
// read every setting through the host, so what counts there is whether the
// host can read the file (a program may hold it open in a way that keeps the
// host out, not the plugin), and the host answers from what it last read of
// an unchanged file that cannot be opened just now.
bool ShelfPositionMissing(const char* path, int shelf) {
    // No value holds a line break, so this default tells a missing key.
    static const char kMissing[] = "\n";
    // Only x is asked for, since that is the key CountShelves counts by.
    return strcmp(ReadString(path, KeyText(kShelfXKey, shelf), kMissing), kMissing) == 0;
}

bool SettingsFileWritable(const char* path) {
    if (!path || !*path) return false;
    DWORD attributes = GetFileAttributesA(path);
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

ShelfSettings ReadShelfSettingsFrom(const char* path, int shelf) {
    ShelfSettings settings;
    settings.x = ReadInt(path, KeyText(kShelfXKey, shelf), 0);
    settings.y = ReadInt(path, KeyText(kShelfYKey, shelf), 0);
    settings.iconSize = ReadInt(path, KeyText(kShelfIconSizeKey, shelf), kDefaultIconSize);
    settings.transparent = ReadBool(path, KeyText(kShelfTransparentKey, shelf), false);
    settings.alwaysOnTop = ReadBool(path, KeyText(kShelfAlwaysOnTopKey, shelf), true);
    settings.glueWindow = ReadBool(path, KeyText(kShelfGlueWindowKey, shelf), true);
    settings.tooltip = ReadBool(path, KeyText(kShelfTooltipKey, shelf), true);
    if (!IsIconSize(settings.iconSize)) settings.iconSize = kDefaultIconSize;
    return settings;
}

// No journal: the host's own removal of lines is no change made from the
// shelves.
bool RemoveSettingsLines(const char* path, const char* text) {
    if (!path || !*path || !text) return false;
    auto holds = [text](const std::string& line) {
        // The host's test sees a line up to its first NUL: each stretch
        // between NULs is tested on its own.
        for (size_t start = 0; start <= line.size();) {
            if (IsInString(line.c_str() + start, text)) return true;
            size_t zero = line.find('\0', start);
            if (zero == std::string::npos) break;
            start = zero + 1;
        }
        return false;
    };
    SettingsDocument document;
    document.path = path;
    return document.Change(nullptr, [&](SettingsLines& lines) { return RemoveLines(lines, holds); }) !=
           EditResult::Failed;
}
