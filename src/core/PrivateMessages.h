// Messages the plugin's own windows send and post to each other.
#pragma once

#include <windows.h>

enum PrivateMessage : UINT {
    // To a tab: close the panel; wParam nonzero gives the foreground back
    // to the window that had it before the keyboard opened the shelf.
    kTabClosePanel = WM_APP + 1,
    // To a tab: open or close the panel, as a click on the tab does.
    kTabToggle = WM_APP + 2,
    // To a panel: launch the icon at position wParam.
    kPanelLaunch = WM_APP + 3,
    // To a tab or a panel: answer the AccessibleQuery at lParam.
    kAccessibleQuery = WM_APP + 4,
    // To a tab or a panel: answers its shelf number, so that a dragged icon
    // knows where it is over.
    kShelfOfWindow = WM_APP + 5,
    // To a panel, from another panel's drag: with wParam nonzero, shows the
    // insertion mark nearest the screen point in lParam (two signed 16-bit
    // words) and answers its gap; with wParam 0, takes the mark away.
    kPanelInsertionMark = WM_APP + 6,
};
