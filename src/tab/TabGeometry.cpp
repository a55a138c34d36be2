/*
 * Places tab rectangles with integer arithmetic: snapping to an edge, turning to match it,
 * clamping, following a changed screen and finding room beside another tab. Gluing only moves a
 * tab, while ApplyEdgeOrientation turns it only on exact contact, so it needs a position that is
 * already flush. A turn swaps the sides but leaves x and y alone, so the right and bottom edges
 * need their coordinate set again, and a last shift brings the long side back inside.
 */
#include "tab/TabGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

void StandUpright(TabPosition& position, int32_t length, int32_t thickness) {
    position.cx = thickness;
    position.cy = length;
}

void LieDown(TabPosition& position, int32_t length, int32_t thickness) {
    position.cx = length;
    position.cy = thickness;
}

// Turning a tab in a corner can push its new long side past the other edge;
// sliding it back keeps the edge it was turned for.
void ShiftInside(TabPosition& position, const WorkArea& workArea) {
    // The outer max has the last word, so a tab wider than the work area lines up with its left
    // edge and hangs over the right one; the top wins over the bottom in the same way.
    position.x = std::max(workArea.left, std::min(position.x, workArea.right - position.cx));
    position.y = std::max(workArea.top, std::min(position.y, workArea.bottom - position.cy));
}

}  // namespace

void GlueToEdge(TabPosition& position, const WorkArea& workArea) {
    // The distances are signed, so subtracting the chosen one lands the tab flush. In a work area
    // from 0,0 to 1000,800, a tab 20 wide and 100 tall at 900,300 gives 300, -400, 900 and -80; 80
    // is the shortest way, so x becomes 980.
    const int32_t dTop = position.y - workArea.top;
    const int32_t dBottom = position.y + position.cy - workArea.bottom;
    const int32_t dLeft = position.x - workArea.left;
    const int32_t dRight = position.x + position.cx - workArea.right;
    const int32_t dv = std::abs(dBottom) < std::abs(dTop) ? dBottom : dTop;
    const int32_t dh = std::abs(dRight) < std::abs(dLeft) ? dRight : dLeft;
    if (std::abs(dh) < std::abs(dv))
        position.x -= dh;
    else
        position.y -= dv;
}

void ApplyEdgeOrientation(TabPosition& position, const WorkArea& workArea, int32_t length, int32_t thickness) {
    // Each rule sees what the rules before it left, so in the top-left corner
    // the top edge has the last word and the tab lies.
    if (position.x == workArea.left) StandUpright(position, length, thickness);
    if (position.y == workArea.top) LieDown(position, length, thickness);
    if (position.x + position.cx == workArea.right) {
        StandUpright(position, length, thickness);
        // Standing up changed cx but not x, so x is taken anew from the right edge; a lying tab
        // would otherwise end up standing away from it.
        position.x = workArea.right - thickness;
    }
    if (position.y + position.cy == workArea.bottom) {
        LieDown(position, length, thickness);
        position.y = workArea.bottom - thickness;
    }
    ShiftInside(position, workArea);
}

void ClampToWorkArea(TabPosition& position, const WorkArea& workArea, int32_t length, int32_t thickness) {
    if (position.x <= workArea.left) {
        position.x = workArea.left;
        StandUpright(position, length, thickness);
    }
    if (position.y <= workArea.top) {
        position.y = workArea.top;
        LieDown(position, length, thickness);
    }
    // Turned before it is placed, so the tab ends flush with the edge it was
    // pushed against whatever shape it arrived in.
    if (position.x + position.cx >= workArea.right) {
        // With length 100 and thickness 20, a lying tab at x 950 reaches 1050 in a work area that
        // ends at 1000; it becomes 20 wide and x becomes 980.
        StandUpright(position, length, thickness);
        position.x = workArea.right - thickness;
    }
    if (position.y + position.cy >= workArea.bottom) {
        LieDown(position, length, thickness);
        position.y = workArea.bottom - thickness;
    }
    ShiftInside(position, workArea);
}

