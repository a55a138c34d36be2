// A shelf opened from a tab that clamping put anywhere on a work area: the
// panel lies inside (when its icons fit), and hit testing names exactly the
// icon whose cell is painted under the point.
#include <algorithm>

#include "FuzzCheck.h"
#include "FuzzGeometry.h"
#include "panel/PanelGeometry.h"

namespace {

bool PanelInside(const PanelBounds& panel, const WorkArea& area) {
    return panel.x >= area.left && panel.y >= area.top && panel.x + panel.width <= area.right &&
           panel.y + panel.height <= area.bottom;
}

void Explain(const WorkArea& area, const TabRect& tab, const PanelMetrics& metrics, bool maxWidth,
             const PanelBounds& panel) {
    fprintf(stderr, "work area (%d, %d)-(%d, %d), tab (%d, %d)-(%d, %d), %d icons of %d, spacing %d%s\n",
            area.left, area.top, area.right, area.bottom, tab.left, tab.top, tab.right, tab.bottom,
            metrics.iconCount, metrics.iconSize, metrics.spacing, maxWidth ? ", full width" : "");
    fprintf(stderr, "panel (%d, %d, %d, %d)\n", panel.x, panel.y, panel.width, panel.height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const ShelfLengths lengths = FuzzLengths(input);
    const WorkArea area = FuzzWorkArea(input, lengths.Length());
    TabPosition position = FuzzTab(input, lengths);
    ClampToWorkArea(position, area, lengths.Length(), lengths.thickness);
    const TabRect tab = {position.x, position.y, position.x + position.cx, position.y + position.cy};
    PanelMetrics metrics;
    metrics.spacing = lengths.spacing;
    metrics.iconSize = lengths.iconSize;
    metrics.iconCount = input.ConsumeIntegralInRange<int32_t>(0, 600);
    metrics.tabThickness = lengths.thickness;
    const bool maxWidth = input.ConsumeBool();

    const PanelBounds panel = LayoutPanel(area, tab, metrics, maxWidth);
    const bool row = position.cy == PanelThickness(metrics);
    // Beside the tab, across as thick as the tab is long.
    FUZZ_CHECK((row ? panel.height : panel.width) == PanelThickness(metrics), "the panel is as thick as the tab is long");
    const int32_t room = row ? std::max(tab.left - area.left, area.right - tab.right)
                             : std::max(tab.top - area.top, area.bottom - tab.bottom);
    const bool fits = maxWidth || StripLength(metrics) <= room;
    if (fits && !PanelInside(panel, area)) Explain(area, tab, metrics, maxWidth, panel);
    FUZZ_CHECK(!fits || PanelInside(panel, area), "a panel whose icons fit lies inside the work area");
    FUZZ_CHECK(maxWidth || (row ? panel.width : panel.height) == StripLength(metrics), "the strip is as long as its icons");

    // Points of the panel: each lies on the icon whose painted cell holds it,
    // or on none. The first pixel row and column next to the margin are on
    // no icon (hit testing is strict there); every other painted pixel is.
    const int32_t along = row ? panel.width : panel.height;
    if (panel.width <= 0 || panel.height <= 0) return 0;
    for (int probe = 0; probe < 64 && input.remaining_bytes() > 0; ++probe) {
        const int32_t x = input.ConsumeIntegralInRange<int32_t>(-2, panel.width + 1);
        const int32_t y = input.ConsumeIntegralInRange<int32_t>(-2, panel.height + 1);
        const int32_t hit = HitTest(x, y, panel.width, panel.height, position.cx, position.cy, metrics);
        int32_t painted = kNoIcon;
        for (int32_t icon = 0; icon < metrics.iconCount; ++icon) {
            const CellOrigin cell = IconCell(icon, panel.width, panel.height, metrics);
            if (cell.left > panel.width || cell.top > panel.height) break;
            if (x >= cell.left && x < cell.left + metrics.iconSize && y >= cell.top && y < cell.top + metrics.iconSize)
                painted = icon;
        }
        const bool onMargin = x <= metrics.spacing || y <= metrics.spacing || x >= panel.width - metrics.spacing ||
                              y >= panel.height - metrics.spacing;
        const bool agrees = hit == painted || (hit == kNoIcon && onMargin);
        if (!agrees) {
            Explain(area, tab, metrics, maxWidth, panel);
            fprintf(stderr, "point (%d, %d): hit %d, painted %d, strip length %d\n", x, y, hit, painted, along);
        }
        FUZZ_CHECK(agrees, "hit testing agrees with the painted cells");
    }
    return 0;
}
