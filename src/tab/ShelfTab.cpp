#include "tab/ShelfTab.h"

#include <new>

#include "access/AccessibleQuery.h"
#include "access/ShelfAccessible.h"
#include "core/PluginState.h"
#include "core/PrivateMessages.h"
#include "panel/ShelfPanel.h"
#include "settings/ChangeJournal.h"
#include "settings/DroppedFiles.h"
#include "settings/SettingsDocument.h"
#include "settings/SettingsEdit.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsWatch.h"
#include "style/HighContrast.h"
#include "style/Style.h"
#include "tab/PlacingScope.h"
#include "tab/ShelfOwner.h"

ShelfLengths ShelfTab::Lengths() const {
    return {ScaleToDpi(kTabThickness, dpi_), ScaleToDpi(kSpacing, dpi_), ScaleToDpi(iconSize, dpi_)};
}

ShelfTab::ShelfTab() = default;
ShelfTab::~ShelfTab() { Destroy(); }

int ShelfTab::Create(PluginState& state, StyleRecord& tabStyle, int number, ShelfOwner* shelves) {
    style = &tabStyle;
    plugin = &state;
    owner_ = shelves;
    shelfNumber = number;
    virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    virtualHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    EnsureSettingsFile(*plugin);
    ShelfSettings settings = ReadShelfSettingsFrom(plugin->settingsPath, shelfNumber);
    x = settings.x;
    y = settings.y;
    iconSize = settings.iconSize;
    transparent = settings.transparent;
    alwaysOnTop = settings.alwaysOnTop;
    glueWindow = settings.glueWindow;
    tooltip = settings.tooltip;
    // The screen's DPI until the window has its own.
    dpi_ = WindowDpi(nullptr);
    width = Length();
    height = Lengths().thickness;
    // A tab stored on no present monitor is shown on the nearest one; the
    // file keeps its place, so it comes back with its monitor.
    TakeStoredPlace(x, y);
    PlacingScope placing(placing_);

    window = CreateWindowExA(WS_EX_TOOLWINDOW, plugin->name, nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             x, y, width, height, nullptr, nullptr, plugin->instance, this);
    if (!window) {
        ShowErrorBox(*plugin, GetLastError());
        return -1;
    }
    const int ownDpi = WindowDpi(window);
    if (ownDpi != dpi_) {
        dpi_ = ownDpi;
        width = Length();
        height = Lengths().thickness;
        SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    MakeSticky(window);
    DragAcceptFiles(window, TRUE);
    if (alwaysOnTop) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    if (plugin->transparencySupported && transparent && !HighContrastOn())
        SetTransparency(window, static_cast<BYTE>(plugin->alpha));
    ShowWindow(window, SW_SHOWNORMAL);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

void ShelfTab::Destroy() {
    if (panel) {
        panel->Destroy();
        panel.reset();
    }
    if (!window) return;
    plugin->tabMenu.Release();
    ReleaseHotKey();
    RemoveSticky(window);
    DestroyWindow(window);
    window = nullptr;
}

void ShelfTab::Renumber(int number) {
    RenumberHotKey(number);
    keptList_.usable = false;
    if (panel) panel->Renumber(shelfNumber);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

int ShelfTab::ShelfCount() const { return owner_ ? owner_->ShelfCount() : 1; }

bool ShelfTab::MaxWidth() const { return ReadBool(plugin->settingsPath, KeyText(kShelfMaxWidthKey, shelfNumber), true); }

void ShelfTab::OpenPanel() {
    bool maxWidth = MaxWidth();
    // Without memory for the panel the shelf simply stays closed.
    panel.reset(new (std::nothrow) ShelfPanel);
    if (!panel) return;
    panel->KeepListIn(&keptList_);
    panel->Create(*plugin, window, alwaysOnTop, transparent, shelfNumber, iconSize, maxWidth, tooltip);
}

void ShelfTab::ClosePanel() {
    previousForeground = nullptr;
    if (panel) {
        panel->Destroy();
        panel.reset();
    }
    SetForegroundWindow(window);
}

void ShelfTab::FocusShelf(HWND previous) {
    // An open editor keeps its panel and the keyboard.
    if (panel && panel->EditorOpen()) {
        panel->ShowEditor();
        return;
    }
    if (panel && panel->InKeyboardMode() && panel->Window() && GetFocus() == panel->Window()) {
        ClosePanelFromKeyboard();
        return;
    }
    // The plugin's own windows are no window to go back to.
    if (previous && previous != window && !(panel && previous == panel->Window())) previousForeground = previous;
    if (!PanelOpen()) OpenPanel();
    if (panel && panel->Window()) panel->EnterKeyboardMode();
}

// High contrast came or went: the tab and its panel are opaque while it is
// on, and both paint anew. The panel repaints on its own message too.
void ShelfTab::FollowContrast() {
    if (plugin->transparencySupported && transparent) {
        BYTE alpha = ShownAlpha(*plugin, transparent);
        SetTransparency(window, alpha);
        if (panel && panel->Window()) SetTransparency(panel->Window(), alpha);
    }
    InvalidateRect(window, nullptr, FALSE);
}

void ShelfTab::ClosePanelFromKeyboard() {
    HWND previous = previousForeground;
    ClosePanel();
    if (previous && IsWindow(previous)) SetForegroundWindow(previous);
}

LRESULT ShelfTab::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            PaintWindow(hwnd, width, height, *style, plugin->drawBorders);
            return 0;
        case WM_CLOSE:
            return 0;
        case WM_NCHITTEST:
            return HTCAPTION;
        case WM_NCLBUTTONDOWN:
            return PressTab(hwnd, wParam, lParam);
        case WM_NCLBUTTONUP:
            ReleaseTab();
            return 0;
        case WM_NCRBUTTONDOWN:
            // Left to the default, a press on the caption may wait for the
            // release itself and swallow it, and the menu would never come.
            return 0;
        case WM_NCRBUTTONUP:
            ShowMenu();
            return 0;
        case WM_WINDOWPOSCHANGING:
            GlueRequest(hwnd, *reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGED:
            ClampAndSave(hwnd);
            return 0;
        case WM_DISPLAYCHANGE:
            FollowDisplayChange();
            return 0;
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETWORKAREA) FollowDisplayChange();
            if (IsContrastChange(message, wParam)) FollowContrast();
            return 0;
        case kDpiChangedMessage:
            FollowDpiChange(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_DROPFILES:
            TakeDrop(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_HOTKEY:
            if (static_cast<int>(wParam) == shelfNumber) FocusShelf(GetForegroundWindow());
            return 0;
        case kTabClosePanel:
            if (panel && panel->EditorOpen())
                panel->ShowEditor();
            else if (wParam)
                ClosePanelFromKeyboard();
            else
                ClosePanel();
            return 0;
        case kTabToggle:
            ReleaseTab();
            return 0;
        case kShelfOfWindow:
            return shelfNumber;
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
            FollowContrast();
            break;
        case WM_GETOBJECT:
            return AnswerGetObject(hwnd, wParam, lParam);
        case kAccessibleQuery:
            if (wParam != kAccessibleQueryTag || !lParam) return 0;
            AnswerAccessible(*reinterpret_cast<AccessibleQuery*>(lParam));
            return kAccessibleAnswered;
        case WM_NCDESTROY:
            // The window's accessible object ends with it.
            RetireAccessible(hwnd);
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Pressing a tab closes any tab menu; with Ctrl held, a closed tab is dragged.
LRESULT ShelfTab::PressTab(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    plugin->tabMenu.Release();
    if (PanelOpen()) return 0;
    if (!(GetAsyncKeyState(VK_CONTROL) & 0x8000)) return 0;
    // The system's move runs in here until the button is let go, and the tab
    // saves its place at every step of it: all of them are one move.
    ChangeScope move(plugin->journal, change_label::kMoveShelf);
    return DefWindowProcA(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
}

// While its icon editor is open the panel stays: the click brings the
// editor forward instead.
void ShelfTab::ReleaseTab() {
    if (panel && panel->EditorOpen())
        panel->ShowEditor();
    else if (PanelOpen())
        ClosePanel();
    else
        OpenPanel();
}

// Files dropped on the tab join the shelf as a drop on its panel would; an
// open panel shows them at once, a closed one at its next opening.
void ShelfTab::TakeDrop(HDROP drop) {
    if (!AddDroppedFiles(*plugin, shelfNumber, x, y, drop)) return;
    keptList_.usable = false;
    if (panel) panel->ShowChangedList();
}

SettingsDocument ShelfTab::Document() const { return DocumentOf(*plugin, shelfNumber, x, y); }

bool ShelfTab::ChangeSettings(const char* label, const std::function<bool(SettingsLines& lines)>& edit) const {
    const char* path = plugin->settingsPath;
    if (!SettingsFileWritable(path)) return false;
    unsigned long error = 0;
    const EditResult result = Document().Change(label, edit, &error);
    if (result == EditResult::Failed) ShowErrorBox(*plugin, error);
    return result != EditResult::Failed;
}

bool ShelfTab::WriteSetting(const char* label, const char* key, bool value) const {
    const std::string name = key;
    return ChangeSettings(label, [&](SettingsLines& lines) { return SetKeyValue(lines, name, BoolText(value)); });
}

bool ShelfTab::WriteSetting(const char* label, const char* key, int value) const {
    const std::string name = key;
    return ChangeSettings(label, [&](SettingsLines& lines) { return SetKeyValue(lines, name, std::to_string(value)); });
}
