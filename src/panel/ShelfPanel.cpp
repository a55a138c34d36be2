#include "panel/ShelfPanel.h"

#include <windowsx.h>

#include <cstddef>
#include <cstdlib>

#include "access/AccessibleQuery.h"
#include "access/ShelfAccessible.h"
#include "core/CommandText.h"
#include "core/Monitors.h"
#include "core/PluginState.h"
#include "core/PrivateMessages.h"
#include "panel/IconText.h"
#include "settings/DroppedFiles.h"
#include "settings/SettingsFile.h"
#include "style/HighContrast.h"
#include "settings/SettingsWatch.h"
#include "settings/SettingsLines.h"

namespace {

constexpr char kIconGone[] =
    "The icon \"%s\" is no longer where the shelf showed it: the settings file has changed. Nothing was written.";
// Mouse positions arrive as two signed 16-bit words: a point left of or
// above the client area, as a captured mouse reports it, is negative.
int PointX(LPARAM lParam) { return GET_X_LPARAM(lParam); }
int PointY(LPARAM lParam) { return GET_Y_LPARAM(lParam); }

}  // namespace

ShelfPanel::~ShelfPanel() { Destroy(); }

void ShelfPanel::Create(PluginState& owner, HWND tab, bool alwaysOnTop, bool transparent, int shelf, int size,
                        bool fullWidth, bool tooltips) {
    plugin = &owner;
    iconSize = size;
    shelfNumber = shelf;
    maxWidth = fullWidth;
    tabWindow = tab;
    // The panel lies beside its tab, on the same monitor, at the same scale.
    dpi = WindowDpi(tab);
    LoadStyle(style, "label");
    IconList loaded;
    OpenIconList(plugin->settingsPath, shelfNumber, loaded, keptList);
    list_.Take(loaded);
    FetchPictures();
    Layout();

    window = CreateWindowExA(WS_EX_TOOLWINDOW, info::kPanelClassName, nullptr,
                             WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height, nullptr, nullptr,
                             plugin->instance, this);
    if (!window) {
        ShowErrorBox(*plugin, GetLastError());
        return;
    }

    const bool tipsMade = tooltips_.Create(window, plugin->instance);
    SetTooltipsActive(tooltips && tipsMade);
    SyncTools();

    DragAcceptFiles(window, TRUE);
    MakeSticky(window);
    if (alwaysOnTop) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    if (plugin->transparencySupported && transparent && !HighContrastOn())
        SetTransparency(window, static_cast<BYTE>(plugin->alpha));
    ShowWindow(window, SW_SHOWNORMAL);
    InvalidateRect(window, nullptr, FALSE);
    pictures_.Shown();
}

void ShelfPanel::Destroy() {
    editor_.Close(false);
    CancelDrag();
    iconMenu.Release();
    if (window) RemoveSticky(window);
    // Forgotten before it goes, so that the window's end does not find it.
    HWND panel = window;
    window = nullptr;
    tooltips_.Destroy();
    if (panel) DestroyWindow(panel);
    ForgetPictures();
    list_.Clear();
    style.toolbarTexture.reset();
    style.elementTexture.reset();
}

PanelMetrics ShelfPanel::Metrics() const {
    return {ScaleToDpi(kSpacing, dpi), ScaleToDpi(iconSize, dpi), list_.Count(), ScaleToDpi(kTabThickness, dpi)};
}

// The work area is that of the tab's monitor.
void ShelfPanel::Layout(bool sizeOnly) {
    RECT tab = {};
    GetWindowRect(tabWindow, &tab);
    // A strip as long as its icons has the same size on any work area.
    const WorkArea area =
        sizeOnly && !maxWidth ? WorkArea{tab.left, tab.top, tab.right, tab.bottom} : WorkAreaOf(tab);
    PanelBounds bounds = LayoutPanel(area, {tab.left, tab.top, tab.right, tab.bottom}, Metrics(), maxWidth);
    if (!sizeOnly) {
        x = bounds.x;
        y = bounds.y;
    }
    width = bounds.width;
    height = bounds.height;
}

