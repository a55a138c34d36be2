// What the demo program and the tests see of the stand-in host beyond the
// functions it lends to plugins: its window, its settings and records, and
// the knobs a test turns.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../src/core/HostApi.h"

namespace bbhost {

// Creates the host window (once) and returns it; GetBBWnd answers it from then on.
HWND CreateHostWindow(HINSTANCE instance, bool demo);
void DestroyHostWindow();

// Where GetBlackboxPath, stylePath and extensionsrcPath point. Folders end in a backslash.
void SetHostFolder(const std::string& folder);
// What GetBlackboxPath returns besides filling the buffer: hosts differ.
enum class PathAnswer { Buffer, Null, LowByteZero };
void SetBlackboxPathAnswer(PathAnswer answer);
void SetStyleFile(const std::string& path);
void SetExtensionsFile(const std::string& path);

// In the demo BBExecute opens for real; elsewhere it only records.
void SetExecuteForReal(bool real);

// Settings writes replace the file in one step (a new file moved over it);
// in place, they rewrite the open file itself, as some hosts do.
void SetWritesInPlace(bool inPlace);

// Sends HostReconfigure to every window registered for it.
void Reconfigure();
// Relays a broadcast command as the host does when a menu item is chosen.
void Broadcast(const std::string& command);

struct SettingsRead {
    std::string path, key;
};
struct SettingsWrite {
    std::string path, key, value;
};
struct ExecuteCall {
    HWND owner;
    std::string verb, file, args, dir;
    int show;
    bool noErrorMessages;
};
struct TransparencyCall {
    HWND window;
    int alpha;
};

struct MenuItemModel {
    std::string label, command;
    bool checked = false;
    Menu* submenu = nullptr;
};

struct Records {
    std::vector<SettingsRead> reads;
    std::vector<SettingsWrite> writes;
    std::vector<ExecuteCall> executes;
    std::vector<std::string> notices;
    std::vector<std::string> broadcasts;  // every HostBroadcast the host window received
    std::vector<TransparencyCall> transparency;
    std::vector<Menu*> shownMenus;
};

Records& GetRecords();
void ClearRecords();

bool IsSticky(HWND window);
size_t StickyCount();
// The sticky windows in the order they were made sticky.
std::vector<HWND> StickyInOrder();

// Windows registered for a message, in registration order.
std::vector<HWND> RegisteredFor(UINT message);

// The menu model.
size_t LiveMenuCount();
bool IsLiveMenu(const Menu* menu);
std::string MenuTitle(const Menu* menu);
std::vector<MenuItemModel> MenuItems(const Menu* menu);
// The menu shown last that is still alive, or null.
Menu* LastShownMenu();
// Chooses the item with this label as a user would: its command is broadcast.
// False when the menu holds no such item (submenus are searched too), or
// when the item has no command: it shows greyed and cannot be chosen.
bool ChooseMenuItem(Menu* menu, const std::string& label);

}  // namespace bbhost
