#include "tab/TabCommands.h"

#include "core/PluginState.h"
#include "icons/IconSupply.h"
#include "panel/ShelfPanel.h"
#include "settings/SettingsKeys.h"
#include "style/Style.h"
#include "tab/CommandText.h"
#include "tab/ShelfTab.h"

namespace {

constexpr char kRedrawAll[] = "@TuckrackRedraw 0";
constexpr char kEditorKey[] = "blackbox.editor:";
constexpr char kDefaultEditor[] = "notepad.exe";

bool MaxWidthOf(const ShelfTab& tab) {
    return ReadBool(tab.plugin->settingsPath, KeyText(kShelfMaxWidthKey, tab.shelfNumber), true);
}

void Repaint(HWND window) {
    if (window) InvalidateRect(window, nullptr, FALSE);
}

HWND PanelWindow(const ShelfTab& tab) { return tab.panel ? tab.panel->window : nullptr; }

void AddItem(Menu* menu, const char* label, const char* pattern, int number, bool checked) {
    char command[kLineSize];
    FormatText(command, pattern, number);
    MakeMenuItem(menu, label, command, checked);
}

void ToggleTransparency(ShelfTab& tab, int) {
    PluginState& plugin = *tab.plugin;
    tab.transparent = !tab.transparent;
    if (plugin.transparencySupported) {
        BYTE alpha = tab.transparent ? static_cast<BYTE>(plugin.alpha) : 255;
        SetTransparency(tab.window, alpha);
        if (HWND panel = PanelWindow(tab)) SetTransparency(panel, alpha);
    }
    WriteBool(plugin.settingsPath, KeyText(kShelfTransparentKey, tab.shelfNumber), tab.transparent);
    Repaint(tab.window);
}

void ToggleAlwaysOnTop(ShelfTab& tab, int) {
    tab.alwaysOnTop = !tab.alwaysOnTop;
    HWND order = tab.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
    SetWindowPos(tab.window, order, 0, 0, 0, 0, flags);
    if (HWND panel = PanelWindow(tab)) SetWindowPos(panel, order, 0, 0, 0, 0, flags);
    WriteBool(tab.plugin->settingsPath, KeyText(kShelfAlwaysOnTopKey, tab.shelfNumber), tab.alwaysOnTop);
}

void ToggleMaxWidth(ShelfTab& tab, int) {
    bool wide = MaxWidthOf(tab);
    WriteBool(tab.plugin->settingsPath, KeyText(kShelfMaxWidthKey, tab.shelfNumber), !wide);
    if (tab.panel) tab.panel->SetMaxWidth(MaxWidthOf(tab));
}

void ToggleBorder(ShelfTab& tab, int) {
    PluginState& plugin = *tab.plugin;
    plugin.drawBorders = !plugin.drawBorders;
    WriteBool(plugin.settingsPath, kBorderKey, plugin.drawBorders);
    SendMessageA(plugin.hostWindow, HostBroadcast, 0, reinterpret_cast<LPARAM>(kRedrawAll));
}

void Resize(ShelfTab& tab, int size) {
    tab.iconSize = size;
    TabSize resized = ResizeTab(tab.width, tab.height, tab.Length());
    tab.width = resized.width;
    tab.height = resized.height;
    SetWindowPos(tab.window, nullptr, 0, 0, tab.width, tab.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(tab.window);
    if (tab.panel) tab.panel->SetIconSize(tab.iconSize);
    WriteInt(tab.plugin->settingsPath, KeyText(kShelfIconSizeKey, tab.shelfNumber), tab.iconSize);
}

// The editor gets the settings file as one argument, quoted when its path
// holds blanks, so that it opens the file and not a piece of its path.
void EditSettings(ShelfTab& tab, int) {
    char editor[kLineSize];
    CopyText(editor, ReadString(extensionsrcPath(nullptr), kEditorKey, kDefaultEditor));
    char argument[kLineSize];
    const char* path = tab.plugin->settingsPath;
    if (strpbrk(path, " \t"))
        FormatText(argument, "\"%s\"", path);
    else
        CopyText(argument, path);
    BBExecute(GetBBWnd(), "open", editor, argument, nullptr, SW_SHOWNORMAL, false);
}

void ShowWithPlugins(ShelfTab& tab, bool show) {
    int command = show ? SW_SHOW : SW_HIDE;
    ShowWindow(tab.window, command);
    if (HWND panel = PanelWindow(tab)) ShowWindow(panel, command);
    if (show) {
        Repaint(tab.window);
        Repaint(PanelWindow(tab));
    }
}

void ShowAbout(ShelfTab& tab, int) { ShowAboutBox(*tab.plugin); }
void ShowPlugins(ShelfTab& tab, int) { ShowWithPlugins(tab, true); }
void HidePlugins(ShelfTab& tab, int) {
    if (tab.plugin->togglePlugins) ShowWithPlugins(tab, false);
}
void TogglePlugins(ShelfTab& tab, int) {
    PluginState& plugin = *tab.plugin;
    plugin.togglePlugins = !plugin.togglePlugins;
    WriteBool(plugin.settingsPath, kToggleKey, plugin.togglePlugins);
}
void ToggleGlueToEdge(ShelfTab& tab, int) {
    tab.glueWindow = !tab.glueWindow;
    WriteBool(tab.plugin->settingsPath, KeyText(kShelfGlueWindowKey, tab.shelfNumber), tab.glueWindow);
}
void ToggleAllowTip(ShelfTab& tab, int) {
    tab.tooltip = !tab.tooltip;
    if (tab.panel) tab.panel->SetTooltipsActive(tab.tooltip);
    WriteBool(tab.plugin->settingsPath, KeyText(kShelfTooltipKey, tab.shelfNumber), tab.tooltip);
}
void ToggleDouble(ShelfTab& tab, int) {
    PluginState& plugin = *tab.plugin;
    plugin.doubleClick = !plugin.doubleClick;
    WriteBool(plugin.settingsPath, kDoubleClickKey, plugin.doubleClick);
}
void Redraw(ShelfTab& tab, int) {
    Repaint(tab.window);
    Repaint(PanelWindow(tab));
}
template <int kSize>
void ResizeTo(ShelfTab& tab, int) {
    Resize(tab, kSize);
}
// The focus goes to one shelf: the command names it.
void Focus(ShelfTab& tab, int) { tab.FocusShelf(GetForegroundWindow()); }
void ExecuteIcon(ShelfTab& tab, int position) {
    if (tab.panel) tab.panel->LaunchIcon(position);
}
void DeleteIcon(ShelfTab& tab, int position) {
    if (tab.panel) tab.panel->DeleteIcon(position);
}

// Every broadcast command the tabs obey, one row each: adding a command is
// adding its row and its handler. The handler gets the icon position for
// icon words, and 0 otherwise.
const struct CommandRow {
    const char* word;
    Addressing addressing;
    void (*handler)(ShelfTab& tab, int iconPosition);
} kCommands[] = {
    {"@BBShowPlugins", Addressing::HostWord, ShowPlugins},
    {"@BBHidePlugins", Addressing::HostWord, HidePlugins},
    {"About", Addressing::PluginWord, ShowAbout},
    {"ToggleTransparency", Addressing::PluginWord, ToggleTransparency},
    {"ToggleAlwaysOnTop", Addressing::PluginWord, ToggleAlwaysOnTop},
    {"TogglePlugins", Addressing::PluginWord, TogglePlugins},
    {"ToggleGlueToEdge", Addressing::PluginWord, ToggleGlueToEdge},
    {"ToggleMaxWidth", Addressing::PluginWord, ToggleMaxWidth},
    {"ToggleAllowTip", Addressing::PluginWord, ToggleAllowTip},
    {"ToggleBorder", Addressing::PluginWord, ToggleBorder},
    {"ToggleDouble", Addressing::PluginWord, ToggleDouble},
    {"Redraw", Addressing::PluginWord, Redraw},
    {"Size16", Addressing::PluginWord, ResizeTo<16>},
    {"Size32", Addressing::PluginWord, ResizeTo<32>},
    {"Size48", Addressing::PluginWord, ResizeTo<48>},
    {"Size64", Addressing::PluginWord, ResizeTo<64>},
    {"EditSettings", Addressing::PluginWord, EditSettings},
    {"Focus", Addressing::OneShelfWord, Focus},
    {"IconExecute", Addressing::IconWord, ExecuteIcon},
    {"IconDelete", Addressing::IconWord, DeleteIcon},
};

}  // namespace

void ShowTabMenu(ShelfTab& tab) {
    PluginState& plugin = *tab.plugin;
    plugin.tabMenu.Release();
    const int shelf = tab.shelfNumber;

    Menu* config = MakeMenu("Configuration");
    AddItem(config, "Always On Top", "@TuckrackToggleAlwaysOnTop %d", shelf, tab.alwaysOnTop);
    AddItem(config, "Toggle With Plugins", "@TuckrackTogglePlugins %d", 1, plugin.togglePlugins);
    AddItem(config, "Transparency", "@TuckrackToggleTransparency %d", shelf, tab.transparent);
    AddItem(config, "Glue To Edge", "@TuckrackToggleGlueToEdge %d", shelf, tab.glueWindow);
    AddItem(config, "Draw Borders", "@TuckrackToggleBorder %d", 1, plugin.drawBorders);
    AddItem(config, "Max Width", "@TuckrackToggleMaxWidth %d", shelf, MaxWidthOf(tab));
    AddItem(config, "Allow Tooltip", "@TuckrackToggleAllowTip %d", shelf, tab.tooltip);
    AddItem(config, "Double Click Mode", "@TuckrackToggleDouble %d", 1, plugin.doubleClick);
    AddItem(config, "Edit Settings", "@TuckrackEditSettings %d", 1, false);

    Menu* size = MakeMenu("Icon Size");
    AddItem(size, "16 x 16", "@TuckrackSize16 %d", shelf, tab.iconSize == 16);
    AddItem(size, "32 x 32", "@TuckrackSize32 %d", shelf, tab.iconSize == 32);
    AddItem(size, "48 x 48", "@TuckrackSize48 %d", shelf, tab.iconSize == 48);
    AddItem(size, "64 x 64", "@TuckrackSize64 %d", shelf, tab.iconSize == 64);

    plugin.tabMenu.Reset(MakeMenu(plugin.name));
    Menu* main = plugin.tabMenu.Get();
    MakeSubmenu(main, config, "Configuration");
    MakeSubmenu(main, size, "Change Size");
    MakeMenuItem(main, "About", "@TuckrackAbout 1", false);
    ShowMenu(main);
}

void HandleBroadcast(ShelfTab& tab, const char* text) {
    if (!text) return;
    char word[kLineSize] = {};
    char number[kLineSize] = {};
    char rest[kLineSize] = {};
    char* words[] = {word, number};
    BBTokenize(text, words, 2, rest);
    // However the host fills them, the buffers end within their size.
    word[kLineSize - 1] = number[kLineSize - 1] = rest[kLineSize - 1] = '\0';

    int shelf = LeadingNumber(number);
    if (shelf != 0 && shelf != tab.shelfNumber) return;
    const CommandRow* row = FindCommand(kCommands, word, tab.plugin->name);
    if (!row) return;
    if (row->addressing == Addressing::OneShelfWord && shelf != tab.shelfNumber) return;
    // A position that is missing or no whole number names no icon.
    int position = 0;
    if (row->addressing == Addressing::IconWord && !WholeNumber(rest, position)) return;
    row->handler(tab, position);
}

void HandleReconfigure(ShelfTab& tab) {
    tab.plugin->tabMenu.Release();
    LoadStyle(*tab.style, "button");
    Repaint(tab.window);
    // A reconfigure takes every picture anew, as the user may have changed
    // the files behind them.
    if (tab.plugin->pictures) tab.plugin->pictures->ClearKept();
    if (tab.panel) {
        LoadStyle(tab.panel->style, "label");
        tab.panel->RenewPictures();
        Repaint(tab.panel->window);
    }
}