CellOrigin ShelfPanel::IconCell(int position) const { return ::IconCell(position, width, height, Metrics()); }

int ShelfPanel::HitTest(int pointX, int pointY) const {
    RECT tab = {};
    GetWindowRect(tabWindow, &tab);
    return ::HitTest(pointX, pointY, width, height, tab.right - tab.left, tab.bottom - tab.top, Metrics());
}

void ShelfPanel::SetIconSize(int size) { Refresh(size, maxWidth, false); }

void ShelfPanel::SetMaxWidth(bool flag) { Refresh(iconSize, flag, false); }

void ShelfPanel::Refresh(int size, bool fullWidth, bool reloadIcons) {
    const bool resized = size != iconSize;
    iconSize = size;
    maxWidth = fullWidth;
    if (reloadIcons) {
        iconMenu.Release();
        Reload();
    }
    if (reloadIcons || resized) FetchPictures();
    FollowTab();
}

void ShelfPanel::FollowTab() {
    Layout();
    if (!window) return;
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SyncTools();
    InvalidateRect(window, nullptr, FALSE);
}

void ShelfPanel::SetDpi(int newDpi) {
    if (newDpi <= 0) return;
    const bool rescaled = newDpi != dpi;
    dpi = newDpi;
    if (rescaled) FetchPictures();
    FollowTab();
}

void ShelfPanel::SetTooltipsActive(bool flag) { tooltips_.SetActive(flag); }

void ShelfPanel::Reconfigure() {
    LoadStyle(style, "label");
    RenewPictures();
    if (window) InvalidateRect(window, nullptr, FALSE);
}

void ShelfPanel::LaunchIcon(int position) { LaunchCell(list_.CellOf(position)); }

void ShelfPanel::LaunchCell(int cell) {
    const IconEntry* entry = list_.At(cell);
    if (!entry) return;
    // A broadcast may reload the list under us: only the copies are used.
    char command[kPathSize];
    char params[kPathSize];
    CopyText(command, entry->command);
    CopyText(params, entry->params);
    LaunchCommand(plugin->hostWindow, command, params);
}

// A delete that could not be written changes nothing: the file is as it
// was, the panel keeps showing the same list, and the user is told. The
// delete takes the icon the panel shows at position, wherever a hand edit
// not yet shown has put it in the file.
void ShelfPanel::DeleteIcon(int position) {
    const IconEntry* seen = list_.At(list_.CellOf(position));
    if (!seen || !SettingsFileWritable(plugin->settingsPath)) return;
    unsigned long error = 0;
    std::vector<IconTexts> shown;
    const EditResult result = DeleteIconKeys(Document(), shelfNumber, position, list_.Count(), &error, &shown, seen);
    if (result == EditResult::Failed) {
        ShowErrorBox(*plugin, error);
        return;
    }
    if (result == EditResult::Unchanged) {
        IconGone(seen->tooltip);
        return;
    }
    ShowDeleted(position, shown);
    SyncTools();
    if (window) InvalidateRect(window, nullptr, FALSE);
}

// The shelves show the file as it is now, and then the user hears why
// nothing was deleted. The reload may close this very panel (its shelf gone
// from the file), so nothing of the panel is touched after it.
void ShelfPanel::IconGone(const char* name) {
    char text[kLineSize];
    FormatText(text, kIconGone, name);
    Reload();
    FetchPictures();
    SyncTools();
    if (window) InvalidateRect(window, nullptr, FALSE);
    const PluginState& owner = *plugin;
    if (owner.settingsWatch) owner.settingsWatch->ReloadNow();
    ShowWarningBox(owner, text);
}

