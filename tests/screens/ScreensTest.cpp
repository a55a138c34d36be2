// The real DLL on desktops of several monitors and at other DPIs: each
// run gets a display and a Wine server of its own (tools/screens.sh), named
// in TUCKRACK_SCREENS, and first checks that Wine sees that layout.
#include <cstdlib>

#include "Harness.h"
#include "IconFiles.h"

namespace {

struct Monitor {
    RECT bounds, work;
};

struct Layout {
    const char* name;
    int dpi;
    std::vector<Monitor> monitors;  // the primary first
};

// What tools/screens.sh sets up, in Windows coordinates.
const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts = {
        {"side-by-side", 96, {{{0, 0, 1280, 1024}, {0, 0, 1280, 994}}, {{1280, 0, 2560, 1024}, {1280, 0, 2560, 1024}}}},
        {"left-of-primary",
         96,
         {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}, {{-1280, 0, 0, 1024}, {-1280, 0, 0, 994}}}},
        {"three",
         96,
         {{{0, 0, 1280, 1024}, {0, 0, 1280, 994}},
          {{-1024, 256, 0, 1024}, {-1024, 256, 0, 1024}},
          {{1280, 0, 2880, 900}, {1280, 40, 2880, 900}}}},
        {"dpi144", 144, {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}}},
        {"dpi192", 192, {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}}}},
    };
    return layouts;
}

const Layout* CurrentLayout() {
    const char* name = getenv("TUCKRACK_SCREENS");
    for (const Layout& layout : Layouts())
        if (name && strcmp(name, layout.name) == 0) return &layout;
    return nullptr;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    GetMonitorInfoA(monitor, &info);
    auto* found = reinterpret_cast<std::vector<Monitor>*>(data);
    // The primary first, as the layouts list them.
    Monitor m = {info.rcMonitor, info.rcWork};
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        found->insert(found->begin(), m);
    else
        found->push_back(m);
    return TRUE;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

struct NameSearch {
    RECT bounds;
    std::string name;
};

BOOL CALLBACK MatchBounds(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* search = reinterpret_cast<NameSearch*>(data);
    MONITORINFOEXA info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info) && SameRect(info.rcMonitor, search->bounds)) search->name = info.szDevice;
    return TRUE;
}

BOOL CALLBACK MatchName(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto* search = reinterpret_cast<NameSearch*>(data);
    MONITORINFOEXA info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, &info) && search->name == info.szDevice) search->bounds = info.rcMonitor;
    return TRUE;
}

// The bounds the monitor of that name has now.
RECT MonitorBounds(const std::string& name) {
    NameSearch search = {{}, name};
    EnumDisplayMonitors(nullptr, nullptr, MatchName, reinterpret_cast<LPARAM>(&search));
    return search.bounds;
}

// The system's name of the monitor with these bounds, such as \\.\DISPLAY2.
std::string MonitorName(const RECT& bounds) {
    NameSearch search = {bounds, ""};
    EnumDisplayMonitors(nullptr, nullptr, MatchBounds, reinterpret_cast<LPARAM>(&search));
    return search.name;
}

int Scaled(int length, int dpi) { return MulDiv(length, dpi, 96); }

std::string Shelf1(int x, int y, const std::string& more = "") {
    return "tuckrack.shelf1.x: " + std::to_string(x) + "\ntuckrack.shelf1.y: " + std::to_string(y) + "\n" + more;
}

