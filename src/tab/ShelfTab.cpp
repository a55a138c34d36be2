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
#include "tab/ShelfOwner.h"

namespace {

TabPosition WindowPosition(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT ScreenRect(const TabPosition& p) { return {p.x, p.y, p.x + p.cx, p.y + p.cy}; }
// The pixel at a stored position: a place lies on the monitor that holds it.
RECT PointRect(int x, int y) { return {x, y, x + 1, y + 1}; }

// Marks the plugin's own placing of a tab, so that only the user's moves
// count as the user's.
class PlacingScope {
public:
    explicit PlacingScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~PlacingScope() { flag_ = was_; }
    PlacingScope(const PlacingScope&) = delete;
    PlacingScope& operator=(const PlacingScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

}  // namespace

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
    savedX_ = x;
    savedY_ = y;
    // The screen's DPI until the window has its own.
    dpi_ = WindowDpi(nullptr);
    width = Length();
    height = Lengths().thickness;
    // A tab stored on no present monitor is shown on the nearest one; the
    // file keeps its place, so it comes back with its monitor.
    const RECT stored = PointRect(x, y);
    displaced_ = !OnPresentMonitor(stored);
    if (!displaced_) RememberMonitor(stored);
    placeX_ = x;
    placeY_ = y;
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

// As at a start: a place on no present monitor shows on the nearest one and
// stays in the file.
void ShelfTab::PlaceAt(int newX, int newY) {
    savedX_ = newX;
    savedY_ = newY;
    const RECT stored = PointRect(newX, newY);
    displaced_ = !OnPresentMonitor(stored);
    if (!displaced_) RememberMonitor(stored);
    placeX_ = newX;
    placeY_ = newY;
    PlacingScope placing(placing_);
    TabSize shape = ResizeTab(width, height, Length());
    width = shape.width;
    height = shape.height;
    Place(newX, newY);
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

// The work area is that of the monitor the requested rectangle lies on, so a
// drag can cross to another monitor and glue to its edges.
void ShelfTab::GlueRequest(HWND hwnd, WINDOWPOS& request) {
    if (!glueWindow) return;
    // A request that keeps the position or size carries no real values for
    // it: the rules work on where the tab is, and what they change is let through.
    TabPosition current = WindowPosition(hwnd);
    TabPosition wanted = {request.x, request.y, request.cx, request.cy};
    if (request.flags & SWP_NOMOVE) wanted.x = current.x, wanted.y = current.y;
    if (request.flags & SWP_NOSIZE) wanted.cx = current.cx, wanted.cy = current.cy;
    const WorkArea workArea = WorkAreaFor(wanted);
    const ShelfLengths lengths = Lengths();
    TabPosition glued = wanted;
    GlueToEdge(glued, workArea);
    ApplyEdgeOrientation(glued, workArea, lengths.Length(), lengths.thickness);
    if (glued.x != wanted.x || glued.y != wanted.y) request.flags &= ~SWP_NOMOVE;
    if (glued.cx != wanted.cx || glued.cy != wanted.cy) request.flags &= ~SWP_NOSIZE;
    request.x = glued.x;
    request.y = glued.y;
    request.cx = glued.cx;
    request.cy = glued.cy;
}

void ShelfTab::ClampAndSave(HWND hwnd) {
    const TabPosition current = WindowPosition(hwnd);
    TabPosition position = current;
    const ShelfLengths lengths = Lengths();
    ClampToWorkArea(position, WorkAreaFor(position), lengths.Length(), lengths.thickness);
    // Only a real change is set, which re-enters through gluing and clamping;
    // a tab already in place ends the nested move here, whatever the
    // platform would send for an unchanged window.
    if (position.x != current.x || position.y != current.y || position.cx != current.cx || position.cy != current.cy)
        SetWindowPos(hwnd, nullptr, position.x, position.y, position.cx, position.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // What the window really has once the nested move is done, so the file
    // always holds where the tab is.
    TabPosition settled = WindowPosition(hwnd);
    x = settled.x;
    y = settled.y;
    width = settled.cx;
    height = settled.cy;
    SavePosition();
    InvalidateRect(window, nullptr, FALSE);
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

void ShelfTab::SavePosition() {
    if (displaced_) {
        // Where the plugin shows a tab whose monitor is absent is not the
        // user's place; a move of the user's from there is.
        if (placing_ || (x == shownX_ && y == shownY_)) {
            shownX_ = x;
            shownY_ = y;
            return;
        }
        displaced_ = false;
    }
    RememberMonitor();
    if (x == savedX_ && y == savedY_) return;
    // Where the plugin places the tab itself, what it writes corrects the
    // stored place to where the tab can be: no move of the user's.
    const int shelf = shelfNumber, newX = x, newY = y;
    const char* label = placing_ ? nullptr : change_label::kMoveShelf;
    if (!ChangeSettings(label, [&](SettingsLines& lines) { return SetShelfPosition(lines, shelf, newX, newY); }))
        return;
    savedX_ = x;
    savedY_ = y;
}

void ShelfTab::RememberMonitor() {
    RECT rect = {};
    GetWindowRect(window, &rect);
    RememberMonitor(rect);
}

void ShelfTab::RememberMonitor(const RECT& rect) {
    const MonitorPlace place = MonitorOf(rect);
    CopyText(monitorName_, place.name);
    monitorLeft_ = place.bounds.left;
    monitorTop_ = place.bounds.top;
    virtualWidth = place.bounds.right - place.bounds.left;
    virtualHeight = place.bounds.bottom - place.bounds.top;
}

// Each tab goes back to its stored place. A tab in the right or lower half of
// its monitor keeps its distance from that monitor's right or bottom side
// when the monitor changes size; a tab whose place is on no present monitor
// shows on the nearest and keeps its place in the file.
void ShelfTab::FollowDisplayChange() {
    PlacingScope placing(placing_);
    TabPoint place = {savedX_, savedY_};
    MonitorPlace monitor;
    if (!displaced_ && FindMonitor(monitorName_, monitor)) {
        const WorkArea before = {monitorLeft_, monitorTop_, monitorLeft_ + virtualWidth, monitorTop_ + virtualHeight};
        place = ShiftWithinMonitor(savedX_, savedY_, before, monitor.bounds);
    }
    // On a present monitor the place is the user's, shifted with its
    // monitor, and saved like any completed move.
    displaced_ = !OnPresentMonitor(PointRect(place.x, place.y));
    placeX_ = place.x;
    placeY_ = place.y;
    Place(place.x, place.y);
    if (panel) panel->FollowTab();
}

WorkArea ShelfTab::WorkAreaFor(const TabPosition& position) const {
    return WorkAreaOf(placing_ ? PointRect(placeX_, placeY_) : ScreenRect(position));
}

// Moves the tab and runs the rules once more even when the rectangle stays:
// a work area that changed under a tab that did not move still applies.
void ShelfTab::Place(int left, int top) {
    MoveWindow(window, left, top, width, height, TRUE);
    ClampAndSave(window);
}

// The host moved the window to a monitor of another scale: every length is
// laid out again at the new DPI, where the system suggests.
void ShelfTab::FollowDpiChange(int dpi, const RECT* suggested) {
    if (dpi <= 0) return;
    dpi_ = dpi;
    const ShelfLengths lengths = Lengths();
    const bool upright = height > width;
    width = upright ? lengths.thickness : lengths.Length();
    height = upright ? lengths.Length() : lengths.thickness;
    const int left = suggested ? suggested->left : x, top = suggested ? suggested->top : y;
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ClampAndSave(window);
    if (panel) panel->SetDpi(dpi);
}