namespace {

// Where a position ends up when the item at from moves to to.
int MovedPosition(int position, int from, int to) {
    if (position == from) return to;
    if (from < to && position > from && position <= to) return position - 1;
    if (to < from && position >= to && position < from) return position + 1;
    return position;
}

}  // namespace

void ShelfPanel::IconMoved(int from, int to, const SettingsLines* lines) {
    CancelDrag();
    // A move of icons the list did not show (the file held more) is followed by number.
    auto cellOf = [this](int icon) {
        const int cell = list_.CellOf(icon);
        return cell != kNotListed ? cell : icon;
    };
    const int fromCell = cellOf(from), toCell = cellOf(to);
    const int before = list_.Count();
    list_.MoveIcon(from, to);
    const std::vector<std::string> sources = PanelPictures::Sources(list_);
    if (keptList) keptList->usable = false;
    IconList loaded;
    if (lines)
        LoadIconListFromLines(*lines, shelfNumber, loaded);
    else
        LoadIconListFromFile(plugin->settingsPath, shelfNumber, loaded);
    // The pictures held are those of the same icons in another order, unless
    // the file changed otherwise meanwhile: then they are taken anew, and the
    // whole panel is painted again.
    const bool same = pictures_.Held() && PanelPictures::Sources(loaded) == sources;
    list_.Take(loaded, same);
    // The same number of icons needs no new size: only a file changed
    // otherwise meanwhile can give another.
    if (list_.Count() != before) ResizeInPlace();
    if (!same) FetchPictures();
    if (keyboardMode_ && focus_ != kNoFocus) focus_ = MovedPosition(focus_, fromCell, toCell);
    SyncTools();
    if (!window) return;
    if (same) {
        // Only the cells between the two places changed, the focus mark among them.
        InvalidateCells(fromCell < toCell ? fromCell : toCell, fromCell < toCell ? toCell : fromCell);
        if (keyboardMode_ && focus_ != kNoFocus) NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, focus_ + 1);
    } else {
        KeepFocusInList();
        InvalidateRect(window, nullptr, FALSE);
    }
    NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
}

// The editor shows what the file holds for the icon, not what the panel
// makes of it: a missing tooltip stays empty rather than the file's name.
void ShelfPanel::EditIcon(int position) {
    if (!window || list_.CellOf(position) == kNotListed) return;
    if (editor_.IsOpen()) {
        editor_.BringForward();
        return;
    }
    IconTexts texts;
    if (!ReadIconKeys(plugin->settingsPath, shelfNumber, position, texts)) return;
    iconMenu.Release();
    const bool fromKeyboard = InKeyboardMode();
    if (!editor_.Open(plugin->instance, window, *this, position, texts)) return;
    editorFromKeyboard_ = fromKeyboard;
    EnableWindow(window, FALSE);
}

// The edit names its icon by position: when another change moved or
// changed the icon meanwhile, nothing is written rather than the fields
// landing on some other icon.
bool ShelfPanel::WriteEdit(HWND dialog, int position, const IconTexts& shown, const std::vector<IconValue>& values) {
    OwnSettingsWrites own(plugin->settingsWatch);
    unsigned long error = 0;
    switch (EditIconKeys(Document(), shelfNumber, position, values, &error, &shown)) {
        case EditResult::Failed:
            ShowErrorBox(*plugin, error);
            return false;
        case EditResult::Written:
            ShowChangedList();
            return true;
        case EditResult::Unchanged:
            break;
    }
    IconTexts texts;
    const char* gone = nullptr;
    if (!ReadIconKeys(plugin->settingsPath, shelfNumber, position, texts))
        gone = "The icon is no longer in the settings file, so nothing was written.";
    else if (texts != shown)
        gone = "The icon was changed or moved in the settings file while it was edited, so nothing was written.";
    if (gone) MessageBoxA(dialog, gone, info::kName, MB_OK | MB_ICONWARNING);
    return true;
}

