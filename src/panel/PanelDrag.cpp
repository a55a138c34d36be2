// Reordering icons by drag: a press on an icon, a move past the system's
// drag distance, and a release between two cells of this panel or of
// another shelf's, or on another shelf's tab. The move itself is the
// broadcast a script would send, so it is written, remembered for Undo and
// shown exactly as that command is. Nothing is written until the release,
// so a cancelled drag leaves the file alone.
#include "panel/ShelfPanel.h"

#include <windowsx.h>

#include <cstdlib>

#include "core/CommandText.h"
#include "core/PluginState.h"
#include "core/PrivateMessages.h"

namespace {

// The mark reaches this far into the cells beside its gap, and its edges in
// the highlight's text colour are this wide, so that it shows on any
// texture: the core on a light one, the edges on a dark one. Logical pixels.
constexpr int kMarkOverlap = 1;
constexpr int kMarkEdge = 1;

int Scaled(int length, int dpi) {
    int scaled = MulDiv(length, dpi, kLogicalDpi);
    return scaled < 1 ? 1 : scaled;
}

LPARAM PackPoint(POINT point) { return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)); }

// A window of this process of the class, so another program's window of
// the same name takes no drop.
bool OwnWindowOfClass(HWND window, const char* className) {
    if (!window || !className) return false;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId()) return false;
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return strcmp(name, className) == 0;
}

}  // namespace

void ShelfPanel::PressButton(int pointX, int pointY) {
    CancelDrag();
    const int position = HitTest(pointX, pointY);
    if (position == kNoIcon || !window) return;
    pressed_ = true;
    pressedIcon_ = position;
    pressPoint_ = {pointX, pointY};
    SetCapture(window);
}

bool ShelfPanel::DragMouseMove(int pointX, int pointY) {
    if (!pressed_) return false;
    if (!dragging_) {
        if (std::abs(pointX - pressPoint_.x) <= GetSystemMetrics(SM_CXDRAG) &&
            std::abs(pointY - pressPoint_.y) <= GetSystemMetrics(SM_CYDRAG))
            return false;
        dragging_ = true;
        // Esc must reach the drag, and the icon's tip would hide the marks.
        if (GetFocus() != window) SetFocus(window);
        tooltips_.Pop();
    }
    POINT screen = {pointX, pointY};
    ClientToScreen(window, &screen);
    dropTarget_ = TrackDrop(screen);
    SetCursor(LoadCursorA(nullptr, dropTarget_.window ? IDC_ARROW : IDC_NO));
    return true;
}

bool ShelfPanel::DragRelease(int pointX, int pointY) {
    if (!dragging_) return false;
    POINT screen = {pointX, pointY};
    ClientToScreen(window, &screen);
    const int from = list_.FileIndex(pressedIcon_);
    DropTarget target = TrackDrop(screen);
    CancelDrag();
    FinishDrop(target, from);
    return true;
}

// A release over another icon than the one pressed is no click of either:
// the pointer slid across a cell's edge within the drag distance.
int ShelfPanel::ReleaseClick(int pointX, int pointY) {
    const int pressed = pressed_ ? pressedIcon_ : kNoIcon;
    CancelDrag();
    return pressed != kNoIcon && HitTest(pointX, pointY) == pressed ? pressed : kNoIcon;
}

// Whatever the press was, it cannot be half of a double click any more.
void ShelfPanel::CancelDrag() {
    const bool held = pressed_;
    pressed_ = false;
    dragging_ = false;
    pressedIcon_ = kNoIcon;
    clickedIcon_ = kNoIcon;
    ClearDropTarget();
    // Cleared first: the capture's end comes back here as a message.
    if (held && window && GetCapture() == window) ReleaseCapture();
}

void ShelfPanel::CaptureChanged(HWND taker) {
    if (taker != window) CancelDrag();
}

