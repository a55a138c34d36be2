// The settings of one shelf as its commands change them: each toggle and
// size takes effect on the tab and its open panel, and is written to the
// settings file as one change remembered under its label.
#include "tab/ShelfTab.h"

#include "core/CommandText.h"
#include "core/PluginState.h"
#include "icons/IconSupply.h"
#include "panel/ShelfPanel.h"
#include "settings/ChangeJournal.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "style/HighContrast.h"
#include "style/Style.h"

namespace {

void Repaint(HWND window) {
    if (window) InvalidateRect(window, nullptr, FALSE);
}

}  // namespace

HWND ShelfTab::PanelWindow() const { return panel ? panel->Window() : nullptr; }

void ShelfTab::SetTransparent(bool value) {
    transparent = value;
    if (plugin->transparencySupported) {
        BYTE alpha = ShownAlpha(*plugin, transparent);
        SetTransparency(window, alpha);
        if (HWND panelWindow = PanelWindow()) SetTransparency(panelWindow, alpha);
    }
    Repaint(window);
}

void ShelfTab::ToggleTransparency() {
    SetTransparent(!transparent);
    WriteSetting(change_label::kTransparency, KeyText(kShelfTransparentKey, shelfNumber), transparent);
}

void ShelfTab::SetAlwaysOnTop(bool onTop) {
    alwaysOnTop = onTop;
    HWND order = alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST;
    const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
    SetWindowPos(window, order, 0, 0, 0, 0, flags);
    if (HWND panelWindow = PanelWindow()) SetWindowPos(panelWindow, order, 0, 0, 0, 0, flags);
}

void ShelfTab::ToggleAlwaysOnTop() {
    SetAlwaysOnTop(!alwaysOnTop);
    WriteSetting(change_label::kAlwaysOnTop, KeyText(kShelfAlwaysOnTopKey, shelfNumber), alwaysOnTop);
}

void ShelfTab::SetTooltip(bool value) {
    tooltip = value;
    if (panel) panel->SetTooltipsActive(tooltip);
}

void ShelfTab::ToggleMaxWidth() {
    bool wide = MaxWidth();
    WriteSetting(change_label::kMaxWidth, KeyText(kShelfMaxWidthKey, shelfNumber), !wide);
    if (panel) panel->SetMaxWidth(MaxWidth());
}

void ShelfTab::ToggleBorders() {
    plugin->drawBorders = !plugin->drawBorders;
    WriteSetting(change_label::kDrawBorders, kBorderKey, plugin->drawBorders);
    char redrawAll[kLineSize];
    FormatCommand(redrawAll, info::kName, command_word::kRedraw, 0);
    SendMessageA(plugin->hostWindow, HostBroadcast, 0, reinterpret_cast<LPARAM>(redrawAll));
}

// The size already checked is no change: nothing is written. A new one
// may move the tab as well; both are one change.
void ShelfTab::SetIconSize(int size) {
    if (size == iconSize) return;
    ChangeScope change(plugin->journal, change_label::kIconSize);
    iconSize = size;
    TabSize resized = ResizeTab(width, height, Length());
    width = resized.width;
    height = resized.height;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(window);
    if (panel) panel->SetIconSize(iconSize);
    WriteSetting(change_label::kIconSize, KeyText(kShelfIconSizeKey, shelfNumber), iconSize);
}

void ShelfTab::SetShown(bool show) {
    int command = show ? SW_SHOW : SW_HIDE;
    ShowWindow(window, command);
    if (HWND panelWindow = PanelWindow()) ShowWindow(panelWindow, command);
    if (show) {
        Repaint(window);
        Repaint(PanelWindow());
    }
}

void ShelfTab::ShowWithPlugins() { SetShown(true); }

void ShelfTab::HideWithPlugins() {
    if (plugin->togglePlugins) SetShown(false);
}

void ShelfTab::TogglePlugins() {
    plugin->togglePlugins = !plugin->togglePlugins;
    WriteSetting(change_label::kTogglePlugins, kToggleKey, plugin->togglePlugins);
}

void ShelfTab::ToggleGlueToEdge() {
    glueWindow = !glueWindow;
    WriteSetting(change_label::kGlueToEdge, KeyText(kShelfGlueWindowKey, shelfNumber), glueWindow);
}

void ShelfTab::ToggleTooltips() {
    SetTooltip(!tooltip);
    WriteSetting(change_label::kTooltips, KeyText(kShelfTooltipKey, shelfNumber), tooltip);
}

void ShelfTab::ToggleDoubleClick() {
    plugin->doubleClick = !plugin->doubleClick;
    WriteSetting(change_label::kDoubleClick, kDoubleClickKey, plugin->doubleClick);
}

void ShelfTab::Redraw() {
    Repaint(window);
    Repaint(PanelWindow());
}

void ShelfTab::Reconfigure() {
    plugin->tabMenu.Release();
    LoadStyle(*style, "button");
    Repaint(window);
    // A reconfigure takes every picture anew, as the user may have changed
    // the files behind them.
    if (plugin->pictures) plugin->pictures->ClearKept();
    if (panel) panel->Reconfigure();
}

void ShelfTab::ApplySettings(const ShelfSettings& wanted, const SettingsChange& change) {
    if (wanted.transparent != transparent || (change.alphaChanged && wanted.transparent))
        SetTransparent(wanted.transparent);
    if (wanted.alwaysOnTop != alwaysOnTop) SetAlwaysOnTop(wanted.alwaysOnTop);
    if (wanted.tooltip != tooltip) SetTooltip(wanted.tooltip);
    // Gluing switched on takes effect at once, as it would at the next start.
    const bool place =
        wanted.x != x || wanted.y != y || wanted.iconSize != iconSize || (wanted.glueWindow && !glueWindow);
    glueWindow = wanted.glueWindow;
    iconSize = wanted.iconSize;
    if (place) PlaceAt(wanted.x, wanted.y);
    if (change.bordersChanged) Repaint(window);
    if (!panel) return;
    const bool wide = MaxWidth();
    if (place || change.iconsChanged || wide != panel->MaxWidth())
        panel->Refresh(iconSize, wide, change.iconsChanged);
    else if (change.bordersChanged)
        Repaint(PanelWindow());
}
