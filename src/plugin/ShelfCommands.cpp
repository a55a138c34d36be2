#include "plugin/ShelfCommands.h"

#include <windows.h>

#include "core/HostApi.h"
#include "core/PluginState.h"
#include "settings/SettingsWatch.h"
#include "tab/ShelfTab.h"
#include "tab/TabCommands.h"

// Every broadcast command the shelves obey, one row each: adding a command
// is adding its word to CommandText.h and its row here, whose handler calls
// the tab's method for a setting of the shelf, or a handler of TabCommands
// for the icons and the shelves. The handler gets the icon position for icon
// words, and 0 otherwise.
struct CommandRow {
    const char* word;
    Addressing addressing;
    void (*handler)(ShelfTab& tab, int iconPosition);
    // For IconNumbersWord: the count of whole numbers after the shelf, and
    // the handler that takes them.
    int numberCount = 0;
    void (*numbersHandler)(ShelfTab& tab, const int* numbers) = nullptr;
};

namespace {

namespace word = command_word;

// The most whole numbers a command takes after its shelf.
constexpr int kMostCommandNumbers = 3;

const CommandRow kCommands[] = {
    {word::kShowPlugins, Addressing::HostWord, [](ShelfTab& tab, int) { tab.ShowWithPlugins(); }},
    {word::kHidePlugins, Addressing::HostWord, [](ShelfTab& tab, int) { tab.HideWithPlugins(); }},
    {word::kAbout, Addressing::PluginWord, TabCommands::ShowAbout},
    {word::kToggleTransparency, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.ToggleTransparency(); }},
    {word::kToggleAlwaysOnTop, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.ToggleAlwaysOnTop(); }},
    {word::kTogglePlugins, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.TogglePlugins(); }},
    {word::kToggleGlueToEdge, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.ToggleGlueToEdge(); }},
    {word::kToggleMaxWidth, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.ToggleMaxWidth(); }},
    {word::kToggleAllowTip, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.ToggleTooltips(); }},
    {word::kToggleBorder, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.ToggleBorders(); }},
    {word::kToggleDouble, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.ToggleDoubleClick(); }},
    {word::kRedraw, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.Redraw(); }},
    {word::kSize16, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.SetIconSize(16); }},
    {word::kSize32, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.SetIconSize(32); }},
    {word::kSize48, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.SetIconSize(48); }},
    {word::kSize64, Addressing::PluginWord, [](ShelfTab& tab, int) { tab.SetIconSize(64); }},
    {word::kEditSettings, Addressing::PluginWord, TabCommands::EditSettings},
    {word::kFocus, Addressing::OneShelfWord, TabCommands::Focus},
    {word::kNewShelf, Addressing::OneShelfWord, TabCommands::NewShelf},
    {word::kRemoveShelf, Addressing::OneShelfWord, TabCommands::RemoveShelf},
    {word::kIconExecute, Addressing::IconWord, TabCommands::ExecuteIcon},
    {word::kIconDelete, Addressing::IconWord, TabCommands::DeleteIcon},
    {word::kIconMove, Addressing::IconNumbersWord, nullptr, 2, TabCommands::MoveIcon},
    {word::kIconMoveToShelf, Addressing::IconNumbersWord, nullptr, 3, TabCommands::MoveIconToShelf},
    {word::kIconEdit, Addressing::IconWord, TabCommands::EditIcon},
    {word::kUndo, Addressing::OnceWord, TabCommands::Undo},
};

}  // namespace

bool ReadCommand(const char* text, const char* pluginName, ReadBroadcast& command) {
    if (!text) return false;
    char first[kLineSize] = {};
    char* words[] = {first, command.number};
    BBTokenize(text, words, 2, command.rest);
    // However the host fills them, the buffers end within their size.
    first[kLineSize - 1] = command.number[kLineSize - 1] = command.rest[kLineSize - 1] = '\0';
    command.row = FindCommand(kCommands, first, pluginName);
    command.shelf = LeadingNumber(command.number);
    return command.row != nullptr;
}

void CarryOut(const ReadBroadcast& command, PluginState& plugin, ShelfTab& tab) {
    const CommandRow* row = command.row;
    const int own = tab.ShelfNumber();
    if (!row || (command.shelf != 0 && command.shelf != own)) return;
    if (row->addressing == Addressing::OneShelfWord && command.shelf != own) return;
    if (row->addressing == Addressing::IconNumbersWord) {
        int numbers[kMostCommandNumbers] = {};
        int named = 0;
        if (!WholeNumber(command.number, named) || named != own || row->numberCount > kMostCommandNumbers ||
            !WholeNumbers(command.rest, numbers, row->numberCount))
            return;
        OwnSettingsWrites writes(plugin.settingsWatch);
        row->numbersHandler(tab, numbers);
        return;
    }
    if (row->addressing == Addressing::OnceWord && !CarriesOutOnce(command.number, command.rest, own)) return;
    // A position that is missing or no whole number names no icon.
    int position = 0;
    if (row->addressing == Addressing::IconWord && !WholeNumber(command.rest, position)) return;
    OwnSettingsWrites writes(plugin.settingsWatch);
    row->handler(tab, position);
}
