// One shelf's tab: a small window glued to an edge of the work area.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>

#include "core/Monitors.h"
#include "core/Text.h"
#include "settings/IconEntries.h"
#include "settings/SettingsDocument.h"
#include "settings/SettingsLines.h"
#include "tab/TabGeometry.h"

struct PluginState;
struct ShelfSettings;
struct StyleRecord;
class ShelfOwner;
class ShelfPanel;
struct AccessibleQuery;

// What changed in the settings file besides the shelf's own keys.
struct SettingsChange {
    bool alphaChanged = false;
    bool bordersChanged = false;
    bool iconsChanged = false;  // the lines of this shelf's icons
};

class ShelfTab {
public:
    // The size of the tab's monitor when last measured; with one monitor,
    // that of the virtual screen. Public, because a test sets what it was
    // before a display change.
    int virtualWidth = 0;
    int virtualHeight = 0;

    ShelfTab();
    // Destroys what Create made, as Destroy does.
    ~ShelfTab();
    ShelfTab(const ShelfTab&) = delete;
    ShelfTab& operator=(const ShelfTab&) = delete;

    // 0 when the window stands, -1 (after the error box) when it cannot be made.
    // The tab is shelf `number`; owner, when there is one, holds every shelf.
    // The hot key comes with every shelf's, from ApplyShelfHotKeys.
    int Create(PluginState& plugin, StyleRecord& style, int number, ShelfOwner* owner = nullptr);
    void Destroy();
    // The shelf takes another number, as its owner renumbers the shelves:
    // its hot key, as it was read, answers under it (no box: the text was
    // judged when it was read), and its panel and name follow.
    void Renumber(int number);
    void OpenPanel();
    // The settings file as a change made from this shelf changes it: with
    // the journal, the watch, and the shelf's position for a file that lost
    // it.
    SettingsDocument Document() const;
    // A change of the settings made from this shelf (a toggle, a size, a
    // moved tab): the edit runs on the file as it is now, after the shelf's
    // own position keys when the file lost them, and replaces the file in one
    // rewrite, remembered for Undo under label. A null label marks a
    // correction the plugin makes of its own accord (ChangeJournal::Correct).
    // Nothing is written where no file can take it; a failed rewrite leaves
    // the file as it was and says so. True when the file holds the change.
    bool ChangeSettings(const char* label, const std::function<bool(SettingsLines& lines)>& edit) const;
    // One changed key, as ChangeSettings writes it.
    bool WriteSetting(const char* label, const char* key, bool value) const;
    bool WriteSetting(const char* label, const char* key, int value) const;
    void ClosePanel();
    // The hot key and @TuckrackFocus: opens the panel with the keyboard focus
    // on its first icon, or closes a panel that has it. previous is the window
    // in front now, which gets the foreground back when the panel closes.
    void FocusShelf(HWND previous);
    // Closes the panel and gives the foreground back to the window that had
    // it before the keyboard opened the shelf, if that window still exists.
    void ClosePanelFromKeyboard();
    // Puts the tab where the settings file now says, with the shape its icon
    // size gives, through the same gluing and clamping as any move. The file
    // already holds the place, so only a correction of it is written.
    void PlaceAt(int x, int y);

    // The tab's sides, in its window's pixels: the icons plus a margin on
    // each side, and the thickness.
    ShelfLengths Lengths() const;
    int Length() const { return Lengths().Length(); }
    int Dpi() const { return dpi_; }
    bool PanelOpen() const { return panel != nullptr; }
    HWND Window() const { return window; }
    int ShelfNumber() const { return shelfNumber; }
    // The shelves standing beside this one; a tab alone is the only one.
    int ShelfCount() const;
    ShelfOwner* Owner() const { return owner_; }
    // The maxWidth key as the file holds it now.
    bool MaxWidth() const;
    int IconSize() const { return iconSize; }
    PluginState& Plugin() const { return *plugin; }
    // Null while the panel is closed.
    ShelfPanel* Panel() const { return panel.get(); }

