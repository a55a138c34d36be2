// The panel's keyboard mode: the keys, the focus mark, and where the focus
// goes. Every key acts through what the mouse and the menus use.
#include <vector>

#include "core/CommandText.h"
#include "core/PluginState.h"
#include "core/PrivateMessages.h"
#include "panel/ShelfPanel.h"

namespace {


bool ControlHeld() { return GetKeyState(VK_CONTROL) < 0; }
// The mark stands this far off the icon, in the gap between cells, and is
// this wide; both are logical pixels.
constexpr int kMarkGap = 1;
constexpr int kMarkWidth = 1;

// A length at the window's scale, never less than one pixel.
int ScaledPixels(int length, int dpi) {
    int scaled = MulDiv(length, dpi, kLogicalDpi);
    return scaled < 1 ? 1 : scaled;
}

}  // namespace

void ShelfPanel::EnterKeyboardMode() {
    if (!window) return;
    SetForegroundWindow(window);
    SetFocus(window);
    typeAhead_.Reset();
    keyboardMode_ = false;
    FocusIcon(0);
}

void ShelfPanel::LeaveKeyboardMode() {
    if (!keyboardMode_) return;
    InvalidateFocusMark(focus_);
    keyboardMode_ = false;
    focus_ = kNoFocus;
    typeAhead_.Reset();
}

void ShelfPanel::FocusIcon(int position) {
    const bool entering = !keyboardMode_;
    keyboardMode_ = true;
    if (list_.Count() <= 0)
        position = kNoFocus;
    else if (position < 0)
        position = 0;
    else if (position >= list_.Count())
        position = list_.Count() - 1;
    if (position == focus_ && !entering) return;
    InvalidateFocusMark(focus_);
    focus_ = position;
    InvalidateFocusMark(focus_);
    if (focus_ != kNoFocus && window) NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, focus_ + 1);
}

// After the list changed the focus stays on the same place, or the last icon.
void ShelfPanel::KeepFocusInList() {
    if (!keyboardMode_) return;
    int position = focus_ >= list_.Count() ? list_.Count() - 1 : focus_;
    if (position < 0 && list_.Count() > 0) position = 0;
    focus_ = position < 0 ? kNoFocus : position;
    if (window) InvalidateRect(window, nullptr, FALSE);
    if (focus_ != kNoFocus && window) NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, focus_ + 1);
}

RECT ShelfPanel::FocusMarkRect(int position, int markWidth) const {
    CellOrigin cell = IconCell(position);
    const int out = ScaledPixels(kMarkGap, dpi) + markWidth;
    const int size = Metrics().iconSize;
    return {cell.left - out, cell.top - out, cell.left + size + out, cell.top + size + out};
}

void ShelfPanel::InvalidateFocusMark(int position) {
    if (!window || position < 0 || position >= list_.Count()) return;
    RECT mark = FocusMarkRect(position, ScaledPixels(kMarkWidth, dpi));
    InvalidateRect(window, &mark, FALSE);
}

// One rectangle from the first cell's mark to the last's: the cells lie in one line.
void ShelfPanel::InvalidateCells(int first, int last) {
    if (!window || first < 0 || last >= list_.Count() || first > last) return;
    const int width = ScaledPixels(kMarkWidth, dpi);
    RECT from = FocusMarkRect(first, width), to = FocusMarkRect(last, width), cells = {};
    UnionRect(&cells, &from, &to);
    InvalidateRect(window, &cells, FALSE);
}

void ShelfPanel::DrawFocusMark(HDC dc) {
    if (!keyboardMode_ || focus_ < 0 || focus_ >= list_.Count()) return;
    const int width = ScaledPixels(kMarkWidth, dpi);
    RECT mark = FocusMarkRect(focus_, width);
    HBRUSH brush = GetSysColorBrush(COLOR_HIGHLIGHT);
    const RECT sides[] = {
        {mark.left, mark.top, mark.right, mark.top + width},
        {mark.left, mark.bottom - width, mark.right, mark.bottom},
        {mark.left, mark.top + width, mark.left + width, mark.bottom - width},
        {mark.right - width, mark.top + width, mark.right, mark.bottom - width},
    };
    for (const RECT& side : sides) FillRect(dc, &side, brush);
}

