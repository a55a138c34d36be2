/*
 * Tests the integer arithmetic that places a panel beside its tab, lays icons out in it and turns
 * a point back into an icon or an insertion gap. Tables pin down exact rectangles, ties and edges,
 * while two sweeps compare results with rules over many tabs and pixels. Work areas, tabs and
 * laid-out panels share screen coordinates; cells and hit points are relative to the panel. The
 * size from LayoutPanel feeds IconCell and HitTest, which must agree about where the icons stand.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "panel/PanelGeometry.h"

// Found by argument lookup, so failures print rectangles rather than bytes.
void PrintTo(const PanelBounds& b, std::ostream* os) {
    *os << "x " << b.x << " y " << b.y << " width " << b.width << " height " << b.height;
}
// Both printers stay outside the unnamed namespace below, because argument lookup searches the
// namespace of the printed type and would not look in there.
void PrintTo(const CellOrigin& c, std::ostream* os) { *os << "(" << c.left << ", " << c.top << ")"; }

namespace {

// The numbers are left, top, right and bottom, so the last two are far edges and not a size:
// kTaskBarLeft is 800 - 60 = 740 pixels wide.
constexpr WorkArea kScreen{0, 0, 800, 600};
constexpr WorkArea kTaskBarLeft{60, 0, 800, 600};
constexpr WorkArea kInset{60, 20, 800, 580};
// Width 815 and height 615 put a tab exactly as far from one side as from the other.
constexpr WorkArea kEvenRow{0, 0, 815, 600};
// A tab at 300 to 315 has 300 pixels above it and 615 - 315 = 300 below.
constexpr WorkArea kEvenColumn{0, 0, 800, 615};

// 32-pixel icons: thickness 38, step 35, and 143 pixels for four icons.
constexpr PanelMetrics kFour{kSpacing, 32, 4};
// One margin of 3, then a step of 35 for each icon: 3 + 4 * 35 = 143. By the same sum a panel with
// no icons is 3 long.
constexpr int32_t kFourLength = 143;

PanelMetrics WithCount(int32_t iconCount) { return {kSpacing, 32, iconCount}; }

// In these cases a tab as high as the panel is thick opens a row, and another height opens a
// column. The strip goes to the side with more room, on a tie to the left or up. In the last case
// the tab is upright but 54 high instead of 38, so a column opens, upwards because 300 pixels
// above beat 600 - 354 = 246 below, with its top at 300 - 143 = 157.
TEST(LayoutPanel, PlacesTheStripBesideTheTab) {
    struct Case {
        const char* what;
        WorkArea workArea;
        TabRect tab;
        PanelMetrics metrics;
        // When set, the strip runs on to the far side of the work area instead of ending after its
        // last icon.
        bool maxWidth;
        PanelBounds panel;
    };
    // A strip that opens left or up ends at the tab, so its origin is the tab's near side less its
    // length: 785 - 143 = 642. Full width takes the room between tab and work area edge, as 785 -
    // 60 = 725 beside the task bar. Two 16-pixel icons give 16 + 6 = 22 across and 3 + 2 * 19 = 41
    // along.
    const Case cases[] = {
        {"left edge, row opens right", kScreen, {0, 300, 15, 338}, kFour, false, {15, 300, 143, 38}},
        {"left edge, full width", kScreen, {0, 300, 15, 338}, kFour, true, {15, 300, 785, 38}},
        {"right edge, row opens left", kScreen, {785, 300, 800, 338}, kFour, false, {642, 300, 143, 38}},
        {"right edge, full width", kScreen, {785, 300, 800, 338}, kFour, true, {0, 300, 785, 38}},
        {"top edge, column opens down", kScreen, {400, 0, 438, 15}, kFour, false, {400, 15, 38, 143}},
        {"top edge, full height", kScreen, {400, 0, 438, 15}, kFour, true, {400, 15, 38, 585}},
        {"bottom edge, column opens up", kScreen, {400, 585, 438, 600}, kFour, false, {400, 442, 38, 143}},
        {"bottom edge, full height", kScreen, {400, 585, 438, 600}, kFour, true, {400, 0, 38, 585}},
        {"row tie opens left", kEvenRow, {400, 300, 415, 338}, kFour, false, {257, 300, 143, 38}},
        {"one pixel left of the tie opens right", kEvenRow, {399, 300, 414, 338}, kFour, false, {414, 300, 143, 38}},
        {"column tie opens up", kEvenColumn, {400, 300, 438, 315}, kFour, false, {400, 157, 38, 143}},
        {"one pixel above the tie opens down", kEvenColumn, {400, 299, 438, 314}, kFour, false, {400, 314, 38, 143}},
        {"task bar: full-width row to the left starts at its edge", kTaskBarLeft, {785, 300, 800, 338}, kFour, true,
         {60, 300, 725, 38}},
        {"task bar: full-width row to the right ends at the right edge", kTaskBarLeft, {60, 300, 75, 338}, kFour, true,
         {75, 300, 725, 38}},
        {"task bar: normal row is unchanged", kTaskBarLeft, {60, 300, 75, 338}, kFour, false, {75, 300, 143, 38}},
        {"offset: full-height column down", kInset, {400, 20, 438, 35}, kFour, true, {400, 35, 38, 545}},
        {"offset: full-height column up", kInset, {400, 565, 438, 580}, kFour, true, {400, 20, 38, 545}},
        {"no icons: the margin alone", kScreen, {0, 300, 15, 338}, WithCount(0), false, {15, 300, 3, 38}},
        {"one icon in a column is square", kScreen, {400, 0, 438, 15}, WithCount(1), false, {400, 15, 38, 38}},
        {"16-pixel icons", kScreen, {0, 300, 15, 322}, {kSpacing, 16, 2}, false, {15, 300, 41, 22}},
        {"upright tab of another length opens a column", kScreen, {0, 300, 15, 354}, kFour, false,
         {0, 157, 38, 143}},
    };
    for (const auto& c : cases) EXPECT_EQ(LayoutPanel(c.workArea, c.tab, c.metrics, c.maxWidth), c.panel) << c.what;
}

// The panel's own size chooses the direction, with no tab involved: at least as wide as high is a
// row. Cells start at 3 + 35 * position along the strip, so position 3 starts at 108.
TEST(IconCell, FollowsThePanelsOwnShape) {
    struct Case {
        const char* what;
        int32_t position, width, height;
        CellOrigin cell;
    };
    const Case cases[] = {
        {"row, first", 0, kFourLength, 38, {3, 3}},      {"row, last", 3, kFourLength, 38, {108, 3}},
        {"column, first", 0, 38, kFourLength, {3, 3}},   {"column, last", 3, 38, kFourLength, {3, 108}},
        {"square counts as a row", 1, 38, 38, {38, 3}},
    };
    for (const auto& c : cases) EXPECT_EQ(IconCell(c.position, c.width, c.height, kFour), c.cell) << c.what;
}

// along follows the icons from the panel's start, across is at right angles to it; position is the
// icon expected there, counted from 0, or kNoIcon.
struct HitCase {
    int32_t along, across;
    int32_t position;
};

// Points of a strip given along and across it, checked on a row (upright tab)
// and on the same strip turned into a column (lying tab).
void CheckStrip(const HitCase* begin, const HitCase* end, int32_t length, const PanelMetrics& metrics) {
    const int32_t thickness = PanelThickness(metrics);
    for (const HitCase* c = begin; c != end; ++c) {
        EXPECT_EQ(HitTest(c->along, c->across, length, thickness, kTabThickness, thickness, metrics), c->position)
            << "row at along " << c->along << ", across " << c->across;
        // The point, the panel's size and the tab's size are swapped together; if one pair kept
        // its order, the call would describe a strip whose tab does not belong to it.
        EXPECT_EQ(HitTest(c->across, c->along, thickness, length, thickness, kTabThickness, metrics), c->position)
            << "column at along " << c->along << ", across " << c->across;
    }
}

// Icon 0 is painted from 3 up to but not including 35, yet its hits begin at 4, because the first
// pixel next to the margin does not count. Later icons lose nothing along the strip: icon 1
// answers from 38 to 69.
TEST(HitTest, FindsTheIconAlongARowAndAColumn) {
    const HitCase cases[] = {
        {3, 10, kNoIcon},   {4, 10, 0},          {34, 10, 0},        {35, 10, kNoIcon}, {37, 10, kNoIcon},
        {38, 10, 1},        {69, 10, 1},         {72, 10, kNoIcon},  {73, 10, 2},       {139, 10, 3},
        {140, 10, kNoIcon}, {142, 10, kNoIcon},  {143, 10, kNoIcon}, {10, 3, kNoIcon},  {10, 4, 0},
        {10, 34, 0},        {10, 35, kNoIcon},   {10, 37, kNoIcon},  {-1, 10, kNoIcon}, {10, -1, kNoIcon},
        {0, 0, kNoIcon},
    };
    CheckStrip(std::begin(cases), std::end(cases), kFourLength, kFour);
}

// The strip is 785 long but its icons still end at 139, so a fifth place, from 143, answers
// kNoIcon. With no icons even (4, 10), where a first icon would stand, hits nothing.
TEST(HitTest, FullWidthStripHasNoIconsPastTheLast) {
    const HitCase cases[] = {
        {139, 10, 3},        {140, 10, kNoIcon}, {143, 10, kNoIcon}, {200, 10, kNoIcon},
        {781, 10, kNoIcon},  {782, 10, kNoIcon},
    };
    CheckStrip(std::begin(cases), std::end(cases), 785, kFour);
    const HitCase empty[] = {{4, 10, kNoIcon}, {20, 20, kNoIcon}};
    CheckStrip(std::begin(empty), std::end(empty), 785, WithCount(0));
}

// Every pixel of a laid-out panel: HitTest names the icon whose painted cell
// holds it, except for the first pixel column and row next to the margin.
TEST(HitTest, AgreesWithTheCellsThatArePainted) {
    struct Case {
        const char* what;
        WorkArea workArea;
        TabRect tab;
        PanelMetrics metrics;
        bool maxWidth;
    };
    const Case cases[] = {
        {"row", kScreen, {0, 300, 15, 338}, kFour, false},
        {"column", kScreen, {400, 585, 438, 600}, kFour, false},
        {"full-width row", kInset, {785, 300, 800, 338}, kFour, true},
        {"full-height column", kInset, {400, 20, 438, 35}, kFour, true},
        {"square column", kScreen, {400, 0, 438, 15}, WithCount(1), false},
        {"16-pixel icons", kScreen, {0, 300, 15, 322}, {kSpacing, 16, 7}, false},
        {"64-pixel icons, full width", kScreen, {0, 300, 15, 370}, {kSpacing, 64, 5}, true},
        {"no icons", kScreen, {0, 300, 15, 338}, WithCount(0), true},
    };
    for (const auto& c : cases) {
        const PanelBounds panel = LayoutPanel(c.workArea, c.tab, c.metrics, c.maxWidth);
        const int32_t p = c.metrics.spacing, s = c.metrics.iconSize;
        // The range goes two pixels beyond the panel on each side, where no cell lies and HitTest
        // has to answer kNoIcon.
        for (int32_t y = -2; y < panel.height + 2; ++y)
            for (int32_t x = -2; x < panel.width + 2; ++x) {
                int32_t painted = kNoIcon;
                for (int32_t i = 0; i < c.metrics.iconCount; ++i) {
                    const CellOrigin cell = IconCell(i, panel.width, panel.height, c.metrics);
                    // Cells are half open and stand a gap apart, so at most one icon matches a
                    // pixel.
                    if (x >= cell.left && x < cell.left + s && y >= cell.top && y < cell.top + s) painted = i;
                }
                if (x == p || y == p) painted = kNoIcon;
                const int32_t hit = HitTest(x, y, panel.width, panel.height, c.tab.right - c.tab.left,
                                            c.tab.bottom - c.tab.top, c.metrics);
                // ASSERT leaves the test at the first wrong pixel; a shifted cell would otherwise
                // report a great many.
                ASSERT_EQ(hit, painted) << c.what << " at (" << x << ", " << y << ")";
            }
    }
}

// Tabs standing anywhere along each edge: the strip runs from the tab into
// the work area, touching the tab without covering it; in full-width mode it
// stays inside the work area and reaches its far side.
TEST(LayoutPanel, StripRunsFromTheTabIntoTheWorkArea) {
    for (const WorkArea& w : {kScreen, kInset})
        for (int32_t iconSize : {16, 32, 48, 64})
            for (int32_t iconCount : {0, 1, 4, 12})
                for (bool maxWidth : {false, true}) {
                    const PanelMetrics metrics{kSpacing, iconSize, iconCount};
                    const int32_t d = PanelThickness(metrics);
                    struct Edge {
                        const char* name;
                        bool row, towardsEnd;  // towardsEnd: opens right or down
                    };
                    for (const Edge& edge : {Edge{"left", true, true}, Edge{"right", true, false},
                                             Edge{"top", false, true}, Edge{"bottom", false, false}}) {
                        const int32_t from = edge.row ? w.top : w.left;
                        // The last place where a tab of length d still fits: 600 - 38 = 562 on the
                        // left edge of kScreen with 32-pixel icons.
                        const int32_t to = (edge.row ? w.bottom : w.right) - d;
                        for (int32_t along = from; along <= to; along += 11) {
                            TabRect tab{};
                            if (edge.row) {
                                const int32_t left = edge.towardsEnd ? w.left : w.right - kTabThickness;
                                // The tab's height has to equal the panel's thickness d for a row
                                // to open here.
                                tab = {left, along, left + kTabThickness, along + d};
                            } else {
                                const int32_t top = edge.towardsEnd ? w.top : w.bottom - kTabThickness;
                                tab = {along, top, along + d, top + kTabThickness};
                            }
                            const PanelBounds b = LayoutPanel(w, tab, metrics, maxWidth);
                            // Along the strip: where the panel starts and ends, and the tab's sides.
                            const int32_t start = edge.row ? b.x : b.y, end = start + (edge.row ? b.width : b.height);
                            const int32_t tabStart = edge.row ? tab.left : tab.top;
                            const int32_t tabEnd = edge.row ? tab.right : tab.bottom;
                            const int32_t farSide = edge.towardsEnd ? (edge.row ? w.right : w.bottom)
                                                                    : (edge.row ? w.left : w.top);
                            const std::string what = std::string(edge.name) + " edge at " + std::to_string(along) +
                                                     ", icons " + std::to_string(iconSize) + " x " +
                                                     std::to_string(iconCount) + (maxWidth ? ", full width" : "");
                            EXPECT_EQ(edge.row ? b.y : b.x, edge.row ? tab.top : tab.left) << what;
                            EXPECT_EQ(edge.row ? b.height : b.width, d) << what;
                            // Far edges are exclusive, so touching without overlap means equal
                            // numbers: a strip that opens right starts at tab.right, one that
                            // opens left ends at tab.left.
                            EXPECT_EQ(edge.towardsEnd ? start : end, edge.towardsEnd ? tabEnd : tabStart) << what;
                            // A normal strip can be longer than the room it has, 3 + 12 * 67 = 807
                            // pixels for twelve 64-pixel icons on an 800-pixel screen, so the far
                            // side is compared in full-width mode alone.
                            if (maxWidth) {
                                EXPECT_EQ(edge.towardsEnd ? end : start, farSide) << what;
                            }
                            // EXPECT goes on after a failure, so the sweep is ended here, once the
                            // first wrong position has reported its checks.
                            if (HasFailure()) return;
                        }
                    }
                }
}

}  // namespace

namespace {

// Four 32-pixel icons: cell i runs from 3 + 35 i for 32 pixels, its middle at 19 + 35 i.
TEST(InsertionGap, IsTheGapNearestThePointAlongARowAndAColumn) {
    // The gap is the number of icons whose middle lies at or before the point: 18 gives 0, 19
    // gives 1, and 54 = 19 + 35 gives 2. Points before the panel fall into gap 0, points past it
    // into gap 4.
    const struct {
        int32_t along;
        int32_t gap;
    } cases[] = {
        {-40, 0}, {0, 0},  {18, 0},  {19, 1},  {35, 1},  {53, 1},  {54, 2},
        {88, 2},  {89, 3}, {123, 3}, {124, 4}, {142, 4}, {400, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InsertionGap(c.along, 10, kFourLength, 38, kFour), c.gap) << "row at " << c.along;
        EXPECT_EQ(InsertionGap(10, c.along, 38, kFourLength, kFour), c.gap) << "column at " << c.along;
        EXPECT_EQ(InsertionGap(c.along, -50, kFourLength, 38, kFour), c.gap) << "across does not count";
    }
    EXPECT_EQ(InsertionGap(100, 10, 38, 38, WithCount(0)), 0) << "an empty panel has only the one gap";
    EXPECT_EQ(InsertionGap(700, 10, 785, 38, kFour), 4) << "a full-width strip past its last icon";
}

// The last argument, 1, is how far the mark reaches over the icons on both sides: gap 1 spans 35
// to 38 and becomes 34 to 39. The panel's edges limit it, so gap 0 starts at 0 rather than -1 and
// gap 4 stops at 143 rather than 144.
TEST(InsertionMark, FillsTheGapAndReachesIntoEachNeighbour) {
    const struct {
        int32_t gap;
        ClientRect row;
    } cases[] = {
        {0, {0, 0, 4, 38}},        // held inside the panel before the first icon
        {1, {34, 0, 39, 38}},      // cell 0 ends at 35, cell 1 begins at 38
        {2, {69, 0, 74, 38}},
        {4, {139, 0, 143, 38}},    // and after the last
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(InsertionMark(c.gap, kFourLength, 38, kFour, 1) == c.row) << "row, gap " << c.gap;
        // Turning the strip swaps left with top and right with bottom.
        const ClientRect column = {c.row.top, c.row.left, c.row.bottom, c.row.right};
        EXPECT_TRUE(InsertionMark(c.gap, 38, kFourLength, kFour, 1) == column) << "column, gap " << c.gap;
    }
}

}  // namespace