    // The commands that change a setting, in TabSettings.cpp. Each takes
    // effect on the tab and its open panel and writes its key as one change
    // under its label; the plugin-wide ones (borders, plugins, double click)
    // are carried out by the tab that obeys the command.
    void ToggleTransparency();
    void ToggleAlwaysOnTop();
    void ToggleMaxWidth();
    void ToggleGlueToEdge();
    void ToggleTooltips();
    void ToggleBorders();
    void TogglePlugins();
    void ToggleDoubleClick();
    void SetIconSize(int size);
    // The host shows or hides its plugins: hiding follows the plugins toggle.
    void ShowWithPlugins();
    void HideWithPlugins();
    void Redraw();
    // The host's reconfigure: the style and every picture anew.
    void Reconfigure();
    // Brings a running shelf to the settings the file now holds, as the
    // toggles and size commands do but without writing: only what differs is
    // touched, and an open panel stays open with its icons loaded anew when
    // they changed.
    void ApplySettings(const ShelfSettings& wanted, const SettingsChange& change);

    LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The hot keys act on the tabs' fields.
    friend struct ShelfHotKeys;

    // In TabSettings.cpp.
    HWND PanelWindow() const;
    void SetTransparent(bool value);
    void SetAlwaysOnTop(bool onTop);
    void SetTooltip(bool value);
    void SetShown(bool show);
    // The tab menu, in TabMenu.cpp.
    void ShowMenu();
    // In ShelfHotKey.cpp.
    void ReleaseHotKey();
    void RenumberHotKey(int number);
    LRESULT PressTab(HWND window, WPARAM wParam, LPARAM lParam);
    void ReleaseTab();
    void TakeDrop(HDROP drop);
    void FollowContrast();
    // What a screen reader asks, in TabAccessible.cpp.
    void AnswerAccessible(AccessibleQuery& query);
    // Where the tab stands, in TabPlacement.cpp.
    // The place the file holds becomes the tab's, shown on the nearest
    // monitor when its own is absent, as the plugin is about to place it.
    void TakeStoredPlace(int x, int y);
    void GlueRequest(HWND window, WINDOWPOS& request);
    void ClampAndSave(HWND window);
    void FollowDisplayChange();
    void FollowDpiChange(int dpi, const RECT* suggested);
    void SavePosition();
    void RememberMonitor();
    void RememberMonitor(const RECT& rect);
    void Place(int left, int top);
    WorkArea WorkAreaFor(const TabPosition& position) const;

    HWND window = nullptr;
    PluginState* plugin = nullptr;
    StyleRecord* style = nullptr;
    ShelfOwner* owner_ = nullptr;
    std::unique_ptr<ShelfPanel> panel;
    int shelfNumber = 0;
    int x = 0;
    int y = 0;
    int iconSize = 32;
    int width = 0;
    int height = 0;
    bool transparent = false;
    bool alwaysOnTop = true;
    bool glueWindow = true;
    bool tooltip = true;
    // The hotKey key as last read, and whether the system holds it for us,
    // under the shelf's number.
    char hotKeyText[kLineSize] = {};
    bool hotKeyRead = false;
    bool hotKeyRegistered = false;
    // The window in front before the keyboard opened the shelf.
    HWND previousForeground = nullptr;
    // The shelf's icon texts from one opening of its panel to the next.
    KeptIconList keptList_;
    // The position the settings file holds, so an unmoved tab writes nothing.
    int savedX_ = 0;
    int savedY_ = 0;
    int dpi_ = kLogicalDpi;
    // The tab's monitor, by name, and its corner, when last measured.
    char monitorName_[kMonitorNameSize] = {};
    int monitorLeft_ = 0;
    int monitorTop_ = 0;
    // Shown on the nearest monitor because its own is absent: the file keeps
    // the stored place until the user moves the tab away from where it is shown.
    bool displaced_ = false;
    int shownX_ = 0;
    int shownY_ = 0;
    // The plugin itself is placing the tab (start, display change) at this
    // stored point: the monitor that holds the point is the tab's, whatever
    // shape the window has before the rules turn it.
    bool placing_ = false;
    int placeX_ = 0;
    int placeY_ = 0;
};