// A rectangle given as left, top, width and height.
RECT Sized(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// A tab in the middle of each edge of a work area, stored at x and y, and
// where a tab of icon size 32 stands that lies `along` pixels further down
// or right along that edge.
struct EdgeCase {
    const char* edge;
    int x, y;
    RECT expected;
};

std::vector<EdgeCase> EdgeMiddles(const RECT& w, int along) {
    const int length = 38, thickness = 15;
    const int middleY = (w.top + w.bottom) / 2, middleX = (w.left + w.right) / 2;
    return {
        {"left", w.left, middleY, Sized(w.left, middleY + along, thickness, length)},
        {"right", w.right - thickness, middleY, Sized(w.right - thickness, middleY + along, thickness, length)},
        {"top", middleX, w.top, Sized(middleX + along, w.top, length, thickness)},
        {"bottom", middleX, w.bottom - thickness, Sized(middleX + along, w.bottom - thickness, length, thickness)},
    };
}

class Screens : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        layout_ = CurrentLayout();
        ASSERT_NE(layout_, nullptr) << "run by tools/screens.sh, which names the layout";
        std::vector<Monitor> seen;
        EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&seen));
        ASSERT_EQ(seen.size(), layout_->monitors.size()) << "monitors Wine reports for " << layout_->name;
        for (const Monitor& expected : layout_->monitors) {
            bool found = false;
            for (const Monitor& m : seen) found = found || (SameRect(m.bounds, expected.bounds) && SameRect(m.work, expected.work));
            ASSERT_TRUE(found) << "a monitor " << Rect(expected.bounds) << " with work area " << Rect(expected.work);
        }
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        ASSERT_EQ(dpi, layout_->dpi) << "the prefix's DPI";
    }

    const std::vector<Monitor>& Monitors() const { return layout_->monitors; }
    int Dpi() const { return layout_->dpi; }
    bool MultiMonitor() const { return layout_->monitors.size() > 1; }

    // Starts one shelf from the file text; the writes at start are kept.
    HWND StartWith(const std::string& settings) {
        WriteFileText(ModuleSettings(), settings);
        bbhost::ClearRecords();
        EXPECT_EQ(Begin(), 0);
        startWrites_ = bbhost::GetRecords().writes;
        auto tabs = TabsInOrder();
        return tabs.empty() ? nullptr : tabs[0];
    }

    std::vector<std::string> PositionWrites() const {
        std::vector<std::string> keys;
        for (const auto& write : startWrites_)
            if (write.key.find(".x:") != std::string::npos || write.key.find(".y:") != std::string::npos)
                keys.push_back(write.key + " " + write.value);
        return keys;
    }

    void Restart() {
        End();
        Unload();
    }

    const Layout* layout_ = nullptr;
    std::vector<bbhost::SettingsWrite> startWrites_;
};

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + "; ";
    return text;
}

// A tab stored against any edge of any monitor starts exactly there, and the
// start writes nothing.
TEST_F(Screens, ATabStoredOnAMonitorStartsThereAndTheFileIsUnchanged) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    for (const Monitor& m : Monitors()) {
        const RECT& w = m.work;
        for (const EdgeCase& c : EdgeMiddles(w, 0)) {
            SCOPED_TRACE(std::string(c.edge) + " edge of " + Rect(w));
            const std::string settings = Shelf1(c.x, c.y);
            HWND tab = StartWith(settings);
            ASSERT_NE(tab, nullptr);
            EXPECT_EQ(Rect(WindowRect(tab)), Rect(c.expected));
            EXPECT_TRUE(PositionWrites().empty()) << Joined(PositionWrites());
            EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
            Restart();
        }
    }
}

// On every monitor but the primary, a new shelf's tab stands beside the
// right-clicked one on the same edge of the same monitor, where it was
// written.
TEST_F(Screens, ANewShelfStandsBesideItsTabOnThatTabsMonitor) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    // Its length and the gap.
    const int beside = 38 + 3;
    for (size_t n = 1; n < Monitors().size(); ++n) {
        const RECT& w = Monitors()[n].work;
        for (const EdgeCase& c : EdgeMiddles(w, beside)) {
            SCOPED_TRACE(std::string(c.edge) + " edge of " + Rect(w));
            const std::string settings = Shelf1(c.x, c.y);
            HWND tab = StartWith(settings);
            ASSERT_NE(tab, nullptr);
            bbhost::Broadcast("@TuckrackNewShelf 1");
            auto tabs = TabsInOrder();
            ASSERT_EQ(tabs.size(), 2u);
            EXPECT_EQ(Rect(WindowRect(tabs[1])), Rect(c.expected));
            EXPECT_EQ(MonitorFromWindow(tabs[1], MONITOR_DEFAULTTONULL), MonitorFromRect(&w, MONITOR_DEFAULTTONULL));
            EXPECT_EQ(ReadFileText(ModuleSettings()), settings + "tuckrack.shelf2.x: " +
                                                          std::to_string(c.expected.left) + "\ntuckrack.shelf2.y: " +
                                                          std::to_string(c.expected.top) + "\n");
            Restart();
        }
    }
}

