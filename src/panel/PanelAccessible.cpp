// What a screen reader sees of a panel: a toolbar named for its shelf,
// whose icons are push buttons named by their tooltips.
#include <oleacc.h>

#include "access/AccessibleQuery.h"
#include "core/PrivateMessages.h"
#include "panel/ShelfPanel.h"

namespace {

constexpr char kShelfName[] = "Shelf %d";
constexpr char kPressAction[] = "Press";

// Given two points, MapWindowPoints treats them as a rectangle and keeps left and right in order
// in a mirrored window.
RECT ScreenRect(HWND window, RECT rect) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace

void ShelfPanel::AnswerAccessible(AccessibleQuery& query) {
    query.result = S_OK;
    const long child = query.child;
    if (query.ask != AccessibleAsk::ChildCount && query.ask != AccessibleAsk::HitTest &&
        query.ask != AccessibleAsk::Focus && (child < 0 || child > list_.Count())) {
        query.result = E_INVALIDARG;
        return;
    }
    const IconEntry* entry = child > 0 ? list_.At(child - 1) : nullptr;
    const bool hasFocus = GetFocus() == window;
    switch (query.ask) {
        case AccessibleAsk::ChildCount:
            query.number = list_.Count();
            return;
        case AccessibleAsk::Name:
            if (entry)
                CopyText(query.text, entry->tooltip);
            else
                FormatText(query.text, kShelfName, shelfNumber);
            return;
        case AccessibleAsk::Description:
            if (entry)
                CopyText(query.text, entry->command);
            else
                query.result = S_FALSE;
            return;
        case AccessibleAsk::Role:
            query.number = entry ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_TOOLBAR;
            return;
        case AccessibleAsk::State: {
            const long focused = child == CHILDID_SELF ? kNoFocus : child - 1;
            query.number = STATE_SYSTEM_FOCUSABLE;
            if (hasFocus && FocusedIcon() == focused) query.number |= STATE_SYSTEM_FOCUSED;
            return;
        }
        case AccessibleAsk::DefaultAction:
            if (entry)
                CopyText(query.text, kPressAction);
            else
                query.result = DISP_E_MEMBERNOTFOUND;
            return;
        case AccessibleAsk::Location: {
            RECT rect = {0, 0, width, height};
            if (entry) {
                CellOrigin cell = IconCell(child - 1);
                const int size = Metrics().iconSize;
                rect = {cell.left, cell.top, cell.left + size, cell.top + size};
            }
            query.rect = ScreenRect(window, rect);
            return;
        }
        case AccessibleAsk::HitTest: {
            POINT point = query.point;
            ScreenToClient(window, &point);
            query.number = kNoElement;
            if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height) return;
            int position = HitTest(point.x, point.y);
            query.number = position == kNoIcon ? CHILDID_SELF : position + 1;
            return;
        }
        case AccessibleAsk::Navigate:
            AnswerNavigation(query, list_.Count());
            return;
        case AccessibleAsk::Focus:
            query.number = !hasFocus ? kNoElement : FocusedIcon() == kNoFocus ? CHILDID_SELF : FocusedIcon() + 1;
            return;
        case AccessibleAsk::Select:
            if (!(query.flags & SELFLAG_TAKEFOCUS) || !entry) {
                query.result = entry ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
                return;
            }
            SetForegroundWindow(window);
            SetFocus(window);
            FocusIcon(child - 1);
            return;
        case AccessibleAsk::DoDefaultAction:
            // Posted, so that the reader's call returns before the program starts.
            if (entry)
                PostMessageA(window, kPanelLaunch, static_cast<WPARAM>(child - 1), 0);
            else
                query.result = DISP_E_MEMBERNOTFOUND;
            return;
    }
}