ShelfPanel::DropTarget ShelfPanel::TrackDrop(POINT screen) {
    DropTarget target;
    HWND under = WindowFromPoint(screen);
    if (under == window) {
        target.window = window;
        target.shelf = shelfNumber;
        target.gap = InsertionAt(screen);
    } else if (OwnWindowOfClass(under, info::kPanelClassName)) {
        target.window = under;
        target.shelf = static_cast<int>(SendMessageA(under, kShelfOfWindow, 0, 0));
        target.gap = static_cast<int>(SendMessageA(under, kPanelInsertionMark, TRUE, PackPoint(screen)));
    } else if (OwnWindowOfClass(under, plugin->name)) {
        target.shelf = static_cast<int>(SendMessageA(under, kShelfOfWindow, 0, 0));
        target.window = target.shelf != shelfNumber ? under : nullptr;
        target.tab = true;
    }
    if (target.window && (target.shelf <= 0 || (!target.tab && target.gap < 0))) target = DropTarget();
    // The mark leaves a panel the pointer left.
    if (dropTarget_.window && dropTarget_.window != window && !dropTarget_.tab && dropTarget_.window != target.window &&
        IsWindow(dropTarget_.window))
        SendMessageA(dropTarget_.window, kPanelInsertionMark, FALSE, 0);
    ShowInsertionMark(target.window == window ? target.gap : -1);
    return target;
}

void ShelfPanel::ClearDropTarget() {
    if (dropTarget_.window && dropTarget_.window != window && !dropTarget_.tab && IsWindow(dropTarget_.window))
        SendMessageA(dropTarget_.window, kPanelInsertionMark, FALSE, 0);
    dropTarget_ = DropTarget();
    ShowInsertionMark(-1);
}

// A gap beside the icon's own place moves nothing. Another shelf's tab
// takes the icon at its end, counted in the file as it is now.
void ShelfPanel::FinishDrop(const DropTarget& target, int from) {
    if (!target.window || from == kNoIcon) return;
    char command[kLineSize];
    if (target.window == window) {
        const int to = target.gap > from ? target.gap - 1 : target.gap;
        if (to == from) return;
        FormatCommand(command, info::kName, command_word::kIconMove, shelfNumber, {from, to});
    } else {
        int at = target.gap;
        if (target.tab && !CountIconsNow(plugin->settingsPath, target.shelf, at)) return;
        FormatCommand(command, info::kName, command_word::kIconMoveToShelf, shelfNumber, {from, target.shelf, at});
    }
    SendMessageA(plugin->hostWindow, HostBroadcast, 0, reinterpret_cast<LPARAM>(command));
}

int ShelfPanel::InsertionAt(POINT screen) const {
    POINT client = screen;
    ScreenToClient(window, &client);
    return InsertionGap(client.x, client.y, width, height, Metrics());
}

LRESULT ShelfPanel::InsertionMarkAsked(WPARAM show, LPARAM point) {
    if (!show || !window) {
        ShowInsertionMark(-1);
        return 0;
    }
    const int gap = InsertionAt({GET_X_LPARAM(point), GET_Y_LPARAM(point)});
    ShowInsertionMark(gap);
    return gap;
}

void ShelfPanel::ShowInsertionMark(int gap) {
    if (gap == markGap_) return;
    if (window && markGap_ >= 0) {
        RECT old = InsertionMarkRect(markGap_);
        InvalidateRect(window, &old, FALSE);
    }
    markGap_ = gap;
    if (window && markGap_ >= 0) {
        RECT mark = InsertionMarkRect(markGap_);
        InvalidateRect(window, &mark, FALSE);
    }
}

RECT ShelfPanel::InsertionMarkRect(int gap) const {
    ClientRect mark = InsertionMark(gap, width, height, Metrics(), Scaled(kMarkOverlap, dpi));
    return {mark.left, mark.top, mark.right, mark.bottom};
}

void ShelfPanel::DrawInsertionMark(HDC dc) {
    if (markGap_ < 0) return;
    RECT mark = InsertionMarkRect(markGap_);
    FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHTTEXT));
    const int edge = Scaled(kMarkEdge, dpi);
    RECT core = mark;
    if (width < height)
        InflateRect(&core, 0, -edge);
    else
        InflateRect(&core, -edge, 0);
    FillRect(dc, &core, GetSysColorBrush(COLOR_HIGHLIGHT));
}
