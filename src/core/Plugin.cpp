// The entry points the host calls, and the plugin-wide objects they work on.
#include <windows.h>
#include <objbase.h>

#include <memory>
#include <vector>

#include "access/ShelfAccessible.h"
#include "core/PluginState.h"
#include "core/WindowClass.h"
#include "icons/IconSupply.h"
#include "panel/Launch.h"
#include "panel/ShelfPanel.h"
#include "settings/ChangeJournal.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsText.h"
#include "settings/SettingsWatch.h"
#include "style/Style.h"
#include "tab/ShelfHotKey.h"
#include "tab/ShelfTab.h"
#include "tab/TabCommands.h"

#define PLUGIN_EXPORT extern "C"

namespace {

using TabList = std::vector<std::unique_ptr<ShelfTab>>;

// Made when the module loads, in this order, before the host calls anything.
std::unique_ptr<PluginState> plugin = std::make_unique<PluginState>();
std::unique_ptr<StyleRecord> tabStyle = std::make_unique<StyleRecord>();
std::unique_ptr<TabList> tabs = std::make_unique<TabList>();
std::unique_ptr<TabList> retiredTabs = std::make_unique<TabList>();
std::unique_ptr<IconSupply> pictures;
std::unique_ptr<ChangeJournal> journal;

// Each load of the module serves one start and one end.
enum class Lifecycle { Loaded, Running, Failed, Ended };
Lifecycle lifecycle = Lifecycle::Loaded;
bool comInitialized = false;

bool RegisterWindowClasses() {
    DWORD code = RegisterRecordClass<ShelfTab>(plugin->instance, plugin->name);
    if (code == 0) code = RegisterRecordClass<ShelfPanel>(plugin->instance, info::kPanelClassName, CS_DBLCLKS);
    if (code == 0) return true;
    ShowErrorBox(*plugin, code);
    return false;
}

void UnregisterWindowClasses(HINSTANCE instance) {
    UnregisterRecordClass(instance, info::kPanelClassName);
    UnregisterRecordClass(instance, info::kName);
}

void CreateTabs(int count) {
    for (int n = 0; n < count; ++n) {
        auto tab = std::make_unique<ShelfTab>();
        if (tab->Create(*plugin, *tabStyle) != 0) return;
        tabs->push_back(std::move(tab));
    }
}

void DestroyTabs() {
    for (auto& tab : *tabs) tab->Destroy();
    tabs->clear();
    retiredTabs->clear();
}

// The panels are gone first, so nothing waits for a picture any more; the
// worker is joined here, so the module can be unloaded as soon as the host likes.
void StopPictures() {
    if (pictures) pictures->Stop();
    if (plugin) plugin->pictures = nullptr;
    pictures.reset();
}

// The settings file changed behind the plugin: the running shelves become
// what a start would make of the new file, touching only what differs.
// Shelves past the new count go, the last first; the remaining tabs keep
// their windows and open panels; new shelves are created as a start creates them.
bool ReloadSettings(const std::string& before, const std::string& after) {
    // Every setting is read through the host: a file the host cannot read
    // (a program holds it open to rename it) would read as no settings at
    // all. It is taken once the host can read it.
    if (ShelfPositionMissing(plugin->settingsPath, 1)) return false;
    GlobalSettings globals = ReadGlobalSettingsFrom(plugin->settingsPath);
    SettingsChange change;
    change.alphaChanged = globals.alpha != plugin->alpha;
    change.bordersChanged = globals.drawBorders != plugin->drawBorders;
    plugin->alpha = globals.alpha;
    plugin->togglePlugins = globals.togglePlugins;
    plugin->drawBorders = globals.drawBorders;
    plugin->doubleClick = globals.doubleClick;

    // A tab whose shelf was removed from the shelves has no window left; its
    // record goes at the next reload, as this one may run inside its window
    // procedure.
    retiredTabs->clear();
    for (auto tab = tabs->begin(); tab != tabs->end();) {
        if ((*tab)->Window()) {
            ++tab;
            continue;
        }
        retiredTabs->push_back(std::move(*tab));
        tab = tabs->erase(tab);
    }
    // Counted in the content the watch found holding a shelf, not in the
    // file again: by now it may be under an editor's save once more.
    const int count = CountShelvesIn(after);
    // Shelves past the count go, their records kept like those above: an
    // undo of New Shelf chosen from the new shelf's own menu runs this inside
    // that tab's window procedure.
    while (static_cast<int>(tabs->size()) > count) {
        tabs->back()->Destroy();
        retiredTabs->push_back(std::move(tabs->back()));
        tabs->pop_back();
    }
    for (auto& tab : *tabs) {
        change.iconsChanged = IconLinesOfShelf(before, tab->ShelfNumber()) != IconLinesOfShelf(after, tab->ShelfNumber());
        ApplyShelfSettings(*tab, ReadShelfSettingsFrom(plugin->settingsPath, tab->ShelfNumber()), change);
    }
    plugin->shelfCount = static_cast<int>(tabs->size());
    // A tab that cannot be made has shown its error box; the count stays
    // with the tabs that stand.
    CreateTabs(count - static_cast<int>(tabs->size()));
    plugin->shelfCount = static_cast<int>(tabs->size());
    // Once every shelf stands with its number, so that a key handed from one
    // shelf to another is let go before it is taken.
    ApplyShelfHotKeys(*tabs);
    return true;
}

std::unique_ptr<SettingsWatch> watch;

// A watch that gets no timer notices no edit from elsewhere, but it still
// keeps track of the plugin's own writes and applies the file when asked,
// as after an undo.
void StartWatching(HINSTANCE instance) {
    watch = std::make_unique<SettingsWatch>(plugin->settingsPath, ReloadSettings);
    watch->Start(instance);
    plugin->settingsWatch = watch.get();
}

void StopWatching() {
    if (plugin) plugin->settingsWatch = nullptr;
    watch.reset();
}

}  // namespace

