// Where the settings file lies, its default content, and the settings read
// from it. Single keys go through the host's read and write functions.
#pragma once

#include <windows.h>

#include "settings/SettingsKeys.h"

struct PluginState;

// The plugin-wide keys, as read from a file with their fallbacks.
struct GlobalSettings {
    int alpha;
    bool togglePlugins;
    bool drawBorders;
    bool doubleClick;
};

// One shelf's stored keys, as read from a file with their fallbacks.
struct ShelfSettings {
    int x;
    int y;
    int iconSize;
    bool transparent;
    bool alwaysOnTop;
    bool glueWindow;
    bool tooltip;
};

void LocateSettingsFile(PluginState& plugin, HINSTANCE instance);
bool FindSettingsFile(PluginState& plugin);
void EnsureSettingsFile(PluginState& plugin);
void WriteDefaultSettings(PluginState& plugin);
void ReadGlobalSettings(PluginState& plugin);
int CountShelves(PluginState& plugin);
GlobalSettings ReadGlobalSettingsFrom(const char* path);
// An icon size other than 16, 32, 48 or 64 reads as the default.
ShelfSettings ReadShelfSettingsFrom(const char* path, int shelf);

// False when the path is no file to write: none is known, or a folder took
// its place. Nothing may be written then.
bool SettingsFileWritable(const char* path);
// Whether the host reads no position of the shelf from the file: a change
// made from it would write its position too (SettingsDocument).
bool ShelfPositionMissing(const char* path, int shelf);

// Rewrites the file without every line in which text occurs, every other
// line kept byte for byte. The new content replaces the file in one step; on
// any failure the file stays as it was and the answer is false.
bool RemoveSettingsLines(const char* path, const char* text);
