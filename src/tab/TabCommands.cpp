#include "tab/TabCommands.h"

#include "core/PluginState.h"
#include "icons/IconSupply.h"
#include "panel/ShelfPanel.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsWatch.h"
#include "style/Style.h"
#include "tab/CommandText.h"
#include "tab/ShelfTab.h"

namespace {

constexpr char kRedrawAll[] = "@TuckrackRedraw 0";
constexpr char kEditorKey[] = "blackbox.editor:";
constexpr char kDefaultEditor[] = "notepad.exe";

struct KeyText {
    char text[kLineSize];
    KeyText(const char* pattern, int shelf) { FormatText(text, pattern, shelf); }
};

bool MaxWidthOf(const ShelfTab& tab) {
    return ReadBool(tab.plugin->settingsPath, KeyText(kShelfMaxWidthKey, tab.index).text, true);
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

void SetTransparent(ShelfTab& tab, bool transparent) {
    PluginState& plugin = *tab.plugin;
    tab.transparent = transparent;
    if (plugin.transparencySupported) {
        BYTE alpha = tab.transparent ? static_cast<BYTE>(plugin.alpha) : 255;
        SetTransparency(tab.window, alpha);
        if (HWND panel = PanelWindow(tab)) SetTransparency(panel, alpha);
    }
    Repaint(tab.window);
}

void ToggleTransparency(ShelfTab& tab) {
    SetTransparent(tab, !tab.transparent);
    WriteBool(tab.plugin->settingsPath, KeyText(kShelfTransparentKey, tab.index).text, tab.transparent);
}

void SetAlwaysOnTop(ShelfTab& tab, bool onTop) {
    tab.alwaysOnTop = onTop;
    HWND order = tab.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
    SetWindowPos(tab.window, order, 0, 0, 0, 0, flags);
    if (HWND panel = PanelWindow(tab)) SetWindowPos(panel, order, 0, 0, 0, 0, flags);
}

void ToggleAlwaysOnTop(ShelfTab& tab) {
    SetAlwaysOnTop(tab, !tab.alwaysOnTop);
    WriteBool(tab.plugin->settingsPath, KeyText(kShelfAlwaysOnTopKey, tab.index).text, tab.alwaysOnTop);
}

void SetTooltip(ShelfTab& tab, bool tooltip) {
    tab.tooltip = tooltip;
    if (tab.panel) tab.panel->SetTooltipsActive(tab.tooltip);
}

void ToggleMaxWidth(ShelfTab& tab) {
    bool wide = MaxWidthOf(tab);
    WriteBool(tab.plugin->settingsPath, KeyText(kShelfMaxWidthKey, tab.index).text, !wide);
    if (tab.panel) tab.panel->SetMaxWidth(MaxWidthOf(tab));
}

void ToggleBorder(ShelfTab& tab) {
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
    WriteInt(tab.plugin->settingsPath, KeyText(kShelfIconSizeKey, tab.index).text, tab.iconSize);
}

// The editor gets the settings file as one argument, quoted when its path
// holds blanks, so that it opens the file and not a piece of its path.
void EditSettings(const ShelfTab& tab) {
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

void Carry(ShelfTab& tab, TabCommand command, int shelf, const char* commandWord, const char* rest) {
    PluginState& plugin = *tab.plugin;
    switch (command) {
        case TabCommand::About:
            ShowAboutBox(plugin);
            break;
        case TabCommand::ToggleTransparency:
            ToggleTransparency(tab);
            break;
        case TabCommand::ToggleAlwaysOnTop:
            ToggleAlwaysOnTop(tab);
            break;
        case TabCommand::TogglePlugins:
            plugin.togglePlugins = !plugin.togglePlugins;
            WriteBool(plugin.settingsPath, kToggleKey, plugin.togglePlugins);
            break;
        case TabCommand::ToggleGlueToEdge:
            tab.glueWindow = !tab.glueWindow;
            WriteBool(plugin.settingsPath, KeyText(kShelfGlueWindowKey, tab.index).text, tab.glueWindow);
            break;
        case TabCommand::ToggleMaxWidth:
            ToggleMaxWidth(tab);
            break;
        case TabCommand::ToggleAllowTip:
            SetTooltip(tab, !tab.tooltip);
            WriteBool(plugin.settingsPath, KeyText(kShelfTooltipKey, tab.index).text, tab.tooltip);
            break;
        case TabCommand::ToggleBorder:
            ToggleBorder(tab);
            break;
        case TabCommand::ToggleDouble:
            plugin.doubleClick = !plugin.doubleClick;
            WriteBool(plugin.settingsPath, kDoubleClickKey, plugin.doubleClick);
            break;
        case TabCommand::Redraw:
            Repaint(tab.window);
            Repaint(PanelWindow(tab));
            break;
        case TabCommand::Size16:
            Resize(tab, 16);
            break;
        case TabCommand::Size32:
            Resize(tab, 32);
            break;
        case TabCommand::Size48:
            Resize(tab, 48);
            break;
        case TabCommand::Size64:
            Resize(tab, 64);
            break;
        case TabCommand::EditSettings:
            EditSettings(tab);
            break;
        case TabCommand::Focus:
            // The focus goes to one shelf: the command must name it.
            if (shelf == tab.index) tab.FocusShelf(GetForegroundWindow());
            break;
        case TabCommand::Icon: {
            // A position that is missing or no whole number names no icon.
            int position = 0;
            if (tab.panel && WholeNumber(rest, position)) tab.panel->IconCommand(commandWord, position);
            break;
        }
        case TabCommand::None:
            break;
    }
}

}  // namespace

void ShowTabMenu(ShelfTab& tab) {
    PluginState& plugin = *tab.plugin;
    plugin.ReleaseTabMenu();
    const int shelf = tab.index;

    plugin.configMenu = MakeMenu("Configuration");
    Menu* config = plugin.configMenu;
    AddItem(config, "Always On Top", "@TuckrackToggleAlwaysOnTop %d", shelf, tab.alwaysOnTop);
    AddItem(config, "Toggle With Plugins", "@TuckrackTogglePlugins %d", 1, plugin.togglePlugins);
    AddItem(config, "Transparency", "@TuckrackToggleTransparency %d", shelf, tab.transparent);
    AddItem(config, "Glue To Edge", "@TuckrackToggleGlueToEdge %d", shelf, tab.glueWindow);
    AddItem(config, "Draw Borders", "@TuckrackToggleBorder %d", 1, plugin.drawBorders);
    AddItem(config, "Max Width", "@TuckrackToggleMaxWidth %d", shelf, MaxWidthOf(tab));
    AddItem(config, "Allow Tooltip", "@TuckrackToggleAllowTip %d", shelf, tab.tooltip);
    AddItem(config, "Double Click Mode", "@TuckrackToggleDouble %d", 1, plugin.doubleClick);
    AddItem(config, "Edit Settings", "@TuckrackEditSettings %d", 1, false);

    plugin.sizeMenu = MakeMenu("Icon Size");
    Menu* size = plugin.sizeMenu;
    AddItem(size, "16 x 16", "@TuckrackSize16 %d", shelf, tab.iconSize == 16);
    AddItem(size, "32 x 32", "@TuckrackSize32 %d", shelf, tab.iconSize == 32);
    AddItem(size, "48 x 48", "@TuckrackSize48 %d", shelf, tab.iconSize == 48);
    AddItem(size, "64 x 64", "@TuckrackSize64 %d", shelf, tab.iconSize == 64);

    plugin.mainMenu = MakeMenu(plugin.name);
    MakeSubmenu(plugin.mainMenu, plugin.configMenu, "Configuration");
    MakeSubmenu(plugin.mainMenu, plugin.sizeMenu, "Change Size");
    MakeMenuItem(plugin.mainMenu, "About", "@TuckrackAbout 1", false);
    ShowMenu(plugin.mainMenu);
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
    if (shelf != 0 && shelf != tab.index) return;

    if (_stricmp(word, "@BBShowPlugins") == 0) {
        ShowWithPlugins(tab, true);
        return;
    }
    if (_stricmp(word, "@BBHidePlugins") == 0) {
        if (tab.plugin->togglePlugins) ShowWithPlugins(tab, false);
        return;
    }
    // Only this plugin's own commands: "@", its name, then the command word.
    const char* commandWord = CommandWordOf(word, tab.plugin->name);
    if (!commandWord) return;
    OwnSettingsWrites own(tab.plugin->settingsWatch);
    Carry(tab, LookUpCommand(commandWord), shelf, commandWord, rest);
}

void HandleReconfigure(ShelfTab& tab) {
    tab.plugin->ReleaseTabMenu();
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

void ApplyShelfSettings(ShelfTab& tab, const ShelfSettings& wanted, const SettingsChange& change) {
    if (wanted.transparent != tab.transparent || (change.alphaChanged && wanted.transparent))
        SetTransparent(tab, wanted.transparent);
    if (wanted.alwaysOnTop != tab.alwaysOnTop) SetAlwaysOnTop(tab, wanted.alwaysOnTop);
    if (wanted.tooltip != tab.tooltip) SetTooltip(tab, wanted.tooltip);
    // Gluing switched on takes effect at once, as it would at the next start.
    const bool place = wanted.x != tab.x || wanted.y != tab.y || wanted.iconSize != tab.iconSize ||
                       (wanted.glueWindow && !tab.glueWindow);
    tab.glueWindow = wanted.glueWindow;
    tab.iconSize = wanted.iconSize;
    if (place) tab.PlaceAt(wanted.x, wanted.y);
    if (change.bordersChanged) Repaint(tab.window);
    if (!tab.panel) return;
    const bool wide = MaxWidthOf(tab);
    if (place || change.iconsChanged || wide != tab.panel->maxWidth)
        tab.panel->Refresh(tab.iconSize, wide, change.iconsChanged);
    else if (change.bordersChanged)
        Repaint(PanelWindow(tab));
}
