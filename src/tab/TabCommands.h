// What the broadcast commands do to a tab. The command table (plugin/)
// names these handlers; each acts on the one tab the broadcast reached.
// Handlers of icon words get the icon's position, the others 0.
#pragma once

#include <windows.h>

#include <functional>

#include "settings/SettingsEdit.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLines.h"

struct PluginState;
class ShelfTab;

// What changed in the settings file besides the shelf's own keys.
struct SettingsChange {
    bool alphaChanged = false;
    bool bordersChanged = false;
    bool iconsChanged = false;  // the lines of this shelf's icons
};

// Acts on the tab's own fields: the tab holds this as a friend.
struct TabCommands {
    static void ToggleTransparency(ShelfTab& tab, int);
    static void ToggleAlwaysOnTop(ShelfTab& tab, int);
    static void ToggleMaxWidth(ShelfTab& tab, int);
    static void ToggleBorder(ShelfTab& tab, int);
    static void EditSettings(ShelfTab& tab, int);
    static void ShowAbout(ShelfTab& tab, int);
    static void ShowPlugins(ShelfTab& tab, int);
    static void HidePlugins(ShelfTab& tab, int);
    static void TogglePlugins(ShelfTab& tab, int);
    static void ToggleGlueToEdge(ShelfTab& tab, int);
    static void ToggleAllowTip(ShelfTab& tab, int);
    static void ToggleDouble(ShelfTab& tab, int);
    static void Redraw(ShelfTab& tab, int);
    template <int kSize>
    static void ResizeTo(ShelfTab& tab, int) {
        Resize(tab, kSize);
    }
    static void Focus(ShelfTab& tab, int);
    static void ExecuteIcon(ShelfTab& tab, int position);
    static void DeleteIcon(ShelfTab& tab, int position);
    static void EditIcon(ShelfTab& tab, int position);
    // The numbers after the shelf: from and to.
    static void MoveIcon(ShelfTab& tab, const int* numbers);
    // The numbers after the shelf: from, the other shelf and to.
    static void MoveIconToShelf(ShelfTab& tab, const int* numbers);
    static void NewShelf(ShelfTab& tab, int);
    static void RemoveShelf(ShelfTab& tab, int);
    static void Undo(ShelfTab& tab, int);
    // The host's reconfigure: the style and every picture anew.
    static void Reconfigure(ShelfTab& tab);
    // Brings a running shelf to the settings the file now holds, as the
    // toggles and size commands do but without writing: only what differs is
    // touched, and an open panel stays open with its icons loaded anew when
    // they changed.
    static void ApplyShelfSettings(ShelfTab& tab, const ShelfSettings& wanted, const SettingsChange& change);

private:
    static HWND PanelWindow(const ShelfTab& tab);
    static void SetTransparent(ShelfTab& tab, bool transparent);
    static void SetAlwaysOnTop(ShelfTab& tab, bool onTop);
    static void SetTooltip(ShelfTab& tab, bool tooltip);
    static void Resize(ShelfTab& tab, int size);
    static void ShowWithPlugins(ShelfTab& tab, bool show);
    static EditResult EditIcons(ShelfTab& tab, const std::function<bool(SettingsLines& lines)>& edit);
    static bool InRange(const ShelfTab& tab, int shelf, int position, int extra);
    static void ShelfGone(PluginState& plugin, int shelf);
};
