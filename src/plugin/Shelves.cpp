#include "plugin/Shelves.h"

#include "core/PluginState.h"
#include "core/WindowClass.h"
#include "plugin/ShelfCommands.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"
#include "tab/ShelfHotKey.h"
#include "tab/ShelfTab.h"

namespace {

constexpr char kShelvesClassName[] = "Tuckrack-Shelves";

// The host messages the shelves listen to.
const UINT kShelvesMessages[] = {HostReconfigure, HostBroadcast, 0};

}  // namespace

DWORD RegisterShelvesClass(HINSTANCE instance) { return RegisterRecordClass<Shelves>(instance, kShelvesClassName); }
void UnregisterShelvesClass(HINSTANCE instance) { UnregisterRecordClass(instance, kShelvesClassName); }

Shelves::Shelves(PluginState& plugin, StyleRecord& style) : plugin_(plugin), style_(style) {}
Shelves::~Shelves() { Stop(); }

bool Shelves::Start(int count) {
    window_ = CreateMessageWindow(plugin_.instance, kShelvesClassName, this);
    if (!window_) {
        ShowErrorBox(plugin_, GetLastError());
        return false;
    }
    if (!AddShelves(count)) {
        Stop();
        return false;
    }
    ApplyShelfHotKeys(tabs_);
    SendMessageA(plugin_.hostWindow, HostRegisterMessages, reinterpret_cast<WPARAM>(window_),
                 reinterpret_cast<LPARAM>(kShelvesMessages));
    return true;
}

void Shelves::Stop() {
    if (window_)
        SendMessageA(plugin_.hostWindow, HostUnregisterMessages, reinterpret_cast<WPARAM>(window_),
                     reinterpret_cast<LPARAM>(kShelvesMessages));
    for (auto& tab : tabs_) tab->Destroy();
    tabs_.clear();
    removed_.clear();
    retired_.clear();
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
}

// A tab that cannot be made has shown its error box; the count stays with
// the tabs that stand.
bool Shelves::AddShelves(int count) {
    while (ShelfCount() < count) {
        auto tab = std::make_unique<ShelfTab>();
        if (tab->Create(plugin_, style_, ShelfCount() + 1, this) != 0) return false;
        tabs_.push_back(std::move(tab));
    }
    return true;
}

void Shelves::ShelfRemoved(int shelf) {
    if (shelf < 1 || shelf > ShelfCount()) return;
    auto removed = tabs_.begin() + (shelf - 1);
    (*removed)->Destroy();
    removed_.push_back(std::move(*removed));
    tabs_.erase(removed);
    for (int n = shelf; n <= ShelfCount(); ++n) tabs_[n - 1]->Renumber(n);
}

// Shelves past the new count go, the last first; the remaining tabs keep
// their windows and open panels; new shelves are created as a start creates them.
bool Shelves::Reload(const std::string& before, const std::string& after) {
    // Every setting is read through the host: a file the host cannot read
    // (a program holds it open to rename it) would read as no settings at
    // all. It is taken once the host can read it.
    if (ShelfPositionMissing(plugin_.settingsPath, 1)) return false;
    GlobalSettings globals = ReadGlobalSettingsFrom(plugin_.settingsPath);
    SettingsChange change;
    change.alphaChanged = globals.alpha != plugin_.alpha;
    change.bordersChanged = globals.drawBorders != plugin_.drawBorders;
    plugin_.alpha = globals.alpha;
    plugin_.togglePlugins = globals.togglePlugins;
    plugin_.drawBorders = globals.drawBorders;
    plugin_.doubleClick = globals.doubleClick;

    // A shelf removed just now asks for this reload from inside its record,
    // which goes at the next one.
    retired_.clear();
    for (auto& tab : removed_) retired_.push_back(std::move(tab));
    removed_.clear();
    // Counted in the content the watch found holding a shelf, not in the
    // file again: by now it may be under an editor's save once more.
    const int count = CountShelvesIn(after);
    // Shelves past the count go, their records kept like those above: an
    // undo of New Shelf chosen from the new shelf's own panel runs this inside
    // that tab's window procedure.
    while (ShelfCount() > count) {
        tabs_.back()->Destroy();
        retired_.push_back(std::move(tabs_.back()));
        tabs_.pop_back();
    }
    for (auto& tab : tabs_) {
        const int shelf = tab->ShelfNumber();
        change.iconsChanged = IconLinesOfShelf(before, shelf) != IconLinesOfShelf(after, shelf);
        tab->ApplySettings(ReadShelfSettingsFrom(plugin_.settingsPath, shelf), change);
    }
    AddShelves(count);
    // Once every shelf stands with its number, so that a key handed from one
    // shelf to another is let go before it is taken.
    ApplyShelfHotKeys(tabs_);
    return true;
}

// Read once, and handed to the shelf it names, or to every shelf in number
// order for 0. A handler may remove shelves (Undo reloads the file), so the
// list is read again at every step.
void Shelves::Obey(const char* text) {
    ReadBroadcast command;
    if (!ReadCommand(text, plugin_.name, command)) return;
    if (command.shelf != 0) {
        if (command.shelf >= 1 && command.shelf <= ShelfCount()) CarryOut(command, plugin_, *tabs_[command.shelf - 1]);
        return;
    }
    for (size_t n = 0; n < tabs_.size(); ++n) CarryOut(command, plugin_, *tabs_[n]);
}

void Shelves::Reconfigure() {
    for (auto& tab : tabs_) tab->Reconfigure();
}

LRESULT Shelves::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case HostBroadcast:
            Obey(reinterpret_cast<const char*>(lParam));
            return 0;
        case HostReconfigure:
            Reconfigure();
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
