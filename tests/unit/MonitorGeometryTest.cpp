// The tab and panel rules on desktops of several monitors and at several
// DPIs: each rule gets the work area of the monitor its rectangle lies on and
// the lengths scaled to the window's DPI.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "panel/PanelGeometry.h"
#include "tab/TabGeometry.h"

namespace {

// The bounds decide which monitor a rectangle belongs to; the work area, which leaves out task
// bars, is where tabs and panels must lie.
struct Monitor {
    WorkArea bounds;  // rcMonitor
    WorkArea work;    // rcWork
};

struct Layout {
    const char* name;
    std::vector<Monitor> monitors;  // the primary first, at the origin
};

// Built once and kept until the program ends, so references to its monitors stay valid. The tests
// rely on this when they compare work areas by address.
const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        {"side by side", {{{0, 0, 1280, 1024}, {0, 0, 1280, 994}}, {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}}}},
        {"stacked", {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}, {{0, 1024, 1280, 2048}, {40, 1024, 1280, 2048}}}},
        {"left of the primary", {{{0, 0, 1280, 1024}, {0, 30, 1280, 1024}}, {{-1280, 0, 0, 1024}, {-1280, 0, 0, 994}}}},
        {"above the primary", {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}, {{128, -768, 1152, 0}, {128, -768, 1152, 0}}}},
        {"different sizes",
         {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, {{1920, 200, 2944, 968}, {1980, 200, 2944, 968}}}},
        {"three in a row",
         {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
          {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}},
          {{-1024, 256, 0, 1024}, {-1024, 256, 0, 1024}}}},
    };
    return layouts;
}

constexpr int32_t kDpis[] = {96, 120, 144, 192};
constexpr int32_t kIconSizes[] = {16, 32, 48, 64};

// Length shared by two ranges whose ends are exclusive, so ranges that merely touch share 0:
// 0..1280 and 1280..2560 do not overlap. The 64-bit result lets callers multiply two of them
// without overflow.
int64_t Overlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    const int32_t lo = a0 > b0 ? a0 : b0, hi = a1 < b1 ? a1 : b1;
    return hi > lo ? hi - lo : 0;
}

// Gap between two ranges, 0 when they touch or overlap: from 1300..1315 to 0..1280 it is 20.
int64_t Distance(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
    if (a1 <= b0) return b0 - a1;
    if (b1 <= a0) return a0 - b1;
    return 0;
}

// The monitor the system's MonitorFromRect (nearest) picks: the one the
// rectangle covers most, else the nearest one.
const Monitor& MonitorOf(const TabPosition& p, const Layout& layout) {
    const Monitor* best = &layout.monitors.front();
    // An area of -1 is below any real one, so the first monitor is taken and gives the later ones
    // a true distance to beat.
    int64_t bestArea = -1, bestDistance = 0;
    for (const Monitor& m : layout.monitors) {
        const WorkArea& b = m.bounds;
        const int64_t area = Overlap(p.x, p.x + p.cx, b.left, b.right) * Overlap(p.y, p.y + p.cy, b.top, b.bottom);
        const int64_t dx = Distance(p.x, p.x + p.cx, b.left, b.right), dy = Distance(p.y, p.y + p.cy, b.top, b.bottom);
        // The squared distance orders monitors as the distance itself would, without a root.
        const int64_t distance = dx * dx + dy * dy;
        // Distance counts only while no monitor is covered at all. Equal areas above 0 keep the
        // earlier monitor.
        if (area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
            best = &m;
            bestArea = area;
            bestDistance = distance;
        }
    }
    return *best;
}

// Right and bottom are exclusive, so a tab ending exactly at w.right is still inside.
bool Inside(const TabPosition& p, const WorkArea& w) {
    return p.x >= w.left && p.y >= w.top && p.x + p.cx <= w.right && p.y + p.cy <= w.bottom;
}

// Compares coordinates only, so a rectangle far outside can pass when one side lines up with an
// edge. It means something only together with Inside.
bool TouchesEdge(const TabPosition& p, const WorkArea& w) {
    return p.x == w.left || p.y == w.top || p.x + p.cx == w.right || p.y + p.cy == w.bottom;
}

// Accepts both orientations, so it does not tell whether the tab lies the right way for its edge.
bool TabShaped(const TabPosition& p, const ShelfLengths& lengths) {
    return (p.cx == lengths.thickness && p.cy == lengths.Length()) ||
           (p.cx == lengths.Length() && p.cy == lengths.thickness);
}

std::string Text(const TabPosition& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.cx) + ", " +
           std::to_string(p.cy) + ")";
}

