// The screen geometry that tabs and panels share: the work area they stay
// inside, the lengths both are made of, and their scaling to a window's DPI.
// Plain integers, no windows.h.
//
// Window coordinates and sizes stay within 16 bits, so sums of these in
// 32 bits cannot overflow.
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