void ShelfPanel::EditorClosing(bool byUser) {
    if (!window) return;
    EnableWindow(window, TRUE);
    if (!byUser || !editorFromKeyboard_) return;
    SetForegroundWindow(window);
    SetFocus(window);
    // An icon no longer listed leaves the focus on the last.
    const int cell = list_.CellOf(editor_.Position());
    FocusIcon(cell != kNotListed ? cell : list_.Count() - 1);
}

// After the plugin's own change the list is read from the file in one pass
// rather than a host read per key; the texts the tab kept for its next
// opening are from before the change, so they are let go.
void ShelfPanel::Reload() {
    IconList loaded;
    LoadIconListFromFile(plugin->settingsPath, shelfNumber, loaded);
    list_.Take(loaded);
    FollowList();
}

// The rewrite of a delete already holds the new list, so the file is not
// read again: the entries behind the deleted one move up, and each is
// compared with what the file now holds. When the file was what the panel
// showed, nothing else changes; an entry the file holds otherwise (edited
// behind the panel) is taken from it, and its picture is fetched. The
// pictures kept are asked for again too, as an opening asks: each file is
// looked at once, and one that changed since its picture was taken gives
// its new one.
void ShelfPanel::ShowDeleted(int position, const std::vector<IconTexts>& texts) {
    const bool picturesHeld = pictures_.Held();
    list_.RemoveIcon(position);
    std::vector<bool> changed;
    if (list_.Update(texts, changed) < 0) {
        Reload();
        FetchPictures();
        return;
    }
    if (picturesHeld)
        pictures_.Renew(list_, *this, PictureSize(), changed);
    else
        FetchPictures();
    FollowList();
}

void ShelfPanel::FollowList() {
    // The positions a drag started from may name other icons now.
    CancelDrag();
    if (keptList) keptList->usable = false;
    ResizeInPlace();
    KeepFocusInList();
    if (window) NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
}

