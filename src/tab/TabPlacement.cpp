// Where a tab stands: glued to an edge and kept in its monitor's work area
// as it moves, its place saved in the settings file and remembered with its
// monitor, and followed as the displays and their scales change.
#include "tab/ShelfTab.h"

#include "panel/ShelfPanel.h"
#include "settings/ChangeJournal.h"
#include "settings/SettingsLines.h"
#include "tab/PlacingScope.h"

namespace {

TabPosition WindowPosition(HWND window) {
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT ScreenRect(const TabPosition& p) { return {p.x, p.y, p.x + p.cx, p.y + p.cy}; }
// The pixel at a stored position: a place lies on the monitor that holds it.
RECT PointRect(int x, int y) { return {x, y, x + 1, y + 1}; }

}  // namespace

void ShelfTab::TakeStoredPlace(int storedX, int storedY) {
    savedX_ = storedX;
    savedY_ = storedY;
    const RECT stored = PointRect(storedX, storedY);
    displaced_ = !OnPresentMonitor(stored);
    if (!displaced_) RememberMonitor(stored);
    placeX_ = storedX;
    placeY_ = storedY;
}

// As at a start: a place on no present monitor shows on the nearest one and
// stays in the file.
void ShelfTab::PlaceAt(int newX, int newY) {
    TakeStoredPlace(newX, newY);
    PlacingScope placing(placing_);
    TabSize shape = ResizeTab(width, height, Length());
    width = shape.width;
    height = shape.height;
    Place(newX, newY);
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
