// Where the settings file lies, its default content, and the settings read
// from it. Single keys go through the host's read and write functions.
#pragma once

#include <windows.h>

#include "settings/SettingsKeys.h"

struct PluginState;

// One shelf's own settings, as its tab starts with them.
struct ShelfSettings {
    int x = 0;
    int y = 0;
    int iconSize = kDefaultIconSize;
    bool transparent = false;
    bool alwaysOnTop = true;
    bool glueWindow = true;
    bool tooltip = true;
};

void LocateSettingsFile(PluginState& plugin, HINSTANCE instance);
bool FindSettingsFile(PluginState& plugin);
void EnsureSettingsFile(PluginState& plugin);
void WriteDefaultSettings(PluginState& plugin);
void ReadGlobalSettings(PluginState& plugin);
int CountShelves(PluginState& plugin);
// An icon size other than 16, 32, 48 or 64 reads as the default.
ShelfSettings ReadShelfSettings(const char* path, int shelfNumber);

// Rewrites the file without every line in which text occurs. The new content
// replaces the file in one step; on any failure the file stays as it was.
void RemoveSettingsLines(const char* path, const char* text);