void ShelfPanel::BroadcastIconCommand(const char* word, int cell) {
    const int position = list_.FileIndex(cell);
    char command[kLineSize];
    FormatCommand(command, info::kName, word, shelfNumber, {position});
    SendMessageA(plugin->hostWindow, HostBroadcast, 0, reinterpret_cast<LPARAM>(command));
}

// True when the key was one of the panel's.
bool ShelfPanel::KeyDown(WPARAM key) {
    FocusStep step = FocusStep::Next;
    switch (key) {
        case VK_LEFT:
        case VK_UP:
            if (ControlHeld() && keyboardMode_) return MoveFocusedIcon(-1);
            step = FocusStep::Previous;
            break;
        case VK_RIGHT:
        case VK_DOWN:
            if (ControlHeld() && keyboardMode_) return MoveFocusedIcon(1);
            step = FocusStep::Next;
            break;
        case VK_HOME:
            step = FocusStep::First;
            break;
        case VK_END:
            step = FocusStep::Last;
            break;
        case VK_ESCAPE:
            // Posted: the tab destroys this panel, which must not happen under
            // its own window procedure.
            PostMessageA(tabWindow, kTabClosePanel, 1, 0);
            return true;
        case VK_RETURN:
        case VK_SPACE:
            if (FocusedIcon() != kNoFocus) LaunchCell(focus_);
            return true;
        case VK_DELETE:
            // The delete keeps the focus in the list it leaves; it may also
            // close this panel, so nothing of it is touched afterwards.
            if (FocusedIcon() != kNoFocus) BroadcastIconCommand(command_word::kIconDelete, focus_);
            return true;
        case VK_F2:
            // The editor takes the focus; it comes back to this icon when
            // the editor closes.
            if (FocusedIcon() != kNoFocus) BroadcastIconCommand(command_word::kIconEdit, focus_);
            return true;
        default:
            return false;
    }
    // The first key in a panel opened by a click only shows where the focus is.
    if (!keyboardMode_) {
        FocusIcon(0);
        return true;
    }
    FocusIcon(StepFocus(focus_, list_.Count(), step));
    return true;
}

// Ctrl with an arrow: the focused icon moves one place through the move
// command, as a script or a drag moves it, and the focus goes with it when
// the panel hears of the move. At either end nothing moves.
bool ShelfPanel::MoveFocusedIcon(int step) {
    const int fromCell = FocusedIcon();
    const int toCell = fromCell + step;
    if (fromCell == kNoFocus || toCell < 0 || toCell >= list_.Count()) return true;
    const int from = list_.FileIndex(fromCell), to = list_.FileIndex(toCell);
    char command[kLineSize];
    FormatCommand(command, info::kName, command_word::kIconMove, shelfNumber, {from, to});
    SendMessageA(plugin->hostWindow, HostBroadcast, 0, reinterpret_cast<LPARAM>(command));
    return true;
}

void ShelfPanel::CharTyped(char character) {
    if (!IsCharAlphaNumericA(character)) return;
    typeAhead_.Type(character, keyTime_);
    std::vector<const char*> names;
    names.reserve(static_cast<size_t>(list_.Count()));
    for (int cell = 0; cell < list_.Count(); ++cell) names.push_back(list_.At(cell)->tooltip);
    int found = FindTyped(names.data(), static_cast<int>(names.size()), FocusedIcon(), typeAhead_.Text());
    if (found != kNoFocus) FocusIcon(found);
}

// Shift+F10 and the menu key come as the position -1, -1: the menu then
// belongs to the focused icon and opens at its cell. The host shows menus
// where the pointer is, so the pointer goes to the cell first.
void ShelfPanel::ContextMenuKey(int screenX, int screenY) {
    if (screenX != -1 || screenY != -1) return;
    if (FocusedIcon() == kNoFocus) return;
    CellOrigin cell = IconCell(focus_);
    const int size = Metrics().iconSize;
    POINT centre = {cell.left + size / 2, cell.top + size / 2};
    ClientToScreen(window, &centre);
    SetCursorPos(centre.x, centre.y);
    ShowIconMenuFor(focus_);
}
