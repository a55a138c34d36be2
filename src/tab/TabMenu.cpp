// The tab's right-click menu. It changes nothing itself: each item carries
// a broadcast command, which the host sends back to the plugin's shelves.
#include "core/CommandText.h"
#include "core/PluginState.h"
#include "settings/ChangeJournal.h"
#include "tab/ShelfTab.h"

namespace {

void AddItem(Menu* menu, const char* label, const char* word, int shelf, bool checked) {
    char command[kLineSize];
    FormatCommand(command, info::kName, word, shelf);
    MakeMenuItem(menu, label, command, checked);
}

// "Undo" and what it takes back; with nothing to take back, an item without
// a command, which the host shows greyed.
void AddUndoItem(Menu* menu, const ChangeJournal* journal, int shelf) {
    if (!journal || !journal->CanUndo()) {
        MakeMenuItem(menu, "Undo", "", false);
        return;
    }
    char label[kLineSize];
    FormatText(label, "Undo %s", journal->LastLabel().c_str());
    AddItem(menu, label, command_word::kUndo, shelf, false);
}

}  // namespace

void ShelfTab::ShowMenu() {
    namespace word = command_word;
    plugin->tabMenu.Release();
    const int shelf = shelfNumber;

    Menu* config = MakeMenu("Configuration");
    AddItem(config, change_label::kAlwaysOnTop, word::kToggleAlwaysOnTop, shelf, alwaysOnTop);
    AddItem(config, change_label::kTogglePlugins, word::kTogglePlugins, 1, plugin->togglePlugins);
    AddItem(config, change_label::kTransparency, word::kToggleTransparency, shelf, transparent);
    AddItem(config, change_label::kGlueToEdge, word::kToggleGlueToEdge, shelf, glueWindow);
    AddItem(config, change_label::kDrawBorders, word::kToggleBorder, 1, plugin->drawBorders);
    AddItem(config, change_label::kMaxWidth, word::kToggleMaxWidth, shelf, MaxWidth());
    AddItem(config, change_label::kTooltips, word::kToggleAllowTip, shelf, tooltip);
    AddItem(config, change_label::kDoubleClick, word::kToggleDouble, 1, plugin->doubleClick);
    AddItem(config, "Edit Settings", word::kEditSettings, 1, false);

    Menu* size = MakeMenu(change_label::kIconSize);
    AddItem(size, "16 x 16", word::kSize16, shelf, iconSize == 16);
    AddItem(size, "32 x 32", word::kSize32, shelf, iconSize == 32);
    AddItem(size, "48 x 48", word::kSize48, shelf, iconSize == 48);
    AddItem(size, "64 x 64", word::kSize64, shelf, iconSize == 64);

    plugin->tabMenu.Reset(MakeMenu(plugin->name));
    Menu* main = plugin->tabMenu.Get();
    MakeSubmenu(main, config, "Configuration");
    MakeSubmenu(main, size, "Change Size");
    AddUndoItem(main, plugin->journal, shelf);
    AddItem(main, change_label::kNewShelf, word::kNewShelf, shelf, false);
    // The last shelf cannot go: an item without a command shows greyed.
    if (ShelfCount() > 1)
        AddItem(main, change_label::kRemoveShelf, word::kRemoveShelf, shelf, false);
    else
        MakeMenuItem(main, change_label::kRemoveShelf, "", false);
    AddItem(main, "About", word::kAbout, 1, false);
    ::ShowMenu(main);
}
