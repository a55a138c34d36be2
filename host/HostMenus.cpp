// The menu model: plugins build menus of labelled broadcast commands; the
// demo pops them up as real menus, tests read and choose them.
#include <windows.h>

#include <algorithm>
#include <functional>

#include "HostInternal.h"

// An item is either a command or the way into another menu: MakeMenuItem leaves submenu null,
// MakeSubmenu leaves command empty. The menu that lists an item owns it, and DelMenu deletes the
// two together.
struct MenuItem {
    std::string label;
    std::string command;
    bool checked = false;
    Menu* submenu = nullptr;
};

struct Menu {
    std::string title;
    std::vector<MenuItem*> items;
};

namespace bbhost {
namespace {

// Holds a menu from MakeMenu until DelMenu. The lookup compares addresses without following them,
// so IsLiveMenu can be asked about a menu that has already been deleted.
std::set<Menu*> liveMenus;
Menu* lastShown = nullptr;

constexpr UINT kFirstCommandId = 100;

// Adds the items depth first. The whole tree shares one commands list, so an entry's position
// gives its id whichever popup shows it: commands[0] gets 100, commands[2] gets 102. A menu
// already in seen adds nothing, which ends loops between menus and leaves a second popup for the
// same menu empty.
void AppendItems(HMENU target, const Menu* menu, std::vector<std::string>& commands, std::set<const Menu*>& seen) {
    if (!seen.insert(menu).second) return;
    for (const MenuItem* item : menu->items) {
        // An item whose submenu has been deleted takes the else branch, where its empty command
        // greys it.
        if (item->submenu && IsLiveMenu(item->submenu)) {
            HMENU popup = CreatePopupMenu();
            AppendItems(popup, item->submenu, commands, seen);
            AppendMenuA(target, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), item->label.c_str());
        } else {
            // Pushed even when empty, so that ids and positions stay in step.
            commands.push_back(item->command);
            UINT id = kFirstCommandId + static_cast<UINT>(commands.size()) - 1;
            // An item without a command can do nothing: it shows greyed.
            const UINT state = (item->checked ? MF_CHECKED : 0) | (item->command.empty() ? MF_GRAYED : 0);
            AppendMenuA(target, MF_STRING | state, id, item->label.c_str());
        }
    }
}

// Searches depth first in item order and returns the first match. An item that opens a submenu is
// never a match itself, only the items below it are.
const MenuItem* FindItem(const Menu* menu, const std::string& label, std::set<const Menu*>& seen) {
    if (!menu || !seen.insert(menu).second) return nullptr;
    for (const MenuItem* item : menu->items) {
        if (item->label == label && !item->submenu) return item;
        if (item->submenu)
            if (const MenuItem* found = FindItem(item->submenu, label, seen)) return found;
    }
    return nullptr;
}

}  // namespace

void TrackMenu(HWND owner, Menu* menu) {
    if (!IsLiveMenu(menu)) return;
    // The commands are copied out first: choosing one may release the menu.
    std::vector<std::string> commands;
    std::set<const Menu*> seen;
    HMENU popup = CreatePopupMenu();
    if (!menu->title.empty()) {
        // Id 1 lies below kFirstCommandId, so the title cannot be taken for a command.
        AppendMenuA(popup, MF_STRING | MF_DISABLED, 1, menu->title.c_str());
        AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
    }
    AppendItems(popup, menu, commands, seen);
    POINT cursor;
    GetCursorPos(&cursor);
    SetForegroundWindow(owner);
    // TPM_RETURNCMD makes the call return the chosen id; 0 means that nothing was chosen, and it
    // fails the range test below.
    UINT chosen = TrackPopupMenu(popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0,
                                 owner, nullptr);
    DestroyMenu(popup);
    if (chosen >= kFirstCommandId && chosen - kFirstCommandId < commands.size())
        Broadcast(commands[chosen - kFirstCommandId]);
}

size_t LiveMenuCount() { return liveMenus.size(); }

bool IsLiveMenu(const Menu* menu) { return liveMenus.count(const_cast<Menu*>(menu)) != 0; }

std::string MenuTitle(const Menu* menu) { return IsLiveMenu(menu) ? menu->title : std::string(); }

std::vector<MenuItemModel> MenuItems(const Menu* menu) {
    std::vector<MenuItemModel> models;
    if (!IsLiveMenu(menu)) return models;
    for (const MenuItem* item : menu->items) models.push_back({item->label, item->command, item->checked, item->submenu});
    return models;
}

Menu* LastShownMenu() { return IsLiveMenu(lastShown) ? lastShown : nullptr; }

bool ChooseMenuItem(Menu* menu, const std::string& label) {
    if (!IsLiveMenu(menu)) return false;
    std::set<const Menu*> seen;
    const MenuItem* item = FindItem(menu, label, seen);
    // A greyed item cannot be chosen.
    if (!item || item->command.empty()) return false;
    // Copied because a receiver of the broadcast may delete the menu, and the item with it.
    std::string command = item->command;
    Broadcast(command);
    return true;
}

}  // namespace bbhost

using namespace bbhost;

BBAPI Menu* __cdecl MakeMenu(const char* title) {
    Menu* menu = new Menu;
    menu->title = title ? title : "";
    liveMenus.insert(menu);
    return menu;
}

BBAPI MenuItem* __cdecl MakeMenuItem(Menu* menu, const char* label, const char* command, bool checked) {
    if (!IsLiveMenu(menu)) return nullptr;
    MenuItem* item = new MenuItem;
    item->label = label ? label : "";
    item->command = command ? command : "";
    item->checked = checked;
    menu->items.push_back(item);
    return item;
}

BBAPI MenuItem* __cdecl MakeSubmenu(Menu* menu, Menu* submenu, const char* title) {
    // Only a menu put directly into itself is refused here; longer loops can be built, so code
    // that walks menus must cope with them.
    if (!IsLiveMenu(menu) || !IsLiveMenu(submenu) || menu == submenu) return nullptr;
    MenuItem* item = new MenuItem;
    item->label = title ? title : "";
    item->submenu = submenu;
    menu->items.push_back(item);
    return item;
}

BBAPI void __cdecl ShowMenu(Menu* menu) {
    if (!IsLiveMenu(menu)) return;
    // Recorded with or without the demo, so LastShownMenu works when no window pops up.
    lastShown = menu;
    Host().records.shownMenus.push_back(menu);
    // Shown after the plugin's call returns, as the shell does.
    if (Host().demo) PostMessageA(Host().window, kShowMenuMessage, 0, reinterpret_cast<LPARAM>(menu));
}

BBAPI void __cdecl DelMenu(Menu* menu) {
    if (!IsLiveMenu(menu)) return;
    // Erased before the items are walked: if a submenu leads back here, the nested DelMenu finds
    // this menu no longer live and returns, so nothing is deleted twice.
    liveMenus.erase(menu);
    if (lastShown == menu) lastShown = nullptr;
    for (MenuItem* item : menu->items) {
        // Deleting a menu takes its submenus along, even one that another menu also lists.
        if (item->submenu) DelMenu(item->submenu);
        delete item;
    }
    delete menu;
}