// Requests near each edge of each monitor end on that monitor's edge, and
// are saved. Edges two monitors share are edges of each.
TEST_F(Screens, GlueRequestsEndOnTheEdgesOfTheRequestedMonitor) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    HWND tab = StartWith(Shelf1(300, 0));
    ASSERT_NE(tab, nullptr);
    for (const Monitor& m : Monitors()) {
        const RECT& w = m.work;
        const int middleY = (w.top + w.bottom) / 2, middleX = (w.left + w.right) / 2;
        const struct {
            const char* edge;
            RECT request, expected;
        } cases[] = {
            {"left", Sized(w.left + 6, middleY, 15, 38), Sized(w.left, middleY, 15, 38)},
            {"right", Sized(w.right - 25, middleY, 15, 38), Sized(w.right - 15, middleY, 15, 38)},
            {"top", Sized(middleX, w.top + 7, 38, 15), Sized(middleX, w.top, 38, 15)},
            {"bottom", Sized(middleX, w.bottom - 20, 38, 15), Sized(middleX, w.bottom - 15, 38, 15)},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.edge) + " edge of " + Rect(w));
            SetWindowPos(tab, nullptr, c.request.left, c.request.top, c.request.right - c.request.left,
                         c.request.bottom - c.request.top, SWP_NOZORDER | SWP_NOACTIVATE);
            PumpPending();
            EXPECT_EQ(Rect(WindowRect(tab)), Rect(c.expected));
            EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(c.expected.left));
            EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), std::to_string(c.expected.top));
        }
    }
}

// A move from the primary onto every other monitor, glued or not, ends on
// that monitor and is saved; the next start puts the tab back there.
TEST_F(Screens, AMoveOntoAnotherMonitorEndsThereAndIsSaved) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    for (bool glue : {true, false})
        for (size_t n = 1; n < Monitors().size(); ++n) {
            const RECT& w = Monitors()[n].work;
            SCOPED_TRACE(std::string(glue ? "glued" : "not glued") + ", onto " + Rect(w));
            HWND tab = StartWith(Shelf1(300, 0, glue ? "" : "tuckrack.shelf1.glueWindow: false\n"));
            ASSERT_NE(tab, nullptr);
            // Just inside the monitor's left edge, a quarter down.
            const int x = w.left + 10, y = w.top + (w.bottom - w.top) / 4;
            SetWindowPos(tab, nullptr, x, y, 38, 15, SWP_NOZORDER | SWP_NOACTIVATE);
            PumpPending();
            const RECT expected = glue ? Sized(w.left, y, 15, 38) : Sized(x, y, 38, 15);
            EXPECT_EQ(Rect(WindowRect(tab)), Rect(expected));
            EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(expected.left));
            EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), std::to_string(expected.top));
            Restart();
            if (glue) {
                ASSERT_EQ(Begin(), 0);
                EXPECT_EQ(Rect(WindowRect(TabsInOrder().at(0))), Rect(expected)) << "at the next start";
                Restart();
            }
        }
}

// A full-width panel spans exactly the work area of its tab's monitor, from
// the tab to the far edge.
TEST_F(Screens, AFullWidthPanelSpansItsTabsMonitor) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    const std::string icon = "tuckrack.shelf1.icon1.command: C:\\windows\\notepad.exe\n";
    for (const Monitor& m : Monitors()) {
        const RECT& w = m.work;
        const int middleY = (w.top + w.bottom) / 2, middleX = (w.left + w.right) / 2;
        const struct {
            const char* edge;
            int x, y;
            RECT panel;
        } cases[] = {
            {"left", w.left, middleY, {w.left + 15, middleY, w.right, middleY + 38}},
            {"right", w.right - 15, middleY, {w.left, middleY, w.right - 15, middleY + 38}},
            {"top", middleX, w.top, {middleX, w.top + 15, middleX + 38, w.bottom}},
            {"bottom", middleX, w.bottom - 15, {middleX, w.top, middleX + 38, w.bottom - 15}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.edge) + " edge of " + Rect(w));
            HWND tab = StartWith(Shelf1(c.x, c.y, icon));
            ASSERT_NE(tab, nullptr);
            SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
            auto panels = WindowsOfClass("Tuckrack-Shelf");
            ASSERT_EQ(panels.size(), 1u);
            EXPECT_EQ(Rect(WindowRect(panels[0])), Rect(c.panel));
            Restart();
        }
    }
}

