// What a screen reader sees of a tab: a button named for its shelf, which
// opens and closes the panel.
#include <oleacc.h>

#include "access/AccessibleQuery.h"
#include "core/PrivateMessages.h"
#include "tab/ShelfTab.h"

namespace {

constexpr char kShelfName[] = "Shelf %d";
constexpr char kOpenAction[] = "Open";
constexpr char kCloseAction[] = "Close";

}  // namespace

// The answer goes back through the query's own fields: number, text or rect by the kind of
// question, with result as the status. S_OK is set first, so a case touches result only to report
// something else.
void ShelfTab::AnswerAccessible(AccessibleQuery& query) {
    query.result = S_OK;
    // These three questions concern the tab as a whole and name no child. For the others, the tab
    // has no children, so an id other than CHILDID_SELF is refused before any field is filled.
    if (query.ask != AccessibleAsk::ChildCount && query.ask != AccessibleAsk::HitTest &&
        query.ask != AccessibleAsk::Focus && query.child != CHILDID_SELF) {
        query.result = E_INVALIDARG;
        return;
    }
    switch (query.ask) {
        case AccessibleAsk::ChildCount:
            query.number = 0;
            return;
        case AccessibleAsk::Name:
            // Built from the current number at each question, so after a renumbering shelf 3
            // answers "Shelf 2".
            FormatText(query.text, kShelfName, shelfNumber);
            return;
        case AccessibleAsk::Description:
            // S_FALSE tells the reader that there is no description, which is not an error.
            query.result = S_FALSE;
            return;
        case AccessibleAsk::Role:
            query.number = ROLE_SYSTEM_PUSHBUTTON;
            return;
        case AccessibleAsk::State:
            query.number = STATE_SYSTEM_FOCUSABLE | (PanelOpen() ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED);
            if (GetFocus() == window) query.number |= STATE_SYSTEM_FOCUSED;
            return;
        case AccessibleAsk::DefaultAction:
            // Uses the same test as the expanded state above, so the action offered fits the state
            // reported.
            CopyText(query.text, PanelOpen() ? kCloseAction : kOpenAction);
            return;
        case AccessibleAsk::Location:
            GetWindowRect(window, &query.rect);
            return;
        case AccessibleAsk::HitTest: {
            RECT rect = {};
            GetWindowRect(window, &rect);
            // PtInRect leaves out the right and bottom edges: with left 0 and right 40, x 39 hits
            // and x 40 does not.
            query.number = PtInRect(&rect, query.point) ? CHILDID_SELF : kNoElement;
            return;
        }
        case AccessibleAsk::Navigate:
            AnswerNavigation(query, 0);
            return;
        case AccessibleAsk::Focus:
            query.number = GetFocus() == window ? CHILDID_SELF : kNoElement;
            return;
        case AccessibleAsk::Select:
            // Taking the focus is the one selection a lone button can carry out; other flags
            // beside it are ignored.
            if (!(query.flags & SELFLAG_TAKEFOCUS)) {
                query.result = DISP_E_MEMBERNOTFOUND;
                return;
            }
            SetForegroundWindow(window);
            SetFocus(window);
            return;
        case AccessibleAsk::DoDefaultAction:
            // Posted: the panel opens after the reader's call returns.
            PostMessageA(window, kTabToggle, 0, 0);
            return;
    }
}
