/*
 * Checks the rules that place a tab on the edges of a work area, first with tables of worked
 * positions, then over a dense grid of requests. The tables name one input and its exact result,
 * while the grid tests assert properties that must hold for each request, such as lying inside or
 * touching an edge. SimulatedTab joins the glue, orientation and clamp rules in the order a window
 * procedure would run them, to show that their nested calls come to rest.
 */
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tab/TabGeometry.h"

// Found by argument lookup, so failures print rectangles rather than bytes.
void PrintTo(const TabPosition& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ", " << p.cx << ", " << p.cy << ")";
}
void PrintTo(const WorkArea& w, std::ostream* os) {
    *os << "W(" << w.left << ", " << w.top << ", " << w.right << ", " << w.bottom << ")";
}
void PrintTo(const TabPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const TabSize& s, std::ostream* os) { *os << s.width << " x " << s.height; }

namespace {

constexpr WorkArea kScreen{0, 0, 800, 600};
constexpr WorkArea kTaskBarLeft{60, 0, 800, 600};
// Offset on both axes, so a rule that takes left or top as zero, or right and bottom as a width
// and height, gives a wrong result here.
constexpr WorkArea kInset{60, 20, 800, 580};
// Narrow enough for left and right to tie as the nearest edges. On kScreen a tab midway between
// the sides is nearer to the top or bottom.
constexpr WorkArea kTall{0, 0, 200, 800};
// Icon size 32.
constexpr int32_t kLength = 38;
// The tab lengths of the four icon sizes.
constexpr int32_t kLengths[] = {22, 38, 54, 70};

// One row of a table: the rule is applied to from inside workArea and must give exactly to. The
// text in what names the row when it fails.
struct PositionCase {
    const char* what;
    WorkArea workArea;
    TabPosition from, to;
};

using Rule = void (*)(TabPosition&, const WorkArea&);

// Works on a copy of each row, and a mismatch does not end the loop, so one run reports all
// failing rows.
void CheckCases(const PositionCase* begin, const PositionCase* end, Rule rule) {
    for (const PositionCase* c = begin; c != end; ++c) {
        TabPosition p = c->from;
        rule(p, c->workArea);
        EXPECT_EQ(p, c->to) << c->what;
    }
}

template <size_t N>
void CheckCases(const PositionCase (&cases)[N], Rule rule) {
    CheckCases(cases, cases + N, rule);
}

// These wrappers give the rules one signature, so that CheckCases can take any of them as a plain
// function pointer. Those that need a tab length use kLength.
void Glue(TabPosition& p, const WorkArea& w) { GlueToEdge(p, w); }
void Orient(TabPosition& p, const WorkArea& w) { ApplyEdgeOrientation(p, w, kLength); }
// Glue has to come first, because orientation turns only a tab that already lies on an edge. A tab
// at x 1 is left as it is.
void GlueAndOrient(TabPosition& p, const WorkArea& w) {
    GlueToEdge(p, w);
    ApplyEdgeOrientation(p, w, kLength);
}
void Clamp(TabPosition& p, const WorkArea& w) { ClampToWorkArea(p, w, kLength); }

// Only one coordinate changes and the size stays. At {20, 20} the left and top are both 20 away
// and the top wins. At y 281 a tab 38 high has 281 above it and 600 - 281 - 38 = 281 below, and
// the top wins again. A tab that is already past an edge is pulled back to it.
TEST(GlueToEdge, MovesOneAxisOntoTheNearestEdge) {
    const PositionCase cases[] = {
        {"top is nearest", kScreen, {300, 10, 38, 15}, {300, 0, 38, 15}},
        {"right is nearest", kScreen, {780, 300, 15, 38}, {785, 300, 15, 38}},
        {"past the right edge", kScreen, {790, 300, 15, 38}, {785, 300, 15, 38}},
        {"past the left edge", kScreen, {-20, 300, 15, 38}, {0, 300, 15, 38}},
        {"past the bottom edge", kScreen, {300, 595, 38, 15}, {300, 585, 38, 15}},
        {"vertical wins a tie with horizontal", kScreen, {20, 20, 38, 15}, {20, 0, 38, 15}},
        {"top wins a tie with bottom", kScreen, {400, 281, 15, 38}, {400, 0, 15, 38}},
        {"left wins a tie with right", kTall, {81, 400, 38, 15}, {0, 400, 38, 15}},
        {"already on the bottom", kScreen, {300, 585, 38, 15}, {300, 585, 38, 15}},
        {"left edge of an offset work area", kInset, {70, 300, 15, 38}, {60, 300, 15, 38}},
        {"top edge of an offset work area", kInset, {300, 25, 38, 15}, {300, 20, 38, 15}},
    };
    CheckCases(cases, Glue);
}

// A tab turned at the right or bottom must move as well, to stay flush: 762 + 38 = 800 touches the
// right edge, and the upright tab, 15 wide, starts at 800 - 15 = 785. Turning can also push the
// new long side out at a corner, so the tab slides along its edge: 590 + 38 passes 600, which
// gives y 562.
TEST(ApplyEdgeOrientation, TurnsTabsOnAnEdgeAndKeepsThemInside) {
    const PositionCase cases[] = {
        {"lying on the left stands up", kScreen, {0, 300, 38, 15}, {0, 300, 15, 38}},
        {"upright on the top lies down", kScreen, {400, 0, 15, 38}, {400, 0, 38, 15}},
        {"lying flush right stands up at the edge", kScreen, {762, 300, 38, 15}, {785, 300, 15, 38}},
        {"upright flush bottom lies down at the edge", kScreen, {400, 562, 15, 38}, {400, 585, 38, 15}},
        {"one pixel off the left edge is left alone", kScreen, {1, 300, 38, 15}, {1, 300, 38, 15}},
        {"middle is left alone", kScreen, {400, 300, 15, 38}, {400, 300, 15, 38}},
        {"stood up on the left near the bottom slides up", kScreen, {0, 590, 38, 15}, {0, 562, 15, 38}},
        {"laid down on the top near the right slides left", kScreen, {785, 0, 15, 38}, {762, 0, 38, 15}},
        {"offset work area, left edge", kInset, {60, 300, 38, 15}, {60, 300, 15, 38}},
        {"offset work area, bottom edge", kInset, {300, 542, 15, 38}, {300, 565, 38, 15}},
    };
    CheckCases(cases, Orient);
}

// How far a tab is past an edge counts as a distance too. At {790, 590, 15, 38} it is 5 past the
// right and 28 past the bottom, so it is glued to the right, stays upright and slides up to 562.
// Exactly in the top-left corner the top decides, and the tab ends lying.
TEST(GlueToEdge, ThenOrientationTurnsTheTabToMatchTheEdge) {
    const PositionCase cases[] = {
        {"lying near the top", kScreen, {300, 10, 38, 15}, {300, 0, 38, 15}},
        {"upright near the right", kScreen, {780, 300, 15, 38}, {785, 300, 15, 38}},
        {"upright past the right", kScreen, {790, 300, 15, 38}, {785, 300, 15, 38}},
        {"as far from the top as from the left", kScreen, {20, 20, 38, 15}, {20, 0, 38, 15}},
        {"top-left corner ends lying", kScreen, {0, 0, 15, 38}, {0, 0, 38, 15}},
        {"lying on the bottom stays", kScreen, {300, 585, 38, 15}, {300, 585, 38, 15}},
        {"bottom-left corner stays inside", kScreen, {0, 590, 38, 15}, {0, 562, 15, 38}},
        {"bottom-right corner stays inside", kScreen, {790, 590, 15, 38}, {785, 562, 15, 38}},
        {"left of an offset work area", kInset, {50, 300, 15, 38}, {60, 300, 15, 38}},
    };
    CheckCases(cases, GlueAndOrient);
}

// Unlike glue, this leaves a tab in the middle where it is, whatever its size. At a corner both
// axes are corrected, and the table fixes which edge decides the shape: the tab ends lying at the
// top-left and bottom-right, but upright at the top-right.
TEST(ClampToWorkArea, BringsTabsBackFlushWithTheEdge) {
    const PositionCase cases[] = {
        {"past the left", kScreen, {-5, 300, 15, 38}, {0, 300, 15, 38}},
        {"lying pushed right stands up flush", kScreen, {770, 300, 38, 15}, {785, 300, 15, 38}},
        {"lying past the bottom", kScreen, {400, 590, 38, 15}, {400, 585, 38, 15}},
        {"upright pushed down lies flush", kScreen, {400, 580, 15, 38}, {400, 585, 38, 15}},
        {"bottom-right corner", kScreen, {790, 590, 15, 38}, {762, 585, 38, 15}},
        {"top-right corner", kScreen, {790, -5, 38, 15}, {785, 0, 15, 38}},
        {"top-left corner", kScreen, {-3, -3, 15, 38}, {0, 0, 38, 15}},
        {"upright past the top lies down", kScreen, {400, -10, 15, 38}, {400, 0, 38, 15}},
        {"upright on the right stays", kScreen, {785, 300, 15, 38}, {785, 300, 15, 38}},
        {"middle, lying", kScreen, {400, 300, 38, 15}, {400, 300, 38, 15}},
        {"middle, upright", kScreen, {400, 300, 15, 38}, {400, 300, 15, 38}},
        {"middle, any shape", kScreen, {400, 300, 100, 7}, {400, 300, 100, 7}},
        {"task bar on the left", kTaskBarLeft, {50, 300, 15, 38}, {60, 300, 15, 38}},
        {"offset top", kInset, {100, 10, 15, 38}, {100, 20, 38, 15}},
        {"offset bottom-right corner", kInset, {790, 575, 38, 15}, {762, 565, 38, 15}},
    };
    CheckCases(cases, Clamp);
}

// Each axis is treated alone. A coordinate above half the old size moves by the change in size:
// 785 is over 400, so it becomes 785 + 640 - 800 = 625. One at or below the half stays. The half
// is truncated, so for width 799 it is 399: 399 stays, and 400 becomes 400 + 640 - 799 = 241.
TEST(ShiftOnDisplayChange, KeepsTheDistanceFromTheNearerSide) {
    struct Case {
        const char* what;
        int32_t x, y, oldWidth, oldHeight, newWidth, newHeight;
        TabPoint to;
    };
    const Case cases[] = {
        {"right half, upper half", 785, 300, 800, 600, 640, 480, {625, 300}},
        {"left half, lower half", 400, 585, 800, 600, 640, 480, {400, 465}},
        {"top-left stays", 0, 0, 800, 600, 640, 480, {0, 0}},
        {"exactly at the half stays", 400, 300, 800, 600, 640, 480, {400, 300}},
        {"odd width: past the truncated half", 400, 0, 799, 600, 640, 480, {241, 0}},
        {"odd width: at the truncated half", 399, 0, 799, 600, 640, 480, {399, 0}},
        {"growing screen", 785, 585, 800, 600, 1280, 1024, {1265, 1009}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftOnDisplayChange(c.x, c.y, c.oldWidth, c.oldHeight, c.newWidth, c.newHeight), c.to) << c.what;
}

// The thickness is kept. A square tab has no long side, and there the width takes the new length:
// 20 x 20 becomes 54 x 20.
TEST(ResizeTab, GivesTheLongSideTheNewLength) {
    struct Case {
        int32_t width, height;
        TabSize to;
    };
    const Case cases[] = {{15, 38, {15, 54}}, {38, 15, {54, 15}}, {20, 20, {54, 20}}, {70, 15, {54, 15}}};
    for (const auto& c : cases) EXPECT_EQ(ResizeTab(c.width, c.height, 54), c.to) << c.width << " x " << c.height;
}

// The first choice is after the old tab, with a gap of 3: 300 + 38 + 3 = 341. If a tab is in the
// way, the search goes on behind it, so one at 382 with length 54 leads to 382 + 54 + 3 = 439.
// When the end of the edge is reached, it goes the other way: from 540 the place above is 540 - 3
// - 38 = 499. With no room either way the call returns false.
TEST(PlaceBeside, PutsANewTabBesideOnTheSameEdgeWhereNoTabIs) {
    const TabPosition kLeft = {0, 300, 15, 38};
    const struct {
        const char* what;
        TabPosition beside;
        WorkArea area;
        std::vector<TabPosition> others;
        int32_t length, thickness;
        std::optional<TabPosition> placed;
    } cases[] = {
        {"left edge: below it", kLeft, kScreen, {kLeft}, 38, 15, TabPosition{0, 341, 15, 38}},
        {"right edge: below it", {785, 300, 15, 38}, kScreen, {}, 38, 15, TabPosition{785, 341, 15, 38}},
        {"top edge: right of it", {400, 0, 38, 15}, kScreen, {}, 38, 15, TabPosition{441, 0, 38, 15}},
        {"bottom edge: right of it", {400, 585, 38, 15}, kScreen, {}, 38, 15, TabPosition{441, 585, 38, 15}},
        {"a longer tab beside", {400, 585, 70, 15}, kScreen, {}, 38, 15, TabPosition{473, 585, 38, 15}},
        {"past the tabs in the way", kLeft, kScreen, {kLeft, {0, 341, 15, 38}, {0, 382, 15, 54}}, 38, 15,
         TabPosition{0, 439, 15, 38}},
        {"a tab on another edge is not in the way", kLeft, kScreen, {{785, 341, 15, 38}}, 38, 15,
         TabPosition{0, 341, 15, 38}},
        {"no room below: above it", {0, 540, 15, 38}, kScreen, {}, 38, 15, TabPosition{0, 499, 15, 38}},
        {"no room below, a tab above: above that", {0, 540, 15, 38}, kScreen, {{0, 480, 15, 38}}, 38, 15,
         TabPosition{0, 439, 15, 38}},
        {"clear of the corner", {0, 530, 15, 38}, kScreen, {}, 38, 15, TabPosition{0, 489, 15, 38}},
        {"work area of a task bar", {60, 300, 15, 38}, kInset, {}, 38, 15, TabPosition{60, 341, 15, 38}},
        {"a scaled tab on a monitor left of the primary", {-1280, 300, 22, 57}, {-1280, 0, 0, 994}, {}, 57, 22,
         TabPosition{-1280, 360, 22, 57}},
        {"no room on the edge", {0, 30, 15, 38}, {0, 0, 200, 100}, {}, 38, 15, std::nullopt},
        {"the edge full of tabs", {400, 0, 38, 15}, {300, 0, 560, 400}, {{320, 0, 80, 15}, {441, 0, 110, 15}},
         38, 15, std::nullopt},
    };
    for (const auto& c : cases) {
        // Adds the row's name to both checks below, including the fatal one that ends the test.
        SCOPED_TRACE(c.what);
        TabPosition placed = {};
        ASSERT_EQ(PlaceBeside(c.beside, c.area, c.others, c.length, c.thickness, 3, placed), c.placed.has_value());
        // The output is compared only when a place was expected; after a refusal its content is
        // left open.
        if (c.placed) {
            EXPECT_EQ(placed, *c.placed);
        }
    }
}

// Requested coordinates along one axis of the work area: every pixel near the
// edges, where the rules differ, and a coarser step in between.
std::vector<int32_t> Coordinates(int32_t low, int32_t high) {
    std::vector<int32_t> values;
    // The range reaches 45 beyond both ends, to cover requests outside the area. The fine part at
    // the far end starts 90 before it, more than the longest tab of 70, so each pixel at which a
    // tab's far side crosses the edge is tried. For 0 to 800 the values are -45 to 45, then 49, 56
    // and so on to 707, then 710 to 845.
    for (int32_t v = low - 45; v <= high + 45; ++v)
        if (v <= low + 45 || v >= high - 90 || (v - low) % 7 == 0) values.push_back(v);
    return values;
}

// Touching an edge still counts as inside, since a settled tab lies flush with one.
bool Inside(const TabPosition& p, const WorkArea& w) {
    return p.x >= w.left && p.y >= w.top && p.x + p.cx <= w.right && p.y + p.cy <= w.bottom;
}

// Touching does not count here. This picks out the requests that clamping has to leave unchanged.
bool StrictlyInside(const TabPosition& p, const WorkArea& w) {
    return p.x > w.left && p.y > w.top && p.x + p.cx < w.right && p.y + p.cy < w.bottom;
}

// Compares one side at a time, so a tab flush with the top passes even if it sticks out on the
// right. Glue alone needs this, as it corrects only one axis.
bool TouchesEdge(const TabPosition& p, const WorkArea& w) {
    return p.x == w.left || p.y == w.top || p.x + p.cx == w.right || p.y + p.cy == w.bottom;
}

bool TabShaped(const TabPosition& p, int32_t length) {
    return (p.cx == kTabThickness && p.cy == length) || (p.cx == length && p.cy == kTabThickness);
}

struct GridCase {
    WorkArea workArea;
    int32_t length;
};

// Built only when a check fails: the grids are too large to describe every case up front.
std::string Describe(const TabPosition& request, const GridCase& grid) {
    return ::testing::PrintToString(request) + " in " + ::testing::PrintToString(grid.workArea) + ", length " +
           std::to_string(grid.length);
}

// Every requested position of the grid, for both work areas, every tab length
// and both shapes. Stops at the first case that fails.
template <typename Check>
void ForEachRequest(Check check) {
    for (const WorkArea& w : {kScreen, kInset})
        for (int32_t length : kLengths)
            for (bool upright : {true, false}) {
                const GridCase grid{w, length};
                const int32_t cx = upright ? kTabThickness : length, cy = upright ? length : kTabThickness;
                // The x values are the same for each row, so they are built once.
                const std::vector<int32_t> xs = Coordinates(w.left, w.right);
                for (int32_t y : Coordinates(w.top, w.bottom))
                    for (int32_t x : xs) {
                        const TabPosition request{x, y, cx, cy};
                        check(grid, request);
                        // HasFailure looks at the whole test, so a failure from before this call
                        // also ends the grid after its first request.
                        if (::testing::Test::HasFailure()) return;
                    }
            }
}

TEST(TabGeometryGrid, GluedTabsTouchAnEdgeWithTheirSizeKept) {
    // The last check demands the same size and at least one unchanged coordinate, which means glue
    // moved the tab along one axis at most.
    ForEachRequest([](const GridCase& g, const TabPosition& request) {
        TabPosition p = request;
        GlueToEdge(p, g.workArea);
        EXPECT_TRUE(TouchesEdge(p, g.workArea)) << ::testing::PrintToString(request);
        EXPECT_TRUE(p.cx == request.cx && p.cy == request.cy && (p.x == request.x || p.y == request.y))
            << ::testing::PrintToString(request);
    });
}

TEST(TabGeometryGrid, OrientedAndClampedTabsLieInside) {
    // Orientation is checked only for lying inside, because away from the edges it keeps the shape
    // it was given. Clamping must also give a proper tab shape.
    ForEachRequest([](const GridCase& g, const TabPosition& request) {
        TabPosition oriented = request;
        ApplyEdgeOrientation(oriented, g.workArea, g.length);
        EXPECT_TRUE(Inside(oriented, g.workArea)) << "orientation of " << Describe(request, g);

        TabPosition clamped = request;
        ClampToWorkArea(clamped, g.workArea, g.length);
        EXPECT_TRUE(Inside(clamped, g.workArea) && TabShaped(clamped, g.length))
            << "clamp of " << Describe(request, g);
        // Clamping has to be stable: a second pass over its own result must change nothing, or the
        // nested call in a window procedure would go on moving the tab.
        TabPosition again = clamped;
        ClampToWorkArea(again, g.workArea, g.length);
        EXPECT_EQ(again, clamped) << "clamping twice " << Describe(request, g);
        if (StrictlyInside(request, g.workArea)) {
            EXPECT_EQ(clamped, request) << "clamp of " << Describe(request, g);
        } else {
            EXPECT_TRUE(TouchesEdge(clamped, g.workArea)) << "clamp of " << Describe(request, g);
        }
    });
}

// The tab window as its procedure drives it. SetWindowPos first sends
// WM_WINDOWPOSCHANGING, which glues the request when glue is on; only a
// request that changes the rectangle moves the window and sends
// WM_WINDOWPOSCHANGED, which clamps and calls SetWindowPos again from inside.
class SimulatedTab {
public:
    SimulatedTab(const WorkArea& workArea, int32_t length, bool glue, const TabPosition& rect)
        : workArea_(workArea), length_(length), glue_(glue), rect_(rect) {}

    // Calls itself through WindowPosChanged until a request equals the current rectangle. The
    // request is a copy, since gluing rewrites it.
    void SetWindowPos(TabPosition request) {
        if (glue_) {
            GlueToEdge(request, workArea_);
            ApplyEdgeOrientation(request, workArea_, length_);
        }
        // Compared after gluing, so a request that is glued back to where the tab stands counts as
        // no move. The limit ends the recursion if the rules keep undoing each other.
        if (request == rect_ || moves_ == kRunaway) return;
        // Must be stored before WindowPosChanged runs, which clamps rect_ and not the request.
        rect_ = request;
        ++moves_;
        WindowPosChanged();
    }

    // The clamped rectangle goes through the glue step again when glue is on, so both rules must
    // agree on the final place.
    void WindowPosChanged() {
        TabPosition clamped = rect_;
        ClampToWorkArea(clamped, workArea_, length_);
        SetWindowPos(clamped);
    }

    const TabPosition& Rect() const { return rect_; }
    int Moves() const { return moves_; }
    // Needed before each request: moves add up, and once they reach kRunaway further requests are
    // ignored.
    void ResetMoves() { moves_ = 0; }

private:
    static constexpr int kRunaway = 32;
    WorkArea workArea_;
    int32_t length_;
    bool glue_;
    TabPosition rect_;
    int moves_ = 0;
};

TEST(TabGeometryGrid, MovesSettleInsideAtAFixedPoint) {
    // The requested move, and at most one correction by the nested clamp.
    constexpr int kMostMoves = 2;
    for (bool glue : {true, false}) {
        const char* mode = glue ? ", glued" : ", not glued";
        // The window follows a drag across the grid, each step starting where
        // the last one settled.
        std::optional<SimulatedTab> tab;
        // Remembers the case the current tab was built for. It is not read until a tab exists.
        GridCase last{};
        ForEachRequest([&](const GridCase& g, const TabPosition& request) {
            // A new tab is needed when the length or the work area changes. Comparing left is
            // enough, as it is 0 in kScreen and 60 in kInset. A change between upright and lying
            // keeps the same tab.
            if (!tab || g.length != last.length || g.workArea.left != last.workArea.left) {
                const TabPosition start{g.workArea.left + 100, g.workArea.top + 100, g.length, kTabThickness};
                tab.emplace(g.workArea, g.length, glue, start);
                last = g;
            }
            tab->ResetMoves();
            tab->SetWindowPos(request);
            const TabPosition settled = tab->Rect();
            EXPECT_LE(tab->Moves(), kMostMoves) << Describe(request, g) << mode;
            EXPECT_TRUE(Inside(settled, g.workArea) && TabShaped(settled, g.length))
                << Describe(request, g) << mode << " settled at " << ::testing::PrintToString(settled);
            // With glue on, even a request in the middle must end at an edge. Without it, such a
            // request is kept exactly, while the others are held only to the checks above.
            if (glue) {
                EXPECT_TRUE(TouchesEdge(settled, g.workArea)) << Describe(request, g) << mode;
            } else if (StrictlyInside(request, g.workArea)) {
                EXPECT_EQ(settled, request) << Describe(request, g) << mode;
            }

            // The settled place must be a fixed point in two ways: handling its own completed move
            // again causes no move, and requesting the same rectangle leaves it there.
            tab->ResetMoves();
            tab->WindowPosChanged();
            EXPECT_EQ(tab->Moves(), 0) << Describe(request, g) << mode << ": its own completed move moves it on";
            tab->SetWindowPos(settled);
            EXPECT_EQ(tab->Rect(), settled) << Describe(request, g) << mode << ": asking for where it stands moves it";
        });
        // The failure would also stop the second mode after one request, so it is not started.
        if (HasFailure()) return;
    }
}

}  // namespace
