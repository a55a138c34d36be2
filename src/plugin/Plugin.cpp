// The entry points the host calls, the plugin-wide objects they work on,
// and the order in which those are made and destroyed.
#include <windows.h>
#include <objbase.h>

#include <memory>
#include <string>

#include "access/ShelfAccessible.h"
#include "core/PluginState.h"
#include "core/WindowClass.h"
#include "icons/IconSupply.h"
#include "panel/Launch.h"
#include "panel/ShelfPanel.h"
#include "plugin/Shelves.h"
#include "settings/ChangeJournal.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsWatch.h"
#include "style/Style.h"
#include "tab/ShelfTab.h"

#define PLUGIN_EXPORT extern "C"

namespace {

// Made when the module loads, in this order, before the host calls anything.
std::unique_ptr<PluginState> plugin = std::make_unique<PluginState>();
std::unique_ptr<StyleRecord> tabStyle = std::make_unique<StyleRecord>();
std::unique_ptr<Shelves> shelves;
std::unique_ptr<IconSupply> pictures;
std::unique_ptr<ChangeJournal> journal;

// Each load of the module serves one start and one end.
enum class Lifecycle { Loaded, Running, Failed, Ended };
Lifecycle lifecycle = Lifecycle::Loaded;
bool comInitialized = false;

bool RegisterWindowClasses() {
    DWORD code = RegisterRecordClass<ShelfTab>(plugin->instance, plugin->name);
    if (code == 0) code = RegisterRecordClass<ShelfPanel>(plugin->instance, info::kPanelClassName, CS_DBLCLKS);
    if (code == 0) code = RegisterShelvesClass(plugin->instance);
    if (code == 0) return true;
    ShowErrorBox(*plugin, code);
    return false;
}

void UnregisterWindowClasses(HINSTANCE instance) {
    UnregisterShelvesClass(instance);
    UnregisterRecordClass(instance, info::kPanelClassName);
    UnregisterRecordClass(instance, info::kName);
}

void DestroyShelves() {
    if (shelves) shelves->Stop();
    shelves.reset();
}

// The panels are gone first, so nothing waits for a picture any more; the
// worker is joined here, so the module can be unloaded as soon as the host likes.
void StopPictures() {
    if (pictures) pictures->Stop();
    if (plugin) plugin->pictures = nullptr;
    pictures.reset();
}

std::unique_ptr<SettingsWatch> watch;

// A watch that gets no timer notices no edit from elsewhere, but it still
// keeps track of the plugin's own writes and applies the file when asked,
// as after an undo.
void StartWatching(HINSTANCE instance) {
    const auto reload = [](const std::string& before, const std::string& after) {
        return shelves && shelves->Reload(before, after);
    };
    watch = std::make_unique<SettingsWatch>(plugin->settingsPath, reload);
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
    LoadStyle(*tabStyle, "button");
    shelves = std::make_unique<Shelves>(*plugin, *tabStyle);
    if (!shelves->Start(count)) {
        DestroyShelves();
        StopPictures();
        UnregisterWindowClasses(instance);
        return 1;
    }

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
    DestroyShelves();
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
