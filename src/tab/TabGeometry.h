// Where a shelf's tab may stand: glued to the nearest edge of the work area,
// turned to match that edge, and kept inside the work area. Integer
// rectangles only, so the window procedure applies these to the WINDOWPOS it
// is handed and the tests run them without a window.
//
// Window coordinates and sizes stay within 16 bits, so none of the 32-bit
// sums here can overflow.
#pragma once

#include <cstdint>

// The tab's short side.
constexpr int32_t kTabThickness = 15;
// The margin around a shelf's icons and the gap between them. The tab's long
// side is the icon size plus this margin at both ends.
constexpr int32_t kSpacing = 3;

// Every length above, and the icon sizes, are logical: pixels at this many
// dots to the inch. A window shows them scaled to its own DPI.
constexpr int32_t kLogicalDpi = 96;

// length logical pixels in a window of dpi, rounded to the nearest pixel with
// halves away from zero, as MulDiv (length, dpi, 96) rounds.
int32_t ScaleToDpi(int32_t length, int32_t dpi);

// A shelf's lengths in the pixels of a window of some DPI. The tab's long side
// and the panel's thickness are both the scaled icon plus two scaled margins,
// so the panel still tells the tab's orientation by that length.
struct ShelfLengths {
    int32_t thickness;  // the tab's short side
    int32_t spacing;
    int32_t iconSize;
    int32_t Length() const { return iconSize + 2 * spacing; }
};

ShelfLengths ScaledLengths(int32_t iconSize, int32_t dpi);

// Screen pixels as SPI_GETWORKAREA gives them: right and bottom exclusive.
// The work area of the monitor the tab lies on, which on the primary monitor
// is that one; also a monitor's whole rectangle where that is meant.
struct WorkArea {
    int32_t left, top, right, bottom;
};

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