// Stored past every monitor: shown on the nearest, with nothing written, and
// the file keeps the place until the user moves the tab.
TEST_F(Screens, ATabStoredOnAnAbsentMonitorShowsOnTheNearestAndKeepsItsPlace) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    RECT all = Monitors()[0].bounds;
    for (const Monitor& m : Monitors()) UnionRect(&all, &all, &m.bounds);
    const struct {
        const char* where;
        int x, y;
    } cases[] = {
        {"right of every monitor", all.right + 1200, 300},
        {"left of every monitor", all.left - 900, 500},
        {"below every monitor", 200, all.bottom + 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string settings = Shelf1(c.x, c.y);
        HWND tab = StartWith(settings);
        ASSERT_NE(tab, nullptr);
        RECT stored = Sized(c.x, c.y, 38, 15);
        HMONITOR nearest = MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        GetMonitorInfoA(nearest, &info);
        RECT shown = WindowRect(tab), inside = {};
        EXPECT_TRUE(IntersectRect(&inside, &shown, &info.rcWork) && EqualRect(&inside, &shown))
            << Rect(shown) << " inside the nearest work area " << Rect(info.rcWork);
        EXPECT_TRUE(PositionWrites().empty()) << Joined(PositionWrites());
        EXPECT_EQ(ReadFileText(ModuleSettings()), settings);

        // Commands that do not move it keep the stored place too.
        bbhost::Broadcast("@TuckrackRedraw 0");
        EXPECT_EQ(ReadFileText(ModuleSettings()), settings);

        // The user's move is the user's place.
        const RECT& w = Monitors()[0].work;
        SetWindowPos(tab, nullptr, w.left + 200, w.top, 38, 15, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(w.left + 200));
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), std::to_string(w.top));
        Restart();
    }
}