static int BeginPlugin(HINSTANCE instance) {
    if (lifecycle != Lifecycle::Loaded) return 1;
    lifecycle = Lifecycle::Failed;
    plugin->instance = instance;
    plugin->SetInfoTexts();
    LocateSettingsFile(*plugin, instance);
    ReadGlobalSettings(*plugin);
    if (!RegisterWindowClasses()) return 1;
    pictures = std::make_unique<IconSupply>(instance);
    plugin->pictures = pictures.get();
    journal = std::make_unique<ChangeJournal>();
    plugin->journal = journal.get();

    int count = CountShelves(*plugin);
    plugin->shelfCount = 0;
    LoadStyle(*tabStyle, "button");
    CreateTabs(count);
    if (static_cast<int>(tabs->size()) != count) {
        DestroyTabs();
        StopPictures();
        plugin->shelfCount = 0;
        UnregisterWindowClasses(instance);
        return 1;
    }
    ApplyShelfHotKeys(*tabs);

    HRESULT result = CoInitialize(nullptr);
    comInitialized = SUCCEEDED(result);
    StartWatching(instance);
    lifecycle = Lifecycle::Running;
    return 0;
}

// No exception leaves an entry point: a start that runs out of memory fails
// with the error box, and an end that does still returns to the host.
PLUGIN_EXPORT int beginPlugin(HINSTANCE instance) {
    try {
        return BeginPlugin(instance);
    } catch (...) {
        if (plugin) ShowErrorBox(*plugin, ERROR_NOT_ENOUGH_MEMORY);
        return 1;
    }
}

PLUGIN_EXPORT int beginSlitPlugin(HINSTANCE instance, HWND /*slitWindow*/) {
    SendMessageA(GetBBWnd(), HostNotice, 0, reinterpret_cast<LPARAM>("Tuckrack -> Not a slit plugin!"));
    return beginPlugin(instance);
}

PLUGIN_EXPORT int beginPluginEx(HINSTANCE instance, HWND slitWindow) {
    return beginSlitPlugin(instance, slitWindow);
}

static void EndPlugin(HINSTANCE instance) {
    if (lifecycle == Lifecycle::Ended) return;
    lifecycle = Lifecycle::Ended;
    // First, so that nothing reloads while the shelves go.
    StopWatching();
    // Then the windows, and with them their accessible objects; what is
    // still handed out is cut off while COM still runs on this thread, since
    // a reader in another process may hold it after this module is gone.
    DestroyTabs();
    tabs.reset();
    RetireAllAccessibles();
    if (comInitialized) CoUninitialize();
    comInitialized = false;
    StopPictures();
    ReleaseBatchLinks();
    UnregisterWindowClasses(instance);
    plugin->journal = nullptr;
    journal.reset();
    tabStyle.reset();
    plugin.reset();
}

PLUGIN_EXPORT void endPlugin(HINSTANCE instance) {
    try {
        EndPlugin(instance);
    } catch (...) {
    }
}

PLUGIN_EXPORT const char* pluginInfo(int type) {
    switch (type) {
        case 1: return info::kName;
        case 2: return info::kVersion;
        case 3: return info::kAuthor;
        case 4: return info::kReleaseDate;
        case 5: return info::kLink;
        case 6: return info::kContact;
        case 7: return info::kBroadcasts;
        default: return info::kNameAndVersion;
    }
}

PLUGIN_EXPORT void SetTaskWorkspace() {}
