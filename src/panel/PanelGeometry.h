// Where an open shelf's panel goes, where each icon lies in it and which icon
// a point falls on. Integer arithmetic on rectangles, so the panel window
// reads the work area and the tab's rectangle afresh and hands them here.
#pragma once

#include <cstdint>

#include "core/Geometry.h"

// HitTest's answer for a point on no icon.
constexpr int32_t kNoIcon = -1;

// The tab window's screen rectangle as GetWindowRect gives it: right and
// bottom exclusive.
struct TabRect {
    int32_t left, top, right, bottom;
};

// In the pixels of the tab's window, so at its DPI.
struct PanelMetrics {
    int32_t spacing;   // the margin around the icons and the gap between them
    int32_t iconSize;  // the edge of a square icon
    int32_t iconCount;
    int32_t tabThickness = kTabThickness;  // where a full-width strip starts past the tab
};

// The panel window's screen rectangle.
struct PanelBounds {
    int32_t x, y, width, height;
};

// A cell's top-left corner in panel client pixels.
struct CellOrigin {
    int32_t left, top;
};

inline bool operator==(const PanelBounds& a, const PanelBounds& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator==(const CellOrigin& a, const CellOrigin& b) { return a.left == b.left && a.top == b.top; }

// The panel's extent across the strip; equal to the tab's long side.
inline int32_t PanelThickness(const PanelMetrics& metrics) { return metrics.iconSize + 2 * metrics.spacing; }
// From one icon cell to the next.
inline int32_t IconStep(const PanelMetrics& metrics) { return metrics.iconSize + metrics.spacing; }
// The panel's long side when it is just long enough for its icons.
inline int32_t StripLength(const PanelMetrics& metrics) {
    return metrics.spacing + metrics.iconCount * IconStep(metrics);
}

// An upright tab (as tall as the panel is thick) opens a row beside it, any
// other tab a column above or below it, each towards the farther work-area
// edge (ties go left and up). In full-width mode the strip runs from the tab
// to that edge. The work area is that of the tab's monitor.
PanelBounds LayoutPanel(const WorkArea& workArea, const TabRect& tab, const PanelMetrics& metrics, bool maxWidth);

// The corner of icon position's cell. The panel's own shape decides the
// direction: taller than wide is a column, anything else a row.
CellOrigin IconCell(int32_t position, int32_t width, int32_t height, const PanelMetrics& metrics);

// The position of the icon under client point (x, y) of a width x height
// panel, or kNoIcon. The tab's shape decides the direction of the strip.
int32_t HitTest(int32_t x, int32_t y, int32_t width, int32_t height, int32_t tabWidth, int32_t tabHeight,
                const PanelMetrics& metrics);

// Where a dragged icon would land for client point (x, y) of a width x
// height panel: the gap before icon g, from 0 (before the first) to
// iconCount (after the last), the one nearest the point along the strip.
// The panel's own shape decides the direction, as for IconCell.
int32_t InsertionGap(int32_t x, int32_t y, int32_t width, int32_t height, const PanelMetrics& metrics);

// A rectangle in panel client pixels; right and bottom exclusive.
struct ClientRect {
    int32_t left, top, right, bottom;
};
inline bool operator==(const ClientRect& a, const ClientRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The insertion mark at a gap: a bar across the whole strip that fills the
// gap between two cells and reaches overlap pixels into each, held inside
// the panel at both ends.
ClientRect InsertionMark(int32_t gap, int32_t width, int32_t height, const PanelMetrics& metrics, int32_t overlap);
