// The one plugin-wide record, made when the module loads.
#pragma once

#include <windows.h>

#include "core/HostApi.h"
#include "core/OwnedMenu.h"
#include "core/Text.h"

class IconSupply;
class SettingsWatch;
class ChangeJournal;

struct PluginState {
    char dllFolder[kPathSize] = {};   // the module's folder, with its trailing backslash
    HWND hostWindow = nullptr;
    HINSTANCE instance = nullptr;
    const char* name = nullptr;
    const char* nameAndVersion = nullptr;
    const char* version = nullptr;
    const char* author = nullptr;
    const char* releaseDate = nullptr;
    const char* link = nullptr;
    const char* contact = nullptr;
    const char* aboutFormat = nullptr;
    bool transparencySupported = false;
    bool togglePlugins = true;
    bool drawBorders = true;
    bool doubleClick = false;
    int alpha = 160;
    char settingsPath[kPathSize] = {};
    // The tab menu now shown, with its submenus; one for all tabs.
    OwnedMenu tabMenu;
    // Every shelf's pictures, kept and taken while the plugin runs.
    IconSupply* pictures = nullptr;
    // Watches the settings file while the plugin runs (when it could get a
    // timer for that) and applies it on request; null before and after.
    SettingsWatch* settingsWatch = nullptr;
    // The changes made from the shelves in this run, for Undo.
    ChangeJournal* journal = nullptr;

    PluginState();
    PluginState(const PluginState&) = delete;
    PluginState& operator=(const PluginState&) = delete;

    // Fills the info texts.
    void SetInfoTexts();
};

// The info texts and the About box's format.
namespace info {
constexpr char kName[] = "Tuckrack";
constexpr char kNameAndVersion[] = "Tuckrack v1.1";
constexpr char kVersion[] = "v1.1";
constexpr char kAuthor[] = "The Tuckrack developers";
constexpr char kReleaseDate[] = "2026-12-18";
constexpr char kLink[] = "https://tuckrack.example.org/";
constexpr char kContact[] = "tuckrack@example.org";
constexpr char kBroadcasts[] = "@TuckrackAbout 1";
constexpr char kAboutFormat[] = "%s\n\n\xA9 2026 The Tuckrack developers\n%s\n";
constexpr char kPanelClassName[] = "Tuckrack-Shelf";
}  // namespace info

bool SupportsTransparency();
void ShowAboutBox(const PluginState& plugin);
void ShowErrorBox(const PluginState& plugin, DWORD code);
// A warning about a change that could not be made, owned by the host's window.
void ShowWarningBox(const PluginState& plugin, const char* text);
