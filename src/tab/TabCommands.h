// What the broadcast commands about icons and shelves do, beside the tab's
// own setting changes. The command table (plugin/) names these handlers;
// each acts, through the tab's public face, on the one tab the broadcast
// reached. Handlers of icon words get the icon's position, the others 0.
#pragma once

#include <windows.h>

#include <functional>

#include "settings/SettingsEdit.h"
#include "settings/SettingsLines.h"

struct PluginState;
class ShelfTab;

struct TabCommands {
    static void EditSettings(ShelfTab& tab, int);
    static void ShowAbout(ShelfTab& tab, int);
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

private:
    static EditResult EditIcons(ShelfTab& tab, const std::function<bool(SettingsLines& lines)>& edit);
    static bool InRange(const ShelfTab& tab, int shelf, int position, int extra);
    static void ShelfGone(PluginState& plugin, int shelf);
};
