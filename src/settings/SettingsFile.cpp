#include "settings/SettingsFile.h"

#include "core/PluginState.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsScan.h"

namespace {

bool IsIconSize(int size) { return size == 16 || size == 32 || size == 48 || size == 64; }

}  // namespace

void LocateSettingsFile(PluginState& plugin, HINSTANCE instance) {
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
    const char* path = plugin.settingsPath;
    WriteInt(path, kAlphaKey, kDefaultAlpha);
    WriteBool(path, kToggleKey, true);
    WriteBool(path, kBorderKey, true);
    WriteBool(path, kDoubleClickKey, false);
    WriteInt(path, KeyText(kShelfXKey, 1), 0);
    WriteInt(path, KeyText(kShelfYKey, 1), 0);
    WriteBool(path, KeyText(kShelfTransparentKey, 1), false);
    WriteBool(path, KeyText(kShelfAlwaysOnTopKey, 1), true);
    WriteBool(path, KeyText(kShelfGlueWindowKey, 1), true);
}

GlobalSettings ReadGlobalSettingsFrom(const char* path) {
    GlobalSettings settings;
    settings.alpha = ReadInt(path, kAlphaKey, kDefaultAlpha);
    settings.togglePlugins = ReadBool(path, kToggleKey, true);
    settings.drawBorders = ReadBool(path, kBorderKey, true);
    settings.doubleClick = ReadBool(path, kDoubleClickKey, false);
    if (settings.alpha < 0 || settings.alpha > 255) settings.alpha = kDefaultAlpha;
    return settings;
}

void ReadGlobalSettings(PluginState& plugin) {
    EnsureSettingsFile(plugin);
    GlobalSettings settings = ReadGlobalSettingsFrom(plugin.settingsPath);
    plugin.alpha = settings.alpha;
    plugin.togglePlugins = settings.togglePlugins;
    plugin.drawBorders = settings.drawBorders;
    plugin.doubleClick = settings.doubleClick;
}

int CountShelves(PluginState& plugin) {
    EnsureSettingsFile(plugin);
    return CountNumberedKeys(plugin.settingsPath, [](int n) { return std::string(KeyText(kShelfXKey, n)); });
}

bool ShelfPositionMissing(const char* path, int shelf) {
    // No value holds a line break, so this default tells a missing key.
    static const char kMissing[] = "\n";
    return strcmp(ReadString(path, KeyText(kShelfXKey, shelf), kMissing), kMissing) == 0;
}

bool SettingsFileWritable(const char* path) {
    if (!path || !*path) return false;
    DWORD attributes = GetFileAttributesA(path);
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PrepareShelfChange(const char* path, int shelf, int x, int y) {
    if (!SettingsFileWritable(path)) return false;
    if (ShelfPositionMissing(path, shelf)) {
        WriteInt(path, KeyText(kShelfXKey, shelf), x);
        WriteInt(path, KeyText(kShelfYKey, shelf), y);
    }
    return true;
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
