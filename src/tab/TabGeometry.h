// Where a shelf's tab may stand: glued to the nearest edge of the work area,
// turned to match that edge, and kept inside the work area. Integer
// rectangles only, so the window procedure applies these to the WINDOWPOS it
// is handed and the tests run them without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Geometry.h"

// The x, y, cx and cy of a tab window's WINDOWPOS. The shape tells the tab's
// orientation: kTabThickness wide stands upright, kTabThickness tall lies.
struct TabPosition {
    int32_t x, y, cx, cy;
};

struct TabPoint {
    int32_t x, y;
};

struct TabSize {
    int32_t width, height;
};

inline bool operator==(const TabPosition& a, const TabPosition& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
}
inline bool operator!=(const TabPosition& a, const TabPosition& b) { return !(a == b); }
inline bool operator==(const TabPoint& a, const TabPoint& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const TabSize& a, const TabSize& b) { return a.width == b.width && a.height == b.height; }

// Moves the tab along one axis onto the nearest work-area edge, from inside
// or outside. Ties go to the top and left edges, and a vertical move wins a
// tie with a horizontal one. The size is left alone.
void GlueToEdge(TabPosition& position, const WorkArea& workArea);

// Turns a glued tab to match the edge it touches (upright on the left and
// right, lying on the top and bottom, lying in the top-left corner) and then
// keeps it inside the work area. length and thickness are the tab's long and
// short sides in its window's pixels.
void ApplyEdgeOrientation(TabPosition& position, const WorkArea& workArea, int32_t length,
                          int32_t thickness = kTabThickness);

// Brings a tab that was moved onto or past an edge back inside, turned to
// match that edge and flush with it. A tab wholly inside is left as it is.
void ClampToWorkArea(TabPosition& position, const WorkArea& workArea, int32_t length,
                     int32_t thickness = kTabThickness);

// After the virtual screen changes size, a tab in its right or lower half
// keeps its distance from the right or bottom side; one in the left or upper
// half, or exactly at the half, keeps its coordinate.
TabPoint ShiftOnDisplayChange(int32_t x, int32_t y, int32_t oldWidth, int32_t oldHeight, int32_t newWidth,
                              int32_t newHeight);

// The same rule within one monitor whose rectangle changed: the halves are
// those of the monitor as it was, and the tab keeps its distance from the
// monitor's left or top side, or from its right or bottom side.
TabPoint ShiftWithinMonitor(int32_t x, int32_t y, const WorkArea& oldMonitor, const WorkArea& newMonitor);

// Gives the long side the new length; a square tab counts as lying.
TabSize ResizeTab(int32_t width, int32_t height, int32_t length);

// Where a new tab stands beside the tab at `beside`, on the same edge of the
// same work area and turned the same way: the first place along that edge,
// after the tab (below or right of it) and else before it, `gap` pixels from
// the tab or from the last tab in the way, that overlaps none of `others`
// and stays inside the work area, clear of its corners, where gluing would
// turn a tab onto the other edge. length and thickness are the new tab's
// sides. False when the edge holds no such place.
bool PlaceBeside(const TabPosition& beside, const WorkArea& workArea, const std::vector<TabPosition>& others,
                 int32_t length, int32_t thickness, int32_t gap, TabPosition& placed);