// At another DPI every length of the tab and panel is scaled, and the file
// still holds the logical icon size and the physical position.
TEST_F(Screens, AtAnotherDpiEveryLengthIsScaled) {
    ASSERT_NE(Dpi(), 96) << "a layout at another DPI";
    const int dpi = Dpi();
    const RECT& w = Monitors()[0].work;
    for (int iconSize : {16, 32, 64}) {
        SCOPED_TRACE("icons " + std::to_string(iconSize) + " at " + std::to_string(dpi) + " DPI");
        const int thickness = Scaled(15, dpi), spacing = Scaled(3, dpi), size = Scaled(iconSize, dpi);
        const int length = size + 2 * spacing, step = size + spacing;
        std::string icons = "tuckrack.shelf1.iconSize: " + std::to_string(iconSize) +
                            "\ntuckrack.shelf1.maxWidth: false\n";
        for (int n = 1; n <= 3; ++n)
            icons += "tuckrack.shelf1.icon" + std::to_string(n) + ".command: C:\\windows\\notepad.exe\n";
        HWND tab = StartWith(Shelf1(w.left, 300, icons));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(Rect(WindowRect(tab)), Rect(Sized(w.left, 300, thickness, length))) << "upright on the left";

        SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
        auto panels = WindowsOfClass("Tuckrack-Shelf");
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(Rect(WindowRect(panels[0])), Rect(Sized(w.left + thickness, 300, spacing + 3 * step, length)));
        // The cells: a click in the middle of each names its icon.
        const auto click = [&panels](int x, int y) {
            SendMessageA(panels[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            SendMessageA(panels[0], WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        };
        for (int n = 0; n < 3; ++n) {
            bbhost::ClearRecords();
            const int cx = spacing + n * step + size / 2, cy = spacing + size / 2;
            click(cx, cy);
            ASSERT_EQ(bbhost::GetRecords().executes.size(), 1u) << "cell " << n;
            // Between two cells lies no icon.
            bbhost::ClearRecords();
            click(spacing + n * step + size + spacing / 2, cy);
            EXPECT_TRUE(bbhost::GetRecords().executes.empty()) << "gap after cell " << n;
        }
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.iconSize:"), std::to_string(iconSize));
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(w.left));

        // A size command keeps the logical size in the file.
        bbhost::Broadcast("@TuckrackSize48 1");
        const int length48 = Scaled(48, dpi) + 2 * spacing;
        EXPECT_EQ(Rect(WindowRect(tab)), Rect(Sized(w.left, 300, thickness, length48)));
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.iconSize:"), "48");
        EXPECT_EQ(Rect(WindowRect(panels[0])), Rect(Sized(w.left + thickness, 300,
                                                         spacing + 3 * (Scaled(48, dpi) + spacing), length48)));
        Restart();
    }
}

// Pictures are taken at the scaled size: a file with its own image of that
// size shows it unstretched, and past the largest but one the 256-pixel
// image comes scaled down.
TEST_F(Screens, AtAnotherDpiEachCellShowsTheImageOfItsScaledSize) {
    ASSERT_NE(Dpi(), 96) << "a layout at another DPI";
    const int dpi = Dpi();
    const RECT& w = Monitors()[0].work;
    const std::string file = Folder() + "sizes.ico";
    ASSERT_TRUE(WriteBytes(file, PatternIconFile({16, 32, 48, 64, 256})));
    for (int iconSize : {16, 32, 64}) {
        const int size = Scaled(iconSize, dpi), spacing = Scaled(3, dpi);
        const bool own = size == 16 || size == 32 || size == 48 || size == 64;
        const bool halves = size > 64 && size % 2 == 0;
        if (!own && !halves) continue;
        SCOPED_TRACE("icons " + std::to_string(iconSize) + " drawn at " + std::to_string(size) + " px");
        std::string icons = "tuckrack.border: false\ntuckrack.shelf1.iconSize: " + std::to_string(iconSize) +
                            "\ntuckrack.shelf1.maxWidth: false\n";
        for (int n = 1; n <= 2; ++n)
            icons += "tuckrack.shelf1.icon" + std::to_string(n) + ".command: C:\\apps\\x.exe\n" +
                     "tuckrack.shelf1.icon" + std::to_string(n) + ".image: " + file + "\n";
        HWND tab = StartWith(Shelf1(w.left, 300, icons));
        ASSERT_NE(tab, nullptr);
        SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
        auto panels = WindowsOfClass("Tuckrack-Shelf");
        ASSERT_EQ(panels.size(), 1u);
        ASSERT_TRUE(WaitForPictures(panels[0]));
        for (int n = 0; n < 2; ++n) {
            Pixels cell = Capture(panels[0], spacing + n * (size + spacing), spacing, size, size);
            ASSERT_EQ(cell.size(), static_cast<size_t>(size) * size);
            int differing = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    differing += cell[y * size + x] != (own ? PatternPixel(size, x, y) : ScaledHalvesPixel(size, x, y));
            EXPECT_EQ(differing, 0) << "pixels of cell " << n << " unlike the " << (own ? "own" : "256-px") << " image";
        }
        Restart();
    }
}

// A per-monitor-aware host moving the shelf to a monitor of 96 DPI and back:
// every length follows the DPI it is sent.
TEST_F(Screens, AtAnotherDpiADpiChangeLaysOutAgain) {
    ASSERT_NE(Dpi(), 96) << "a layout at another DPI";
    const RECT& w = Monitors()[0].work;
    HWND tab = StartWith(Shelf1(w.left, 300, "tuckrack.shelf1.maxWidth: false\n"
                                             "tuckrack.shelf1.icon1.command: C:\\windows\\notepad.exe\n"));
    ASSERT_NE(tab, nullptr);
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
    auto panels = WindowsOfClass("Tuckrack-Shelf");
    ASSERT_EQ(panels.size(), 1u);
    for (int dpi : {96, Dpi()}) {
        SCOPED_TRACE(dpi);
        const int thickness = Scaled(15, dpi), spacing = Scaled(3, dpi), size = Scaled(32, dpi);
        const int length = size + 2 * spacing;
        RECT suggested = Sized(w.left, 400, thickness, length);
        SendMessageA(tab, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(Rect(WindowRect(tab)), Rect(suggested));
        EXPECT_EQ(Rect(WindowRect(panels[0])), Rect(Sized(w.left + thickness, 400, 2 * spacing + size, length)));
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), "400");
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.iconSize:"), "(none)");
    }
}

// A monitor changes its mode while the plugin runs (the system sends
// WM_DISPLAYCHANGE): a tab in the right half of that monitor keeps its
// distance from the monitor's right side, one in its left half its distance
// from the left side, and a tab on another monitor is not moved. When the
// monitor grows back, so do the places.
TEST_F(Screens, ADisplayChangeShiftsTabsWithinTheirMonitor) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    const Monitor& second = Monitors()[1];
    const RECT& w = second.work;
    const std::string name = MonitorName(second.bounds);
    ASSERT_FALSE(name.empty());
    const int rightX = w.right - 15, leftX = w.left;
    HWND tab = StartWith("tuckrack.shelf1.x: " + std::to_string(rightX) + "\ntuckrack.shelf1.y: 300\n" +
                         "tuckrack.shelf2.x: " + std::to_string(leftX) + "\ntuckrack.shelf2.y: 300\n" +
                         "tuckrack.shelf3.x: 0\ntuckrack.shelf3.y: 300\n");
    ASSERT_NE(tab, nullptr);
    auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 3u);
    const RECT primaryTab = WindowRect(tabs[2]);

    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    ASSERT_TRUE(EnumDisplaySettingsA(name.c_str(), ENUM_CURRENT_SETTINGS, &mode));
    const DWORD oldWidth = mode.dmPelsWidth, oldHeight = mode.dmPelsHeight;
    mode.dmPelsWidth = 1024;
    mode.dmPelsHeight = 768;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    ASSERT_EQ(ChangeDisplaySettingsExA(name.c_str(), &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    RECT now = {};
    ASSERT_TRUE(PumpUntil([&] {
        now = MonitorBounds(name);
        return now.right - now.left == 1024 && now.bottom - now.top == 768;
    })) << "the monitor is " << Rect(MonitorBounds(name));
    const RECT right = Sized(now.right - (second.bounds.right - rightX), 300, 15, 38);
    const RECT left = Sized(now.left + (leftX - second.bounds.left), 300, 15, 38);
    EXPECT_TRUE(PumpUntil([&] { return Rect(WindowRect(tabs[0])) == Rect(right); }))
        << Rect(WindowRect(tabs[0])) << ", not " << Rect(right) << " on " << Rect(now);
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(right.left));
    EXPECT_EQ(Rect(WindowRect(tabs[1])), Rect(left)) << "on " << Rect(now);
    EXPECT_EQ(Rect(WindowRect(tabs[2])), Rect(primaryTab)) << "another monitor's tab stays";

    mode.dmPelsWidth = oldWidth;
    mode.dmPelsHeight = oldHeight;
    EXPECT_EQ(ChangeDisplaySettingsExA(name.c_str(), &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    const RECT back = Sized(rightX, 300, 15, 38);
    EXPECT_TRUE(PumpUntil([&] { return Rect(WindowRect(tabs[0])) == Rect(back); }))
        << "back at the right edge when the monitor grows again: " << Rect(WindowRect(tabs[0]));
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(rightX));
}
// A monitor is taken away while the plugin runs: its tab shows on the
// nearest monitor and the file keeps its place; when the monitor comes back,
// so does the tab, to exactly that place.
TEST_F(Screens, ATabComesBackWhenItsMonitorDoes) {
    ASSERT_TRUE(MultiMonitor()) << "a layout of several monitors";
    const Monitor& second = Monitors()[1];
    const std::string name = MonitorName(second.bounds);
    ASSERT_FALSE(name.empty());
    DEVMODEA mode = {};
    mode.dmSize = sizeof(mode);
    ASSERT_TRUE(EnumDisplaySettingsA(name.c_str(), ENUM_CURRENT_SETTINGS, &mode));
    const DEVMODEA attached = mode;
    const RECT& w = second.work;
    const int x = w.right - 15, y = (w.top + w.bottom) / 2;
    const std::string settings = Shelf1(x, y);
    HWND tab = StartWith(settings);
    ASSERT_NE(tab, nullptr);
    const RECT stored = Sized(x, y, 15, 38);
    ASSERT_EQ(Rect(WindowRect(tab)), Rect(stored));

    // Detached: no size, at its place.
    mode.dmPelsWidth = 0;
    mode.dmPelsHeight = 0;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_POSITION;
    ASSERT_EQ(ChangeDisplaySettingsExA(name.c_str(), &mode, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(PumpUntil([&] { return MonitorFromRect(&stored, MONITOR_DEFAULTTONULL) == nullptr; }))
        << "the monitor is gone";
    EXPECT_TRUE(PumpUntil([&] {
        RECT shown = WindowRect(tab);
        return MonitorFromRect(&shown, MONITOR_DEFAULTTONULL) != nullptr;
    })) << Rect(WindowRect(tab)) << " on a present monitor";
    EXPECT_EQ(ReadFileText(ModuleSettings()), settings);

    DEVMODEA back = attached;
    back.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_POSITION;
    ASSERT_EQ(ChangeDisplaySettingsExA(name.c_str(), &back, nullptr, 0, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_TRUE(PumpUntil([&] { return Rect(WindowRect(tab)) == Rect(stored); }))
        << Rect(WindowRect(tab)) << ", not " << Rect(stored) << "; the monitor is " << Rect(MonitorBounds(name));
    EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
}

}  // namespace