TabPoint ShiftOnDisplayChange(int32_t x, int32_t y, int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                              int32_t newHeight) {
    // When the width goes from 1920 to 1280, x 1800 becomes 1160 and stays 120 from the right
    // side, while x 960 is not past the half and stays put.
    if (x > oldWidth / 2) x += newWidth - oldWidth;
    if (y > oldHeight / 2) y += newHeight - oldHeight;
    return {x, y};
}

TabPoint ShiftWithinMonitor(int32_t x, int32_t y, const WorkArea& oldMonitor, const WorkArea& newMonitor) {
    // The halves are measured from zero, so the point is made relative to the old monitor's corner
    // first and put back on the new monitor's corner afterwards.
    const TabPoint shifted = ShiftOnDisplayChange(x - oldMonitor.left, y - oldMonitor.top,
                                                  oldMonitor.right - oldMonitor.left, oldMonitor.bottom - oldMonitor.top,
                                                  newMonitor.right - newMonitor.left, newMonitor.bottom - newMonitor.top);
    return {shifted.x + newMonitor.left, shifted.y + newMonitor.top};
}

TabSize ResizeTab(int32_t width, int32_t height, int32_t length) {
    if (width >= height)
        width = length;
    else
        height = length;
    return {width, height};
}

namespace {

bool Overlap(const TabPosition& a, const TabPosition& b) {
    // The comparisons are strict, so tabs that merely touch do not overlap.
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

// The first tab of others that the candidate overlaps, or null.
const TabPosition* InTheWay(const TabPosition& candidate, const std::vector<TabPosition>& others) {
    for (const TabPosition& other : others)
        if (Overlap(candidate, other)) return &other;
    return nullptr;
}

}  // namespace

bool PlaceBeside(const TabPosition& beside, const WorkArea& workArea, const std::vector<TabPosition>& others,
                 int32_t length, int32_t thickness, int32_t gap, TabPosition& placed) {
    const bool upright = beside.cy > beside.cx;
    TabPosition candidate = {};
    if (upright) {
        const bool onRight = beside.x + beside.cx == workArea.right;
        candidate = {onRight ? workArea.right - thickness : beside.x, 0, thickness, length};
    } else {
        const bool onBottom = beside.y + beside.cy == workArea.bottom;
        candidate = {0, onBottom ? workArea.bottom - thickness : beside.y, length, thickness};
    }
    // Along the edge: the coordinate that moves, and the span it may take.
    int32_t& along = upright ? candidate.y : candidate.x;
    const int32_t start = upright ? beside.y : beside.x;
    const int32_t end = start + (upright ? beside.cy : beside.cx);
    // With length 100 and thickness 20 this is 81, so on an edge running from 0 to 800 the new tab
    // may start from 81 to 619.
    const int32_t corner = length - thickness + 1;
    const int32_t first = (upright ? workArea.top : workArea.left) + corner;
    const int32_t last = (upright ? workArea.bottom : workArea.right) - corner - length;
    auto alongOf = [upright](const TabPosition& p) { return upright ? p.y : p.x; };
    auto sizeOf = [upright](const TabPosition& p) { return upright ? p.cy : p.cx; };

    // Moving along moves the candidate, which it refers to. Each jump goes past the end of the tab
    // in the way, so with a gap of zero or more the search advances until it finds room or passes
    // last.
    for (along = end + gap; along <= last;) {
        const TabPosition* other = InTheWay(candidate, others);
        if (!other) {
            placed = candidate;
            return true;
        }
        along = alongOf(*other) + sizeOf(*other) + gap;
    }
    for (along = start - gap - length; along >= first;) {
        const TabPosition* other = InTheWay(candidate, others);
        if (!other) {
            placed = candidate;
            return true;
        }
        along = alongOf(*other) - gap - length;
    }
    return false;
}