std::string Describe(const Layout& layout, int32_t dpi, int32_t iconSize, const TabPosition& p) {
    return std::string(layout.name) + " at " + std::to_string(dpi) + " DPI, icons " + std::to_string(iconSize) +
           ", request " + Text(p);
}

// Requests over the whole virtual screen and a little past it, both shapes.
template <typename Check>
void ForEachRequest(Check check) {
    for (const Layout& layout : Layouts())
        for (int32_t dpi : kDpis)
            for (int32_t iconSize : kIconSizes) {
                const ShelfLengths lengths = ScaledLengths(iconSize, dpi);
                // Grows into the box around all monitors. With monitors of different sizes this
                // box holds places that no monitor covers, such as above the second one in
                // "different sizes", so the nearest-monitor rule is exercised inside it as well.
                WorkArea all = layout.monitors.front().bounds;
                for (const Monitor& m : layout.monitors) {
                    all.left = std::min(all.left, m.bounds.left);
                    all.top = std::min(all.top, m.bounds.top);
                    all.right = std::max(all.right, m.bounds.right);
                    all.bottom = std::max(all.bottom, m.bounds.bottom);
                }
                for (bool upright : {false, true}) {
                    const int32_t cx = upright ? lengths.thickness : lengths.Length();
                    const int32_t cy = upright ? lengths.Length() : lengths.thickness;
                    // Starting 40 pixels outside puts whole tabs beyond every monitor, as even at
                    // 192 DPI a tab is 30 thick. The uneven steps spread the requests over many
                    // different offsets from the edges.
                    for (int32_t y = all.top - 40; y <= all.bottom + 40; y += 37)
                        for (int32_t x = all.left - 40; x <= all.right + 40; x += 41) {
                            check(layout, dpi, iconSize, lengths, TabPosition{x, y, cx, cy});
                            // Leaves all the loops at the first failure; otherwise one broken rule
                            // would report thousands of rectangles.
                            if (::testing::Test::HasFailure()) return;
                        }
                }
            }
}

// The tab window as its procedure drives it, with the monitor of each
// rectangle: a request glues on the requested rectangle's monitor, a
// completed move clamps on the monitor the window is now on.
class SimulatedTab {
public:
    // The first rectangle is taken as given, neither glued nor clamped. The layout is held by
    // reference and must outlive the tab.
    SimulatedTab(const Layout& layout, const ShelfLengths& lengths, bool glue, const TabPosition& rect)
        : layout_(layout), lengths_(lengths), glue_(glue), rect_(rect) {}

    // One call plays a whole exchange: the request is adjusted, stored and counted as a move, then
    // clamped and sent through here again. It ends when the adjusted request equals the current
    // rectangle.
    void SetWindowPos(TabPosition request) {
        if (glue_) {
            // The work area is chosen once, before gluing, so both rules refer to the same monitor
            // even though the first one moves the rectangle.
            const WorkArea& w = MonitorOf(request, layout_).work;
            GlueToEdge(request, w);
            ApplyEdgeOrientation(request, w, lengths_.Length(), lengths_.thickness);
        }
        // An unchanged rectangle is no move, which is what ends the recursion. The limit stops
        // rules that keep undoing each other; the count of 32 then fails the tests' limit of 2
        // instead of overflowing the stack.
        if (request == rect_ || moves_ == kRunaway) return;
        rect_ = request;
        ++moves_;
        TabPosition clamped = rect_;
        // The monitor is looked up anew from the stored rectangle, since gluing may have changed
        // which one it covers most.
        ClampToWorkArea(clamped, MonitorOf(rect_, layout_).work, lengths_.Length(), lengths_.thickness);
        SetWindowPos(clamped);
    }

    const TabPosition& Rect() const { return rect_; }
    int Moves() const { return moves_; }
    void ResetMoves() { moves_ = 0; }

private:
    static constexpr int kRunaway = 32;
    const Layout& layout_;
    ShelfLengths lengths_;
    bool glue_;
    TabPosition rect_;
    int moves_ = 0;
};