// Only the size follows a change of the list: the panel stays where the user
// saw it until the next opening or a size command places it anew, and it
// takes no activation. A full-width panel keeps its size.
void ShelfPanel::ResizeInPlace() {
    Layout(true);
    if (!window) return;
    RECT now = {};
    GetWindowRect(window, &now);
    if (now.right - now.left != width || now.bottom - now.top != height)
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShelfPanel::FetchPictures() {
    pictures_.Fetch(list_, *this, window, plugin ? plugin->pictures : nullptr, PictureSize());
}

void ShelfPanel::ForgetPictures() { pictures_.Forget(list_, *this, window); }

void ShelfPanel::RenewPictures() {
    FetchPictures();
    if (window) InvalidateRect(window, nullptr, FALSE);
}

void ShelfPanel::PictureArrived(const std::string& key, const Picture& picture) {
    pictures_.Arrived(list_, window, key, picture);
}

// While pictures are on their way the pointer says so, as the shell's own
// windows do while they work in the background.
bool ShelfPanel::SetCursorForPictures(HWND hwnd, LPARAM lParam) {
    if (hwnd != window || LOWORD(lParam) != HTCLIENT) return false;
    SetCursor(LoadCursorA(nullptr, list_.Awaited() > 0 ? IDC_APPSTARTING : IDC_ARROW));
    return true;
}

// One tool per shown icon, at its cell and with its text. Runs when the list
// or the layout changes, never on paint.
void ShelfPanel::SyncTools() {
    const int size = Metrics().iconSize;
    std::vector<PanelTooltips::Tool> tools;
    tools.reserve(static_cast<size_t>(list_.Count()));
    for (int position = 0; position < list_.Count(); ++position) {
        CellOrigin cell = IconCell(position);
        tools.push_back({{cell.left, cell.top, cell.left + size, cell.top + size}, list_.At(position)->tooltip});
    }
    tooltips_.Sync(tools);
}

LRESULT ShelfPanel::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_NOTIFY:
            if (lParam) tooltips_.Notify(*reinterpret_cast<const NMHDR*>(lParam));
            return 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_CLOSE:
            return 0;
        case WM_MOUSEMOVE:
            // The tip stays away while an icon is dragged.
            if (!DragMouseMove(PointX(lParam), PointY(lParam)))
                tooltips_.Relay(PointX(lParam), PointY(lParam), message, wParam, lParam);
            return 0;
        case WM_LBUTTONDOWN:
            tooltips_.Relay(PointX(lParam), PointY(lParam), message, wParam, lParam);
            PressButton(PointX(lParam), PointY(lParam));
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            tooltips_.Relay(PointX(lParam), PointY(lParam), message, wParam, lParam);
            return 0;
        case WM_LBUTTONUP:
            ReleaseButton(PointX(lParam), PointY(lParam), wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            CaptureChanged(reinterpret_cast<HWND>(lParam));
            return 0;
        case WM_CANCELMODE:
            CancelDrag();
            break;
        case kShelfOfWindow:
            return shelfNumber;
        case kPanelInsertionMark:
            return InsertionMarkAsked(wParam, lParam);
        case WM_LBUTTONDBLCLK:
            DoubleClick(PointX(lParam), PointY(lParam));
            return 0;
        case WM_RBUTTONUP:
            RightRelease(PointX(lParam), PointY(lParam), wParam, lParam);
            return 0;
        case WM_DROPFILES:
            TakeDrop(reinterpret_cast<HDROP>(wParam));
            return 0;
        case kDpiChangedMessage:
            SetDpi(LOWORD(wParam));
            return 0;
        case WM_TIMER:
            if (wParam == PanelPictures::kRepaintTimer) pictures_.RepaintTimerFired(window);
            return 0;
        case WM_SETCURSOR:
            if (SetCursorForPictures(reinterpret_cast<HWND>(wParam), lParam)) return TRUE;
            break;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE && pressed_) {
                CancelDrag();
                return 0;
            }
            // Typed text joins by when its keys went down, not when their
            // characters come.
            keyTime_ = static_cast<unsigned>(GetMessageTime());
            if (KeyDown(wParam)) return 0;
            break;
        case WM_CHAR:
            CharTyped(static_cast<char>(wParam));
            return 0;
        case WM_CONTEXTMENU:
            ContextMenuKey(PointX(lParam), PointY(lParam));
            return 0;
        case WM_KILLFOCUS:
            LeaveKeyboardMode();
            return 0;
        case kPanelLaunch:
            LaunchCell(static_cast<int>(wParam));
            return 0;
        case WM_SYSCOLORCHANGE:
        case WM_THEMECHANGED:
        case WM_SETTINGCHANGE:
            if (IsContrastChange(message, wParam)) InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case WM_GETOBJECT:
            return AnswerGetObject(hwnd, wParam, lParam);
        case kAccessibleQuery:
            if (wParam != kAccessibleQueryTag || !lParam) return 0;
            AnswerAccessible(*reinterpret_cast<AccessibleQuery*>(lParam));
            return kAccessibleAnswered;
        case WM_NCDESTROY:
            // Whatever became of the record, the window's accessible object ends with it.
            RetireAccessible(hwnd);
            WindowDestroyed(hwnd);
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A window that ends by another hand than Destroy's takes its tooltip
// control, which it owns, with it.
void ShelfPanel::WindowDestroyed(HWND hwnd) {
    if (hwnd != window) return;
    CancelDrag();
    RemoveSticky(hwnd);
    window = nullptr;
    tooltips_.WindowGone();
    pictures_.WindowGone();
}

void ShelfPanel::Paint() {
    PaintWindow(window, width, height, style, plugin->drawBorders, [this](HDC dc) { DrawIcons(dc); });
}

// Each picture was taken at the size it is drawn, so it is drawn at its
// own size and nothing is stretched here.
void ShelfPanel::DrawIcons(HDC dc) {
    {
        PictureCanvas canvas(dc);
        for (int position = 0; position < list_.Count(); ++position) {
            CellOrigin cell = IconCell(position);
            if (const PictureImage* picture = pictures_.For(list_, position, PictureSize()))
                canvas.Draw(*picture, cell.left, cell.top);
        }
    }
    DrawFocusMark(dc);
    DrawInsertionMark(dc);
}

// In double-click mode a click only readies its icon for the second press.
void ShelfPanel::ReleaseButton(int pointX, int pointY, WPARAM wParam, LPARAM lParam) {
    if (DragRelease(pointX, pointY)) return;
    tooltips_.Relay(pointX, pointY, WM_LBUTTONUP, wParam, lParam);
    const int clicked = ReleaseClick(pointX, pointY);
    if (clicked == kNoIcon) return;
    if (plugin->doubleClick)
        clickedIcon_ = clicked;
    else
        LaunchCell(clicked);
}

// A quick second press launches in double-click mode when it follows a
// click on the same icon. Any other is a press like any other: in
// single-click mode its release launches, and it may become a drag.
void ShelfPanel::DoubleClick(int pointX, int pointY) {
    const int clicked = clickedIcon_;
    if (!plugin->doubleClick || clicked == kNoIcon || HitTest(pointX, pointY) != clicked) {
        PressButton(pointX, pointY);
        return;
    }
    clickedIcon_ = kNoIcon;
    LaunchCell(clicked);
}

void ShelfPanel::RightRelease(int pointX, int pointY, WPARAM wParam, LPARAM lParam) {
    tooltips_.Relay(pointX, pointY, WM_RBUTTONUP, wParam, lParam);
    ShowIconMenu(pointX, pointY);
}

void ShelfPanel::ShowIconMenu(int pointX, int pointY) {
    iconMenu.Release();
    int position = HitTest(pointX, pointY);
    if (position == kNoIcon) return;
    ShowIconMenuFor(position);
}

void ShelfPanel::ShowIconMenuFor(int cell) {
    iconMenu.Release();
    const IconEntry* entry = list_.At(cell);
    if (!entry) return;
    const int position = list_.FileIndex(cell);
    char title[kPathSize];
    MenuTitle(entry->tooltip, title);
    iconMenu.Reset(MakeMenu(title));
    char command[kLineSize];
    FormatCommand(command, info::kName, command_word::kIconExecute, shelfNumber, {position});
    MakeMenuItem(iconMenu.Get(), "Execute", command, false);
    char label[64];
    EditIconLabel(label);
    FormatCommand(command, info::kName, command_word::kIconEdit, shelfNumber, {position});
    MakeMenuItem(iconMenu.Get(), label, command, false);
    FormatCommand(command, info::kName, command_word::kIconDelete, shelfNumber, {position});
    MakeMenuItem(iconMenu.Get(), "Delete Icon", command, false);
    ShowMenu(iconMenu.Get());
}

// The list is read, and the panel resized, once, when all files are
// written: nothing is painted in between.
void ShelfPanel::TakeDrop(HDROP drop) {
    RECT tab = {};
    GetWindowRect(tabWindow, &tab);
    if (::AddDroppedFiles(*plugin, shelfNumber, tab.left, tab.top, drop)) ShowChangedList();
}

void ShelfPanel::Renumber(int shelf) {
    shelfNumber = shelf;
    // A menu shown now carries the old number.
    iconMenu.Release();
    if (window) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
}

void ShelfPanel::ShowChangedList() {
    Reload();
    FetchPictures();
    SyncTools();
    if (window) InvalidateRect(window, nullptr, FALSE);
}

SettingsDocument ShelfPanel::Document() const {
    RECT tab = {};
    GetWindowRect(tabWindow, &tab);
    return DocumentOf(*plugin, shelfNumber, tab.left, tab.top);
}
