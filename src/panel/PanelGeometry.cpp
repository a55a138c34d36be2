/*
 * Works out where a panel lies beside its tab, where its icons lie in it, and which icon or gap a
 * point meets, from numbers alone. The icons form one strip, and position n starts at spacing plus
 * n steps. IconCell, HitTest, InsertionGap and InsertionMark share that arithmetic, so a change to
 * one must be made in all.
 */
#include "panel/PanelGeometry.h"

#include <cstdlib>

PanelBounds LayoutPanel(const WorkArea& workArea, const TabRect& tab, const PanelMetrics& metrics, bool maxWidth) {
    const int32_t thickness = PanelThickness(metrics);
    const int32_t length = StripLength(metrics);
    PanelBounds panel{};
    // A tab as tall as the panel is thick opens its panel sideways; any other opens it up or down.
    if (tab.bottom - tab.top == thickness) {
        // The nearer edge decides, and a tie opens left. In a work area from 0 to 1000, a tab from
        // 980 to 1000 with a strip of 200 puts the panel at 780.
        const bool opensRight = std::abs(tab.left - workArea.left) < std::abs(tab.right - workArea.right);
        panel.y = tab.top;
        panel.height = thickness;
        if (!maxWidth) {
            panel.width = length;
            panel.x = opensRight ? tab.right : tab.left - length;
        } else if (opensRight) {
            panel.x = tab.left + metrics.tabThickness;
            panel.width = workArea.right - panel.x;
        } else {
            panel.x = workArea.left;
            panel.width = tab.left - workArea.left;
        }
    } else {
        const bool opensDown = std::abs(tab.top - workArea.top) < std::abs(tab.bottom - workArea.bottom);
        panel.x = tab.left;
        panel.width = thickness;
        if (!maxWidth) {
            panel.height = length;
            panel.y = opensDown ? tab.bottom : tab.top - length;
        } else if (opensDown) {
            panel.y = tab.top + metrics.tabThickness;
            panel.height = workArea.bottom - panel.y;
        } else {
            panel.y = workArea.top;
            panel.height = tab.top - workArea.top;
        }
    }
    return panel;
}

CellOrigin IconCell(int32_t position, int32_t width, int32_t height, const PanelMetrics& metrics) {
    const int32_t along = metrics.spacing + position * IconStep(metrics);
    // A square panel counts as horizontal, here and in the insertion functions.
    if (width < height) return {metrics.spacing, along};
    return {along, metrics.spacing};
}

int32_t HitTest(int32_t x, int32_t y, int32_t width, int32_t height, int32_t tabWidth, int32_t tabHeight,
                const PanelMetrics& metrics) {
    const int32_t p = metrics.spacing;
    // Strict at both ends: the first pixel column and row of the cells next to
    // the margin are on no icon, while their last ones are.
    if (!(p < x && x < width - p && p < y && y < height - p)) return kNoIcon;
    // The tab's shape gives the direction here: a tab wider than tall has its icons running down.
    const int32_t along = tabHeight < tabWidth ? y : x;
    const int32_t step = IconStep(metrics);
    const int32_t cell = along / step;
    // Each step begins with its spacing. With spacing 4 and step 36, 38 falls in the gap before
    // icon 1, and 40 is its first pixel.
    if (along < cell * step + p) return kNoIcon;
    // A panel stretched to the work area can have room past its last icon.
    if (cell >= metrics.iconCount) return kNoIcon;
    return cell;
}

int32_t InsertionGap(int32_t x, int32_t y, int32_t width, int32_t height, const PanelMetrics& metrics) {
    const int32_t along = width < height ? y : x;
    const int32_t firstMiddle = metrics.spacing + metrics.iconSize / 2;
    // Division rounds toward zero, so without this return a point just before the first middle
    // would give gap 1.
    if (along < firstMiddle || metrics.iconCount <= 0) return 0;
    const int32_t gap = (along - firstMiddle) / IconStep(metrics) + 1;
    return gap > metrics.iconCount ? metrics.iconCount : gap;
}

ClientRect InsertionMark(int32_t gap, int32_t width, int32_t height, const PanelMetrics& metrics, int32_t overlap) {
    // Cell gap - 1 ends where the gap begins, at gap steps from the edge.
    const int32_t length = width < height ? height : width;
    // With step 36, spacing 4 and overlap 1, gap 1 is marked from 35 to 41, while gap 0 would
    // start at -1 and is cut to 0.
    int32_t begin = gap * IconStep(metrics) - overlap;
    int32_t end = gap * IconStep(metrics) + metrics.spacing + overlap;
    if (begin < 0) begin = 0;
    if (end > length) end = length;
    if (width < height) return {0, begin, width, end};
    return {begin, 0, end, height};
}