// The result is length * dpi / 96 with halves rounded away from zero: 15 at 144 is 22.5 and gives
// 23, -15 gives -23, and 3 at 120 is 3.75 and gives 4.
TEST(ScaleToDpi, RoundsLikeMulDiv) {
    const struct {
        int32_t length, dpi, scaled;
    } cases[] = {
        {15, 96, 15}, {3, 96, 3},    {32, 96, 32},  {15, 120, 19}, {3, 120, 4},   {15, 144, 23}, {3, 144, 5},
        {32, 144, 48}, {16, 144, 24}, {15, 192, 30}, {3, 192, 6},  {64, 192, 128}, {1, 48, 1},  {-15, 144, -23},
        {0, 144, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleToDpi(c.length, c.dpi), c.scaled) << c.length << " at " << c.dpi;
}

// Each length is rounded by itself and the tab's length is summed afterwards: an icon of 32 at 144
// DPI gives 48 + 2 * 5 = 58, whereas scaling the finished 38 would give 57.
TEST(ScaledLengths, TabAndPanelAgreeAtEveryDpi) {
    const struct {
        int32_t dpi, iconSize, thickness, spacing, scaledIcon, length;
    } cases[] = {
        {96, 32, 15, 3, 32, 38},  {144, 32, 23, 5, 48, 58},  {144, 16, 23, 5, 24, 34},
        {192, 32, 30, 6, 64, 76}, {192, 64, 30, 6, 128, 140}, {120, 48, 19, 4, 60, 68},
    };
    for (const auto& c : cases) {
        const ShelfLengths lengths = ScaledLengths(c.iconSize, c.dpi);
        const std::string what = std::to_string(c.iconSize) + " at " + std::to_string(c.dpi);
        EXPECT_EQ(lengths.thickness, c.thickness) << what;
        EXPECT_EQ(lengths.spacing, c.spacing) << what;
        EXPECT_EQ(lengths.iconSize, c.scaledIcon) << what;
        EXPECT_EQ(lengths.Length(), c.length) << what;
        // The panel must be as thick as its tab is long, or the two would not line up side by
        // side. This holds without any icons too.
        EXPECT_EQ(PanelThickness({lengths.spacing, lengths.iconSize, 0, lengths.thickness}), lengths.Length()) << what;
    }
}

// Edges that two monitors share are edges of each: a tab glues to the right
// edge of one and to the left edge of the other.
TEST(MonitorGeometry, SharedEdgesBelongToBothMonitors) {
    // Taken by position, so "side by side" has to stay first in the list; the expected numbers
    // belong to it.
    const Layout& sideBySide = Layouts()[0];
    const ShelfLengths l = ScaledLengths(32, 96);
    const struct {
        const char* what;
        TabPosition request, expected;
    } cases[] = {
        {"just left of the seam", {1260, 300, 15, 38}, {1265, 300, 15, 38}},
        {"just right of the seam", {1285, 300, 15, 38}, {1280, 300, 15, 38}},
        {"lying across the seam, mostly right", {1270, 300, 38, 15}, {1280, 300, 15, 38}},
        {"monitor 2's right edge", {2540, 500, 15, 38}, {2545, 500, 15, 38}},
        {"monitor 2's top edge", {1800, 40, 38, 15}, {1800, 0, 38, 15}},
        {"monitor 1's bottom, above its task bar", {600, 990, 38, 15}, {600, 979, 38, 15}},
        {"monitor 2's bottom has no task bar", {1900, 1000, 38, 15}, {1900, 1009, 38, 15}},
    };
    for (const auto& c : cases) {
        // The tab starts on the top edge, away from all expected places, so each case needs a real
        // move. The request at 1270 is 38 wide: 10 pixels lie on monitor 1 and 28 on monitor 2, so
        // it goes to monitor 2's left edge at 1280 and turns upright.
        SimulatedTab tab(sideBySide, l, true, {100, 0, l.Length(), l.thickness});
        tab.SetWindowPos(c.request);
        EXPECT_EQ(tab.Rect(), c.expected) << c.what;
    }
}

// Each axis is treated alone. A point in the near half, the exact middle included, keeps its
// distance from the left or top edge; beyond that it keeps its distance from the right or bottom.
// So 785 of 800 is 15 from the right and becomes 625 of 640, and 700 of 1024 is 324 from the
// bottom and becomes 444 of 768.
TEST(MonitorGeometry, ShiftKeepsItsMeaningWithinTheMonitor) {
    const struct {
        const char* what;
        TabPoint from;
        WorkArea before, after;
        TabPoint to;
    } cases[] = {
        {"one monitor, as on the whole screen", {785, 300}, {0, 0, 800, 600}, {0, 0, 640, 480}, {625, 300}},
        {"one monitor, the left half stays", {400, 300}, {0, 0, 800, 600}, {0, 0, 640, 480}, {400, 300}},
        {"monitor 2 shrinks: its right edge", {2545, 300}, {1280, 0, 2560, 1024}, {1280, 0, 2304, 768}, {2289, 300}},
        {"monitor 2 shrinks: its lower half", {1500, 1009}, {1280, 0, 2560, 1024}, {1280, 0, 2304, 768}, {1500, 753}},
        {"monitor 2 moves: keeps its place on it", {1300, 40}, {1280, 0, 2560, 1024}, {1920, 0, 3200, 1024}, {1940, 40}},
        {"left of the primary", {-15, 700}, {-1280, 0, 0, 1024}, {-1024, 0, 0, 768}, {-15, 444}},
    };
    for (const auto& c : cases) EXPECT_EQ(ShiftWithinMonitor(c.from.x, c.from.y, c.before, c.after), c.to) << c.what;
}

// Wherever the user asks for the tab, on any monitor or past all of them,
// it glues within the work area of the monitor it was asked onto.
TEST(MonitorGeometryGrid, GluedTabsStayOnTheirMonitor) {
    ForEachRequest([](const Layout& layout, int32_t dpi, int32_t iconSize, const ShelfLengths& l,
                      const TabPosition& request) {
        const WorkArea& w = MonitorOf(request, layout).work;
        // Gluing works on a copy, because the clamp further down must start from the request as it
        // was made.
        TabPosition p = request;
        GlueToEdge(p, w);
        ApplyEdgeOrientation(p, w, l.Length(), l.thickness);
        EXPECT_TRUE(Inside(p, w) && TouchesEdge(p, w) && TabShaped(p, l)) << Describe(layout, dpi, iconSize, request);
        // Compares addresses, so it asks for the same monitor and not merely an equal area. If a
        // glued tab counted as lying on a neighbour, the next lookup would carry it over there.
        EXPECT_EQ(&MonitorOf(p, layout).work, &w) << Describe(layout, dpi, iconSize, request);

        TabPosition clamped = request;
        ClampToWorkArea(clamped, w, l.Length(), l.thickness);
        // Clamping alone need not bring the tab to an edge, so TouchesEdge is not asked for.
        EXPECT_TRUE(Inside(clamped, w) && TabShaped(clamped, l)) << Describe(layout, dpi, iconSize, request);
    });
}

// A drag across the whole desktop: every step settles inside one monitor's
// work area.
TEST(MonitorGeometryGrid, MovesSettleOnOneMonitor) {
    for (bool glue : {true, false})
        ForEachRequest([glue](const Layout& layout, int32_t dpi, int32_t iconSize, const ShelfLengths& l,
                              const TabPosition& request) {
            const std::string what = Describe(layout, dpi, iconSize, request) + (glue ? ", glued" : "");
            const WorkArea& start = layout.monitors.front().work;
            // The start is 100 pixels inside the primary monitor, on no edge, so no edge is
            // favoured before the first request.
            SimulatedTab tab(layout, l, glue, {start.left + 100, start.top + 100, l.Length(), l.thickness});
            tab.SetWindowPos(request);
            // A copy, since Rect() refers to the tab's own rectangle and the second request below
            // may change it.
            const TabPosition settled = tab.Rect();
            const WorkArea& w = MonitorOf(settled, layout).work;
            // One move for the request and at most one for the clamp's correction; more would mean
            // that gluing and clamping work against each other.
            EXPECT_LE(tab.Moves(), 2) << what;
            EXPECT_TRUE(Inside(settled, w) && TabShaped(settled, l)) << what;
            if (glue) {
                EXPECT_TRUE(TouchesEdge(settled, w)) << what;
            }
            // Asked for again, it stays on that monitor. (In a corner the
            // orientation rules may turn it once more, as on one monitor.)
            tab.ResetMoves();
            tab.SetWindowPos(settled);
            EXPECT_LE(tab.Moves(), 2) << what << ": asked again";
            // The rectangle itself may change on the second request, but the monitor may not, or a
            // resting tab would wander across a shared edge.
            EXPECT_EQ(&MonitorOf(tab.Rect(), layout).work, &w) << what << ": asked again, " << Text(tab.Rect());
        });
}

// Tabs on every edge of every monitor: the panel opens beside its tab into
// that monitor's work area, and a full-width strip ends at its far side.
TEST(MonitorGeometryGrid, PanelsStayOnTheirTabsMonitor) {
    for (const Layout& layout : Layouts())
        for (int32_t dpi : kDpis)
            for (int32_t iconSize : kIconSizes)
                for (int32_t iconCount : {0, 3, 12})
                    for (bool maxWidth : {false, true})
                        for (const Monitor& m : layout.monitors) {
                            const ShelfLengths l = ScaledLengths(iconSize, dpi);
                            const PanelMetrics metrics{l.spacing, l.iconSize, iconCount, l.thickness};
                            const WorkArea& w = m.work;
                            const int32_t d = l.Length();
                            for (int edge = 0; edge < 4; ++edge)
                                for (int32_t along = 0;; along += 97) {
                                    // Edges 0 to 3 are left, right, top and bottom. On the first
                                    // two the panel runs sideways (row); on the even ones it grows
                                    // towards larger coordinates (towardsEnd).
                                    const bool row = edge < 2, towardsEnd = edge % 2 == 0;
                                    const int32_t from = (row ? w.top : w.left) + along;
                                    // Stops once a tab of length d would reach past the end of the
                                    // edge, so each tab tried lies wholly in the work area.
                                    if (from + d > (row ? w.bottom : w.right)) break;
                                    TabRect tab{};
                                    if (row) {
                                        const int32_t left = towardsEnd ? w.left : w.right - l.thickness;
                                        tab = {left, from, left + l.thickness, from + d};
                                    } else {
                                        const int32_t top = towardsEnd ? w.top : w.bottom - l.thickness;
                                        tab = {from, top, from + d, top + l.thickness};
                                    }
                                    const PanelBounds b = LayoutPanel(w, tab, metrics, maxWidth);
                                    const std::string what = std::string(layout.name) + " at " + std::to_string(dpi) +
                                                             ", edge " + std::to_string(edge) + " at " +
                                                             std::to_string(from) + (maxWidth ? ", full width" : "");
                                    // Across its run the panel is exactly as wide as the tab is
                                    // long.
                                    EXPECT_EQ(row ? b.height : b.width, d) << what;
                                    // From here on start and end lie along the direction in which
                                    // the panel opens, so one set of checks serves all four edges.
                                    const int32_t start = row ? b.x : b.y, end = start + (row ? b.width : b.height);
                                    const int32_t farSide = towardsEnd ? (row ? w.right : w.bottom)
                                                                       : (row ? w.left : w.top);
                                    // The tab's side that faces into the work area, where the
                                    // panel must begin without gap or overlap. For a left tab at x
                                    // = 0 with thickness 15 that is 15.
                                    const int32_t tabNear = towardsEnd ? (row ? tab.right : tab.bottom)
                                                                       : (row ? tab.left : tab.top);
                                    if (maxWidth) {
                                        // At full width the panel fills everything between the tab
                                        // and the opposite edge, whatever the number of icons.
                                        EXPECT_EQ(towardsEnd ? end : start, farSide) << what;
                                        EXPECT_EQ(towardsEnd ? start : end, tabNear) << what;
                                    } else {
                                        // Otherwise the icons alone set the length, even past the
                                        // work area: twelve icons of 128 pixels need 1536 before
                                        // any spacing, more than a monitor 1280 wide.
                                        EXPECT_EQ(row ? b.width : b.height, StripLength(metrics)) << what;
                                        EXPECT_EQ(towardsEnd ? start : end, tabNear) << what;
                                    }
                                    // Ends the whole test at the first failure, as in
                                    // ForEachRequest.
                                    if (::testing::Test::HasFailure()) return;
                                }
                        }
}

// At every DPI the icon under a point is the one painted there.
TEST(MonitorGeometryGrid, HitTestAgreesWithTheScaledCells) {
    for (int32_t dpi : kDpis)
        for (int32_t iconSize : kIconSizes) {
            const ShelfLengths l = ScaledLengths(iconSize, dpi);
            const PanelMetrics metrics{l.spacing, l.iconSize, 5, l.thickness};
            // The panel has just the size its five icons need and is laid out as a horizontal
            // strip.
            const int32_t width = StripLength(metrics), height = PanelThickness(metrics);
            for (int32_t x = 0; x < width; ++x)
                for (int32_t y = 0; y < height; y += 3) {
                    // The expected answer comes from the cell origins that IconCell gives,
                    // independently of HitTest, so the two are checked against each other. Points
                    // between cells stay at kNoIcon.
                    int32_t painted = kNoIcon;
                    for (int32_t i = 0; i < metrics.iconCount; ++i) {
                        const CellOrigin cell = IconCell(i, width, height, metrics);
                        if (x >= cell.left && x < cell.left + l.iconSize && y >= cell.top &&
                            y < cell.top + l.iconSize)
                            painted = i;
                    }
                    // The first pixel column and row next to the margin, as at 96 DPI.
                    if (x == l.spacing || y == l.spacing) painted = kNoIcon;
                    // An assertion, so the first point that disagrees ends the test instead of
                    // flooding the log with its neighbours.
                    ASSERT_EQ(HitTest(x, y, width, height, l.thickness, height, metrics), painted)
                        << dpi << " DPI, icons " << iconSize << " at (" << x << ", " << y << ")";
                }
        }
}

}  // namespace
