// An open shelf's panel under real messages, opened by clicking the real
// DLL's tab: placement, clicks, the icon menu and its commands, dropped files
// and shortcuts, the icons it paints, its tooltip tools, failures, and soaks
// sized past Wine's handle tables.
#include <objbase.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>

#include <gtest/gtest-spi.h>

#include "Harness.h"
#include "core/Handles.h"

namespace {

// Edges as left, top, right, bottom, while the strings compared with Rect() give x, y, width and
// height. A tab is 15 thick, so one glued to the right edge of this area stands at 800 - 15 = 785.
const RECT kScreenAtZero = {0, 0, 800, 600};
// Leaves 740 by 560: bars of 60 on the left and 20 at both top and bottom. A tab on the bottom
// edge therefore stands at 580 - 15 = 565.
const RECT kTaskBarLeftAndTop = {60, 20, 800, 580};

// The margin before the first icon and the gap after each one, so a strip of 32-pixel icons is 3 +
// 32 + 3 = 38 across.
constexpr int kSpacing = 3;
// A panel of n icons is kSpacing + n * kStep long: 4 icons take 3 + 140 = 143. This holds for
// 32-pixel icons alone; the test that switches to 48 pixels writes its rectangles out.
constexpr int kStep = 35;  // icon size 32 plus the gap

// An icon as the settings file describes it. An empty params, image or tooltip means that the file
// has no such line.
struct Icon {
    std::string command, params, image, tooltip;
};

// Icons count from 1 in the file but from 0 in cells, tooltip tools and icon commands, so the icon
// at position 1 is Key(2, ...). The colon is part of the result because the same string writes a
// line and looks its value up again.
std::string Key(int icon, const char* name) {
    return "tuckrack.shelf1.icon" + std::to_string(icon) + "." + name + ":";
}

// Numbers the icons by their order in the vector, without gaps.
std::string IconLines(const std::vector<Icon>& icons) {
    std::string text;
    for (size_t n = 0; n < icons.size(); ++n) {
        int number = static_cast<int>(n) + 1;
        const Icon& icon = icons[n];
        // The command line is written even for an empty command, unlike the optional lines below
        // it.
        text += Key(number, "command") + " " + icon.command + "\n";
        if (!icon.params.empty()) text += Key(number, "params") + " " + icon.params + "\n";
        if (!icon.image.empty()) text += Key(number, "image") + " " + icon.image + "\n";
        if (!icon.tooltip.empty()) text += Key(number, "tooltip") + " " + icon.tooltip + "\n";
    }
    return text;
}

std::vector<Icon> NumberedIcons(int count) {
    std::vector<Icon> icons;
    for (int n = 0; n < count; ++n) icons.push_back({"C:\\apps\\tool" + std::to_string(n) + ".exe", "", "", ""});
    return icons;
}

// Packs client coordinates as mouse messages carry them in lParam.
LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// The centre of cell i of a row of 32-pixel icons.
LPARAM RowCell(int i) { return Point(kSpacing + i * kStep + 16, kSpacing + 16); }

// A flat, solid label without borders, so that every cell stands on the same colour.
const char kSolidStyle[] = "toolbar: Flat Solid\ntoolbar.color: #3366cc\ntoolbar.colorTo: #3366cc\n";

// Tests write the settings first, then begin the plugin and open the shelf through its tab. Those
// that run several cases go through Load, Begin, End and Unload once per case, so a case starts
// from its own file and a fresh load.
class PanelWindow : public PluginTest {
protected:
    void WriteSettings(const std::string& shelf, const std::vector<Icon>& icons, const std::string& more = "") {
        WriteFileText(ModuleSettings(), shelf + IconLines(icons) + more);
    }
    // A tab glued upright to the left edge, at height 300.
    void WriteLeftShelf(const std::vector<Icon>& icons, const std::string& more = "") {
        // maxWidth is turned off so that the panel is as long as its icons need and its width
        // tells how many it shows.
        WriteSettings("tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n", icons, more);
    }
    HWND Tab() const {
        auto tabs = Tabs();
        return tabs.empty() ? nullptr : tabs[0];
    }
    // A click on the tab, as the user opens and closes the shelf.
    HWND ClickTab() {
        // The tab takes its clicks as non-client messages on a caption. Sending rather than
        // posting means that the click has been handled before the panels are looked up.
        SendMessageA(Tab(), WM_NCLBUTTONUP, HTCAPTION, 0);
        auto panels = WindowsOfClass("Tuckrack-Shelf");
        // Null is the expected answer to a click that closes the shelf; it also stands for a
        // failed opening, so callers must know which click they are making.
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    HWND BeginAndOpen() {
        if (Begin() != 0) return nullptr;
        return ClickTab();
    }
    // Sends the press and the release straight to the panel, so the mouse need not be there and
    // the point may even lie off the screen.
    void Click(HWND panel, LPARAM point) {
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(panel, WM_LBUTTONUP, 0, point);
    }
};

// The four icons make a panel 143 long and 38 across. Away from a right tab it starts at 785 - 143
// = 642, above a bottom tab at 585 - 143 = 442. In full width it takes what the tab leaves of the
// work area: 800 - 15 = 785, or 800 - 75 = 725 beside the task bar.
TEST_F(PanelWindow, OpensBesideItsTabOnEachEdgeAndAcrossInFullWidth) {
    const struct {
        const char* what;
        RECT workArea;
        int x, y;
        bool full;
        const char* tab;
        const char* panel;
    } cases[] = {
        {"left edge opens right", kScreenAtZero, 0, 300, false, "(0, 300, 15, 38)", "(15, 300, 143, 38)"},
        {"left edge, full width", kScreenAtZero, 0, 300, true, "(0, 300, 15, 38)", "(15, 300, 785, 38)"},
        {"right edge opens left", kScreenAtZero, 785, 300, false, "(785, 300, 15, 38)", "(642, 300, 143, 38)"},
        {"right edge, full width", kScreenAtZero, 785, 300, true, "(785, 300, 15, 38)", "(0, 300, 785, 38)"},
        {"top edge opens down", kScreenAtZero, 400, 0, false, "(400, 0, 38, 15)", "(400, 15, 38, 143)"},
        {"top edge, full height", kScreenAtZero, 400, 0, true, "(400, 0, 38, 15)", "(400, 15, 38, 585)"},
        {"bottom edge opens up", kScreenAtZero, 400, 585, false, "(400, 585, 38, 15)", "(400, 442, 38, 143)"},
        {"bottom edge, full height", kScreenAtZero, 400, 585, true, "(400, 585, 38, 15)", "(400, 0, 38, 585)"},
        {"task bar: left edge, full width", kTaskBarLeftAndTop, 60, 300, true, "(60, 300, 15, 38)",
         "(75, 300, 725, 38)"},
        {"task bar: right edge, full width", kTaskBarLeftAndTop, 785, 300, true, "(785, 300, 15, 38)",
         "(60, 300, 725, 38)"},
        {"task bar: bottom edge, full height", kTaskBarLeftAndTop, 400, 565, true, "(400, 565, 38, 15)",
         "(400, 20, 38, 545)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so it is in force before the plugin begins and is destroyed
        // after the case has unloaded.
        WorkAreaScope area(c.workArea);
        WriteSettings("tuckrack.shelf1.x: " + std::to_string(c.x) + "\ntuckrack.shelf1.y: " + std::to_string(c.y) +
                          "\ntuckrack.shelf1.maxWidth: " + (c.full ? "true" : "false") + "\n",
                      NumberedIcons(4));
        Load();
        HWND panel = BeginAndOpen();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(Rect(WindowRect(Tab())), c.tab);
        EXPECT_EQ(Rect(WindowRect(panel)), c.panel);
        End();
        Unload();
    }
}

TEST_F(PanelWindow, IsAStickyToolWindowThatOnlyItsTabCloses) {
    WorkAreaScope area(kScreenAtZero);
    WriteLeftShelf(NumberedIcons(2));
    // Counted before the plugin begins, so that the tab is part of the difference: two more while
    // the shelf is open, one more once it is closed.
    size_t stickyBefore = bbhost::StickyCount();
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(IsWindowVisible(panel));
    // Compares the whole style, with the visible bit masked out, so a caption, a sizing frame or
    // any other extra bit fails here as well as a missing one.
    EXPECT_EQ(GetWindowLongA(panel, GWL_STYLE) & ~WS_VISIBLE,
              static_cast<LONG>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    LONG exStyle = GetWindowLongA(panel, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_ACCEPTFILES) << "takes dropped files";
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST) << "like its tab, always on top by default";
    EXPECT_FALSE(exStyle & WS_EX_LAYERED);
    EXPECT_EQ(GetParent(panel), nullptr);
    EXPECT_TRUE(bbhost::IsSticky(panel));
    EXPECT_EQ(bbhost::StickyCount(), stickyBefore + 2) << "the tab and its panel";
    HWND tooltip = TooltipOf(panel);
    ASSERT_NE(tooltip, nullptr);
    // WM_NCHITTEST takes screen coordinates, and (5, 5) lies outside a panel that stands at (15,
    // 300). The answer is the client area all the same, which is why the panel gets its clicks as
    // client messages, unlike the tab.
    EXPECT_EQ(SendMessageA(panel, WM_NCHITTEST, 0, Point(5, 5)), HTCLIENT);

    SendMessageA(panel, WM_CLOSE, 0, 0);
    // Posted, not sent, so it is delivered by the PumpPending below; without that the check would
    // run before the command arrived.
    PostMessageA(panel, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpPending();
    EXPECT_TRUE(IsWindow(panel)) << "the system's close command leaves the panel";

    // Gives the panel an icon menu to own, so that the count taken next can show it released along
    // with the panel.
    SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(0));
    size_t menus = bbhost::LiveMenuCount();
    ASSERT_GE(menus, 1u);
    EXPECT_EQ(ClickTab(), nullptr) << "the next click on the tab closes it";
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_FALSE(IsWindow(tooltip));
    EXPECT_FALSE(bbhost::IsSticky(panel));
    EXPECT_EQ(bbhost::StickyCount(), stickyBefore + 1);
    EXPECT_EQ(bbhost::LiveMenuCount(), menus - 1) << "the icon menu goes with the panel";
}

TEST_F(PanelWindow, TakesItsTabsTopmostAndTransparencySettings) {
    WorkAreaScope area(kScreenAtZero);
    // Each of these lines departs from what the previous test's shelf gets without them: topmost
    // and not transparent.
    WriteLeftShelf(NumberedIcons(1),
                   "tuckrack.alpha: 120\ntuckrack.shelf1.alwaysOnTop: false\ntuckrack.shelf1.transparent: true\n");
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(GetWindowLongA(panel, GWL_EXSTYLE) & WS_EX_TOPMOST);
    bool found = false;
    // The host may have recorded calls for other windows, such as the tab. Each call for the panel
    // must carry the alpha from the file, and there must be at least one.
    for (const auto& call : bbhost::GetRecords().transparency)
        if (call.window == panel) {
            EXPECT_EQ(call.alpha, 120);
            found = true;
        }
    EXPECT_TRUE(found) << "the panel is made transparent with the plugin's alpha";
}

// The same table of points serves a row and a column, with the two coordinates swapped, so both
// directions must follow the same rule.
TEST_F(PanelWindow, ClicksLaunchTheIconUnderThePointOrNone) {
    WorkAreaScope area(kScreenAtZero);
    const struct {
        const char* what;
        int tabX, tabY;
        bool row;
    } shelves[] = {{"row beside a left tab", 0, 300, true}, {"column below a top tab", 400, 0, false}};
    // Along the strip (x in a row, y in a column) at 10 across it, and across at the first icon.
    const struct {
        // Cells cover 3 to 34, 38 to 69, 73 to 104 and 108 to 139 along the strip, so 35, 37, 72
        // and 140 fall outside them. Pixel 3 launches nothing in either direction, though 38 and
        // 73, the first pixels of later cells, do launch.
        int along, across;
        int icon;  // -1: none
    } points[] = {
        {3, 10, -1},  {4, 10, 0},  {34, 10, 0},  {35, 10, -1}, {37, 10, -1}, {38, 10, 1},
        {72, 10, -1}, {73, 10, 2}, {139, 10, 3}, {140, 10, -1}, {10, 3, -1}, {10, 4, 0},
        {10, 34, 0},  {10, 35, -1}, {0, 0, -1},
    };
    for (const auto& shelf : shelves) {
        SCOPED_TRACE(shelf.what);
        WriteSettings("tuckrack.shelf1.x: " + std::to_string(shelf.tabX) + "\ntuckrack.shelf1.y: " +
                          std::to_string(shelf.tabY) + "\ntuckrack.shelf1.maxWidth: false\n",
                      NumberedIcons(4));
        Load();
        HWND panel = BeginAndOpen();
        ASSERT_NE(panel, nullptr);
        for (const auto& p : points) {
            SCOPED_TRACE("along " + std::to_string(p.along) + " across " + std::to_string(p.across));
            // Each point is judged by its own click, so what the previous one launched must be
            // forgotten first.
            bbhost::ClearRecords();
            Click(panel, shelf.row ? Point(p.along, p.across) : Point(p.across, p.along));
            std::vector<std::string> expected;
            // For a point with icon -1 the list stays empty, which then demands that nothing at
            // all was opened.
            if (p.icon >= 0) expected.push_back("open C:\\apps\\tool" + std::to_string(p.icon) + ".exe");
            EXPECT_EQ(OpenedFiles(), expected);
        }
        End();
        Unload();
    }
}

TEST_F(PanelWindow, FullWidthPointsPastTheLastIconLaunchNothing) {
    WorkAreaScope area(kScreenAtZero);
    // No maxWidth line here, and the panel still spans the work area (800 - 15 = 785): full width
    // is what a shelf gets by default.
    WriteSettings("tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n", NumberedIcons(4));
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Rect(WindowRect(panel)), "(15, 300, 785, 38)");
    bbhost::ClearRecords();
    // The icons end at 143 but the panel goes on to 785. A sixth cell would cover 178 to 209 and a
    // fifth would have its centre at 159, so both clicks land where an icon would be if the count
    // were not checked.
    Click(panel, Point(200, 10));
    Click(panel, RowCell(4));
    EXPECT_TRUE(OpenedFiles().empty());
    // The last real icon does launch, which shows that the silence before was not a panel deaf to
    // clicks.
    Click(panel, RowCell(3));
    EXPECT_EQ(OpenedFiles(), std::vector<std::string>{"open C:\\apps\\tool3.exe"});
}

// Launching happens on a release. With the setting off, both releases of a double click launch;
// with it on, only the release that follows WM_LBUTTONDBLCLK does.
TEST_F(PanelWindow, DoubleClickModeDecidesWhichReleaseLaunches) {
    WorkAreaScope area(kScreenAtZero);
    const struct {
        const char* setting;
        // How many launches one single click and one double click must give.
        size_t single, dbl;
    } cases[] = {{"false", 1, 2}, {"true", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("tuckrack.dblClick: ") + c.setting);
        WriteLeftShelf(NumberedIcons(2), std::string("tuckrack.dblClick: ") + c.setting + "\n");
        Load();
        HWND panel = BeginAndOpen();
        ASSERT_NE(panel, nullptr);
        bbhost::ClearRecords();
        Click(panel, RowCell(1));
        EXPECT_EQ(OpenedFiles().size(), c.single) << "a single click";
        bbhost::ClearRecords();
        // The order in which Windows reports a double click: press, release, double-click message
        // in place of the second press, release.
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, RowCell(1));
        SendMessageA(panel, WM_LBUTTONUP, 0, RowCell(1));
        SendMessageA(panel, WM_LBUTTONDBLCLK, MK_LBUTTON, RowCell(1));
        SendMessageA(panel, WM_LBUTTONUP, 0, RowCell(1));
        // Parentheses, not braces: this makes c.dbl copies of the one string, so the setting
        // "false" expects the same launch twice.
        EXPECT_EQ(OpenedFiles(), std::vector<std::string>(c.dbl, "open C:\\apps\\tool1.exe")) << "a double click";
        End();
        Unload();
    }
}

TEST_F(PanelWindow, TheIconMenuIsTitledByTheTooltipAndCarriesItsThreeCommands) {
    WorkAreaScope area(kScreenAtZero);
    // 24 characters is the longest title shown whole. At 25 the title becomes three dots and the
    // last 22 characters, so tip25 loses its "abc".
    const std::string tip24 = "abcdefghijklmnopqrstuvwx";
    const std::string tip25 = "abcdefghijklmnopqrstuvwxy";
    // Without a tooltip the title is what follows the last backslash of the command: nothing for
    // the folder, and a 30-character file name, cut in the same way, for the last icon.
    WriteLeftShelf({{"C:\\a.exe", "", "", tip24},
                    {"C:\\b.exe", "", "", tip25},
                    {"C:\\folder\\", "", "", ""},
                    {"C:\\tools\\A Rather Long Program Name.exe", "", "", ""}});
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    // Taken with the shelf open but no icon menu shown yet; the counts below are relative to it.
    const size_t baseMenus = bbhost::LiveMenuCount();
    const struct {
        int position;
        std::string title;
    } cases[] = {
        {0, tip24},
        {1, "...defghijklmnopqrstuvwxy"},
        {2, ""},
        {3, "... Long Program Name.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("icon " + std::to_string(c.position));
        SendMessageA(panel, WM_RBUTTONDOWN, MK_RBUTTON, RowCell(c.position));
        SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(c.position));
        Menu* menu = bbhost::LastShownMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(bbhost::MenuTitle(menu), c.title);
        auto items = bbhost::MenuItems(menu);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].label, "Execute");
        // The commands name the shelf from 1 and the icon from 0, so the first icon of the first
        // shelf is "1 0".
        EXPECT_EQ(items[0].command, "@TuckrackIconExecute 1 " + std::to_string(c.position));
        EXPECT_FALSE(items[0].checked);
        // Tests that the label starts with these words; whatever follows them is left open.
        EXPECT_EQ(items[1].label.rfind("Edit Icon", 0), 0u) << items[1].label;
        EXPECT_EQ(items[1].command, "@TuckrackIconEdit 1 " + std::to_string(c.position));
        EXPECT_FALSE(items[1].checked);
        EXPECT_EQ(items[2].label, "Delete Icon");
        EXPECT_EQ(items[2].command, "@TuckrackIconDelete 1 " + std::to_string(c.position));
        EXPECT_FALSE(items[2].checked);
        EXPECT_EQ(bbhost::LiveMenuCount(), baseMenus + 1) << "one icon menu at a time";
    }

    size_t shown = bbhost::GetRecords().shownMenus.size();
    // x = 36 lies in the gap from 35 to 37 between the first two cells. The menu of the previous
    // right click goes, and no new one is shown in its place.
    SendMessageA(panel, WM_RBUTTONUP, 0, Point(36, 10));
    EXPECT_EQ(bbhost::LiveMenuCount(), baseMenus) << "a right click in a gap only releases the menu";
    EXPECT_EQ(bbhost::GetRecords().shownMenus.size(), shown);
    SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(0));
    // A double right click ends in a second release, which must replace the menu of the first
    // rather than add another.
    SendMessageA(panel, WM_RBUTTONDBLCLK, MK_RBUTTON, RowCell(0));
    SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(0));
    EXPECT_EQ(bbhost::LiveMenuCount(), baseMenus + 1) << "each release rebuilds the one menu";
}

TEST_F(PanelWindow, ChoosingExecuteLaunchesTheIcon) {
    WorkAreaScope area(kScreenAtZero);
    // The two icons differ in both command and arguments, so values taken from the wrong icon, or
    // mixed from the two, would show.
    WriteLeftShelf({{"C:\\a.exe", "-x", "", ""}, {"C:\\b.exe", "-y 2", "", ""}});
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(1));
    bbhost::ClearRecords();
    ASSERT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), "Execute"));
    const auto& executes = bbhost::GetRecords().executes;
    ASSERT_EQ(executes.size(), 1u);
    EXPECT_EQ(executes[0].file, "C:\\b.exe");
    EXPECT_EQ(executes[0].args, "-y 2");
}

// Follows one delete through everything that depends on the icon's position: the file's numbering,
// the panel's size, the tooltip's tools and the click that launches.
TEST_F(PanelWindow, ChoosingDeleteIconRemovesItAndTheShelfShrinksAwayFromItsTab) {
    WorkAreaScope area(kScreenAtZero);
    WriteSettings("tuckrack.shelf1.x: 785\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n",
                  {{"C:\\a.exe", "", "", "A"}, {"C:\\b.exe", "", "", "B"}, {"C:\\c.exe", "", "", "C"},
                   {"C:\\d.exe", "", "", "D"}});
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(Rect(WindowRect(panel)), "(642, 300, 143, 38)");
    ASSERT_EQ(ToolCount(panel), 4);
    SendMessageA(panel, WM_RBUTTONUP, 0, RowCell(1));
    ASSERT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), "Delete Icon"));
    EXPECT_EQ(FileValue(ModuleSettings(), Key(1, "command")), "C:\\a.exe");
    // The later icons move up one number and the last number disappears, so the file keeps no gap:
    // c goes from 3 to 2, d from 4 to 3.
    EXPECT_EQ(FileValue(ModuleSettings(), Key(2, "command")), "C:\\c.exe");
    EXPECT_EQ(FileValue(ModuleSettings(), Key(3, "command")), "C:\\d.exe");
    EXPECT_EQ(FileValue(ModuleSettings(), Key(4, "command")), "(none)");
    // One icon less takes 35 off the width, 143 - 35 = 108. As x stays at 642, the panel now ends
    // at 750, 35 short of its tab at 785.
    EXPECT_EQ(Rect(WindowRect(panel)), "(642, 300, 108, 38)") << "keeps its left edge";
    EXPECT_EQ(ToolCount(panel), 3);
    // Tools are numbered like cells, so the tool that described B now describes C, and the tool of
    // the old last position is gone.
    EXPECT_EQ(ToolOf(panel, 1).text, "C");
    EXPECT_FALSE(ToolOf(panel, 3).found);
    bbhost::ClearRecords();
    Click(panel, RowCell(1));
    EXPECT_EQ(OpenedFiles(), std::vector<std::string>{"open C:\\c.exe"});
}

// The tool messages a panel's tooltip control receives while it lives.
class ToolMessages {
public:
    // A WH_CALLWNDPROC hook sees messages sent to windows of this thread before their window
    // procedures do. Posted messages do not pass through it.
    explicit ToolMessages(HWND tooltip) : tooltip_(tooltip) {
        // A hook procedure gets no pointer to an object of ours, so it finds the recorder through
        // this static. That allows one ToolMessages at a time, and it must be set before the hook
        // is.
        recorder = this;
        hook_ = SetWindowsHookExA(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId());
    }
    ~ToolMessages() {
        if (hook_) UnhookWindowsHookEx(hook_);
        // Cleared after the hook is removed, since Record reads it for each message it is given.
        recorder = nullptr;
    }
    ToolMessages(const ToolMessages&) = delete;
    ToolMessages& operator=(const ToolMessages&) = delete;
    bool Hooked() const { return hook_ != nullptr; }
    // "set 2", "add 4", "del 3", in the order they came.
    const std::vector<std::string>& Seen() const { return seen_; }

private:
    static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
        // The pointer may be read only when code is HC_ACTION, which the next line tests first.
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && recorder && call->hwnd == recorder->tooltip_) {
            const char* what = nullptr;
            switch (call->message) {
                // Each message exists in an ANSI and a wide form, and either may be used to reach
                // the control.
                case TTM_SETTOOLINFOA: case TTM_SETTOOLINFOW: what = "set"; break;
                case TTM_ADDTOOLA: case TTM_ADDTOOLW: what = "add"; break;
                case TTM_DELTOOLA: case TTM_DELTOOLW: what = "del"; break;
                // No case expects "text" or "rect". They are recorded so that a tool touched in
                // one of these ways makes the lists differ.
                case TTM_UPDATETIPTEXTA: case TTM_UPDATETIPTEXTW: what = "text"; break;
                case TTM_NEWTOOLRECTA: case TTM_NEWTOOLRECTW: what = "rect"; break;
            }
            if (what) {
                // Reading a wide structure as TOOLINFOA is enough for uId: the two forms differ
                // only in the type their text pointer points to, so the field lies at the same
                // offset.
                const auto* tool = reinterpret_cast<const TOOLINFOA*>(call->lParam);
                recorder->seen_.push_back(std::string(what) + " " + std::to_string(tool ? tool->uId : 0));
            }
        }
        // The message is passed on whether or not it was recorded, so the tooltip behaves as it
        // would unwatched.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static ToolMessages* recorder;
    HWND tooltip_;
    HHOOK hook_ = nullptr;
    std::vector<std::string> seen_;
};
ToolMessages* ToolMessages::recorder = nullptr;

// After a delete the panel shows what the file holds, also when the file was
// edited behind it and not yet read again; only the tools whose texts changed
// are touched, and the panel keeps its size when the count stays.
TEST_F(PanelWindow, ADeleteShowsTheFileAsItIsNowAndTouchesOnlyTheToolsThatChanged) {
    WorkAreaScope area(kScreenAtZero);
    // Tooltips that all differ, so each icon that moves up changes the text of its tool.
    const std::vector<Icon> five = {{"C:\\a.exe", "", "", "A"}, {"C:\\b.exe", "", "", "B"},
                                    {"C:\\c.exe", "", "", "C"}, {"C:\\d.exe", "", "", "D"},
                                    {"C:\\e.exe", "", "", "E"}};
    // With equal tooltips a delete changes no remaining tool's text, so the last tool's removal
    // should be the only message.
    const std::vector<Icon> alike = {{"C:\\a.exe", "", "", "same"}, {"C:\\b.exe", "", "", "same"},
                                     {"C:\\c.exe", "", "", "same"}};
    // A run of the test: the file at opening, an optional edit, the position to delete, and then
    // what tools, launches and tooltip messages must be.
    struct Case {
        const char* what;
        std::vector<Icon> before;
        std::vector<Icon> edited;  // written behind the panel just before the delete; empty for none
        int position;
        std::vector<std::string> tooltips, commands, messages;
    };
    // Deleting B from A to E gives tools 1, 2 and 3 the texts C, D and E, and removes tool 4. With
    // the edited file, six icons less one make five, as many as before: tools 1 to 4 get new texts
    // and none is added or removed.
    const std::vector<Case> cases = {
        {"the file as the panel shows it", five, {}, 1, {"A", "C", "D", "E"},
         {"C:\\a.exe", "C:\\c.exe", "C:\\d.exe", "C:\\e.exe"}, {"set 1", "set 2", "set 3", "del 4"}},
        {"the last icon", five, {}, 4, {"A", "B", "C", "D"},
         {"C:\\a.exe", "C:\\b.exe", "C:\\c.exe", "C:\\d.exe"}, {"del 4"}},
        {"icons with one tooltip", alike, {}, 0, {"same", "same"}, {"C:\\b.exe", "C:\\c.exe"}, {"del 2"}},
        {"the file edited behind the panel", five,
         {{"C:\\a.exe", "", "", "A"}, {"C:\\b.exe", "", "", "B"}, {"C:\\c.exe", "", "", "C"},
          {"C:\\dx.exe", "", "", "Dx"}, {"C:\\e.exe", "", "", "E"}, {"C:\\f.exe", "", "", "F"}},
         1, {"A", "C", "Dx", "E", "F"}, {"C:\\a.exe", "C:\\c.exe", "C:\\dx.exe", "C:\\e.exe", "C:\\f.exe"},
         {"set 1", "set 2", "set 3", "set 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLeftShelf(c.before);
        HWND panel = BeginAndOpen();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(ToolCount(panel), static_cast<int>(c.before.size()));
        // The panel is already open, so it still shows the old icons when the delete command
        // comes.
        if (!c.edited.empty()) WriteLeftShelf(c.edited);
        // Measured before the delete, so that the check below is on the change in width rather
        // than on a fixed size.
        const int width = WindowRect(panel).right - WindowRect(panel).left;
        {
            // Hooked just around the command. The block removes the hook before the tool queries
            // below, so the list holds nothing but what the delete caused.
            ToolMessages messages(TooltipOf(panel));
            ASSERT_TRUE(messages.Hooked());
            bbhost::Broadcast("@TuckrackIconDelete 1 " + std::to_string(c.position));
            EXPECT_EQ(messages.Seen(), c.messages);
        }
        const int shown = static_cast<int>(c.tooltips.size());
        // One step per icon gained or lost: 4 shown of 5 makes the panel 35 narrower, while the
        // edited file leaves 5 of 5 and the same width.
        EXPECT_EQ(WindowRect(panel).right - WindowRect(panel).left,
                  width + (shown - static_cast<int>(c.before.size())) * kStep);
        ASSERT_EQ(ToolCount(panel), shown);
        for (int id = 0; id < shown; ++id) {
            SCOPED_TRACE("tool " + std::to_string(id));
            Tool tool = ToolOf(panel, id);
            ASSERT_TRUE(tool.found);
            EXPECT_EQ(tool.text, c.tooltips[id]);
            // A tool must cover exactly its icon's cell, without the gap: tool 2 runs from 73 to
            // 105 across and from 3 to 35 down.
            EXPECT_EQ(Rect(tool.rect), Rect({kSpacing + id * kStep, kSpacing, kSpacing + id * kStep + 32, kSpacing + 32}));
        }
        bbhost::ClearRecords();
        // Goes one cell past the last icon. That click must add nothing to the list compared
        // below.
        for (int id = 0; id < shown + 1; ++id) Click(panel, RowCell(id));
        std::vector<std::string> opened;
        for (const std::string& command : c.commands) opened.push_back("open " + command);
        EXPECT_EQ(OpenedFiles(), opened) << "each cell launches the icon the file holds there, and none beyond";
        End();
        Unload();
    }
}

TEST_F(PanelWindow, IconCommandsCompareTheWordAfterIconExactly) {
    WorkAreaScope area(kScreenAtZero);
    WriteLeftShelf(NumberedIcons(2));
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    // Wrong case, a longer word that starts like a command, and no word at all: none may run or
    // delete anything.
    for (const char* command : {"@TuckrackIconEXECUTE 1 0", "@TuckrackIconexecute 1 0", "@TuckrackIconExecuteNow 1 0",
                                "@TuckrackIcondelete 1 0", "@TuckrackIconDeleted 1 0", "@TuckrackIcon 1 0"}) {
        SCOPED_TRACE(command);
        bbhost::ClearRecords();
        bbhost::Broadcast(command);
        EXPECT_TRUE(bbhost::GetRecords().executes.empty());
        // Had a command deleted icon 0, tool1.exe would have moved up to icon 1 and this key would
        // be gone.
        EXPECT_EQ(FileValue(ModuleSettings(), Key(2, "command")), "C:\\apps\\tool1.exe");
    }
    bbhost::Broadcast("@TuckrackIconExecute 1 1");
    EXPECT_EQ(OpenedFiles(), std::vector<std::string>{"open C:\\apps\\tool1.exe"});
    // The exact spelling works, so the refusals above were for the word and not for the shelf or
    // position given.
    bbhost::Broadcast("@TuckrackIconDelete 1 0");
    EXPECT_EQ(FileValue(ModuleSettings(), Key(1, "command")), "C:\\apps\\tool1.exe");
    EXPECT_EQ(Rect(WindowRect(panel)), "(15, 300, 38, 38)");
}

TEST_F(PanelWindow, DroppedFilesBecomeTheNextIconsInDropOrder) {
    WorkAreaScope area(kScreenAtZero);
    WriteSettings("tuckrack.shelf1.x: 785\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n",
                  NumberedIcons(5));
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    // Five icons take 3 + 175 = 178, so the panel starts at 785 - 178 = 607.
    ASSERT_EQ(Rect(WindowRect(panel)), "(607, 300, 178, 38)");
    // A name without a dot and names with different extensions: each is taken as a command just as
    // it was dropped.
    const std::vector<std::string> files = {"C:\\dropped\\first.exe", "C:\\dropped\\no dot here",
                                            "C:\\dropped\\third.txt"};
    // The drop handle travels in wParam. By the message's contract the window that receives it
    // releases it, so the test does not.
    SendMessageA(panel, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(FileValue(ModuleSettings(), Key(n + 1, "command")), "C:\\apps\\tool" + std::to_string(n) + ".exe");
    EXPECT_EQ(FileValue(ModuleSettings(), Key(6, "command")), files[0]);
    EXPECT_EQ(FileValue(ModuleSettings(), Key(7, "command")), files[1]);
    EXPECT_EQ(FileValue(ModuleSettings(), Key(8, "command")), files[2]);
    // Eight icons take 3 + 280 = 283. From x = 607 that reaches 890, past the tab at 785 and the
    // end of the work area at 800.
    EXPECT_EQ(Rect(WindowRect(panel)), "(607, 300, 283, 38)") << "grown towards and over its tab, not moved";
    EXPECT_EQ(ToolCount(panel), 8);
    EXPECT_EQ(ToolOf(panel, 6).text, "no dot here");
    bbhost::ClearRecords();
    Click(panel, RowCell(7));
    EXPECT_EQ(OpenedFiles(), std::vector<std::string>{"open C:\\dropped\\third.txt"});
}

TEST_F(PanelWindow, ADroppedShortcutBecomesItsTargetArgumentsAndDescription) {
    WorkAreaScope area(kScreenAtZero);
    WriteLeftShelf(NumberedIcons(1));
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    // COM is needed here to write the shortcut file, and is closed again before the drop, so the
    // plugin cannot lean on the test's initialisation when it reads the shortcut.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    // The module itself serves as target, being a file that surely exists while the test runs.
    const std::string target = ModuleFolder() + "Tuckrack.dll";
    // The extension is in capitals, so recognising a shortcut must not depend on case.
    const std::string shortcut = Folder() + "Tool.LNK";
    {
        // The block releases both interface pointers before CoUninitialize, as COM requires.
        ComPtr<IShellLinkA> link;
        ASSERT_TRUE(
            SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())));
        ComPtr<IPersistFile> file;
        ASSERT_TRUE(link.QueryInterface(IID_IPersistFile, file));
        link->SetPath(target.c_str());
        link->SetArguments("--go \"far away\"");
        link->SetDescription("The tool");
        wchar_t wide[MAX_PATH];
        // IPersistFile takes its path in wide characters, though the link is filled through the
        // ANSI interface.
        MultiByteToWideChar(CP_ACP, 0, shortcut.c_str(), -1, wide, MAX_PATH);
        ASSERT_EQ(file->Save(wide, TRUE), S_OK);
    }
    CoUninitialize();
    SendMessageA(panel, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({shortcut})), 0);
    // Compared without regard to case, because the path has been through the shell link and may
    // come back in different capitals.
    EXPECT_EQ(_stricmp(FileValue(ModuleSettings(), Key(2, "command")).c_str(), target.c_str()), 0)
        << FileValue(ModuleSettings(), Key(2, "command"));
    EXPECT_EQ(FileValue(ModuleSettings(), Key(2, "params")), "--go \"far away\"");
    EXPECT_EQ(FileValue(ModuleSettings(), Key(2, "tooltip")), "The tool");
    EXPECT_EQ(Rect(WindowRect(panel)), "(15, 300, 73, 38)");
    EXPECT_EQ(ToolOf(panel, 1).text, "The tool");
}

class PanelPaint : public PanelWindow {
protected:
    // The style is in place before a test begins the plugin. One solid colour makes any margin
    // pixel a fair sample of what lies behind the icons.
    void SetUp() override {
        PanelWindow::SetUp();
        WriteFileText(HostFolder() + "test.style", kSolidStyle);
    }
    // The cell of icon i as the screen shows it, next to the icon drawn on
    // the panel's own background.
    bool CellShows(HWND panel, int i, HICON icon, std::string& why) {
        // Carries out a pending paint at once, so that the capture below does not read an older
        // picture.
        UpdateWindow(panel);
        // Pixel (1, 1) lies in the 3-pixel margin, where no icon is drawn, and so gives the
        // background to draw the reference on.
        Pixels margin = Capture(panel, 1, 1, 1, 1);
        Pixels cell = Capture(panel, kSpacing + i * kStep, kSpacing, 32, 32);
        Pixels expected = Reference(icon, 32, margin.empty() ? 0 : margin[0]);
        // A failed capture must count as a failure: with an empty cell the loop below would
        // compare nothing and report a match.
        if (margin.empty() || cell.empty() || expected.empty()) {
            why = "no bitmap could be made to compare in";
            return false;
        }
        size_t differing = 0;
        // Adds one for each pixel that is not exactly equal. A single differing pixel out of 32 x
        // 32 is enough to say that the icon is not shown.
        for (size_t n = 0; n < cell.size(); ++n) differing += cell[n] != expected[n];
        why = std::to_string(differing) + " of 1024 pixels differ";
        return differing == 0;
    }
};

TEST_F(PanelPaint, BroadcastsShowIcon104AndMissingImagesIcon103) {
    WorkAreaScope area(kScreenAtZero);
    const std::string dll = ModuleFolder() + "Tuckrack.dll";
    // Each case becomes one cell of the same shelf, in table order, so a case's place in the table
    // is also its cell.
    struct Case {
        const char* what;
        Icon icon;
        int resource;  // the module icon the cell shows; 101 is the first in the file
    };
    // The module's icons are 101, 103 and 104 in file order, so index 1 is 103 and index 2 is 104.
    // ",  2x" reads as 2 after its blanks and gives 104; ",x,2" splits at the first comma, has no
    // number there and gives index 0, which is 101.
    const Case cases[] = {
        {"a broadcast command", {"@TuckrackRedraw 0", "", "", ""}, 104},
        {"a broadcast command, whatever its image", {"@BBShowPlugins", "", dll + ",1", ""}, 104},
        {"a missing program", {"C:\\nowhere\\missing.exe", "", "", ""}, 103},
        {"a file that holds no icons", {ModuleSettings(), "", "", ""}, 103},
        {"image with an index", {"C:\\x.exe", "", dll + ",1", ""}, 103},
        {"image with blanks and junk after the index", {"C:\\x.exe", "", dll + ",  2x", ""}, 104},
        {"a negative index names a resource", {"C:\\x.exe", "", dll + ",-103", ""}, 103},
        {"index -1 asks for the count of icons, which is no icon", {"C:\\x.exe", "", dll + ",-1", ""}, 103},
        {"so does -1 written with blanks", {"C:\\x.exe", "", dll + ", -1", ""}, 103},
        {"only the first comma splits", {"C:\\x.exe", "", dll + ",x,2", ""}, 101},
        {"the program's own icon", {dll, "", "", ""}, 101},
    };
    std::vector<Icon> icons;
    for (const auto& c : cases) icons.push_back(c.icon);
    WriteLeftShelf(icons, "tuckrack.border: false\n");
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    // The pictures may arrive after the panel is open; a comparison made earlier could look at
    // cells that are not filled yet.
    ASSERT_TRUE(WaitForPictures(panel));
    // Indexed by resource number, so 104 is the last valid index; a module icon with a higher
    // number needs a larger array. The slots between stay null.
    HICON byId[105] = {};
    for (int id : {101, 103, 104}) byId[id] = LoadIconA(Module(), MAKEINTRESOURCEA(id));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string why;
        EXPECT_TRUE(CellShows(panel, i, byId[cases[i].resource], why)) << why;
        // Picks an icon that is surely not the expected one. The comparison must then fail, which
        // shows that it can tell the icons apart at all.
        int other = cases[i].resource == 104 ? 103 : 104;
        EXPECT_FALSE(CellShows(panel, i, byId[other], why)) << "the icons tell apart";
    }
}

TEST_F(PanelWindow, TheTooltipHoldsOneToolPerIconWhateverThePaints) {
    WorkAreaScope area(kScreenAtZero);
    WriteLeftShelf({{"C:\\a.exe", "", "", "Alpha"}, {"C:\\b.exe", "", "", ""}, {"C:\\c.exe", "", "", "Gamma"}});
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    // Paints by force 50 times. A paint that registered its tools again would leave more than
    // three.
    for (int n = 0; n < 50; ++n) {
        InvalidateRect(panel, nullptr, FALSE);
        UpdateWindow(panel);
    }
    EXPECT_EQ(ToolCount(panel), 3) << "after 50 repaints";
    // The second icon has no tooltip of its own, so its tool shows the command's file name.
    const char* texts[] = {"Alpha", "b.exe", "Gamma"};
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE("tool " + std::to_string(id));
        Tool tool = ToolOf(panel, id);
        ASSERT_TRUE(tool.found);
        EXPECT_EQ(tool.text, texts[id]);
        RECT cell = {kSpacing + id * kStep, kSpacing, kSpacing + id * kStep + 32, kSpacing + 32};
        EXPECT_EQ(Rect(tool.rect), Rect(cell));
    }

    // At 48 pixels the step is 51: three icons take 3 + 153 = 156, the panel is 3 + 48 + 3 = 54
    // high, and the third cell starts at 3 + 102 = 105.
    bbhost::Broadcast("@TuckrackSize48 1");
    EXPECT_EQ(Rect(WindowRect(panel)), "(15, 300, 156, 54)") << "laid out again for 48 pixels";
    EXPECT_EQ(ToolCount(panel), 3);
    EXPECT_EQ(Rect(ToolOf(panel, 2).rect), "(105, 3, 48, 48)") << "the cell moved with the size";
    bbhost::Broadcast("@TuckrackToggleMaxWidth 1");
    EXPECT_EQ(Rect(WindowRect(panel)), "(15, 300, 785, 54)") << "across the work area";
    EXPECT_EQ(ToolCount(panel), 3);
    // Full width lengthens the panel but not the strip of icons, so the tool stays where it was.
    EXPECT_EQ(Rect(ToolOf(panel, 2).rect), "(105, 3, 48, 48)");

    bbhost::Broadcast("@TuckrackIconDelete 1 0");
    EXPECT_EQ(ToolCount(panel), 2) << "no tool for the position the delete removed";
    EXPECT_EQ(ToolOf(panel, 0).text, "b.exe");
    EXPECT_EQ(ToolOf(panel, 1).text, "Gamma");
    for (int n = 0; n < 20; ++n) {
        InvalidateRect(panel, nullptr, FALSE);
        UpdateWindow(panel);
    }
    EXPECT_EQ(ToolCount(panel), 2) << "and repaints add none";
}

TEST_F(PanelWindow, AFailedWindowShowsTheErrorBoxAndTheShelfStillCloses) {
    WorkAreaScope area(kScreenAtZero);
    WriteLeftShelf(NumberedIcons(2));
    ASSERT_EQ(Begin(), 0);
    // Taken after Begin, so the tab is already counted and a panel that failed to open must add
    // nothing.
    size_t sticky = bbhost::StickyCount();
    {
        MessageBoxCatcher boxes;
        // Lives only in this block, together with the box catcher, so the clicks after it create
        // windows normally again.
        CreateWindowFailer failer("Tuckrack-Shelf", 1);
        EXPECT_EQ(ClickTab(), nullptr);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        // Checks just the start of the text; the words after the number are not compared.
        EXPECT_EQ(boxes.Boxes()[0].text.rfind("Error 8: ", 0), 0u) << boxes.Boxes()[0].text;
        EXPECT_EQ(boxes.Boxes()[0].owner, GetBBWnd());
    }
    EXPECT_EQ(bbhost::StickyCount(), sticky);
    EXPECT_TRUE(WindowsOfClass("tooltips_class32").empty()) << "no tooltip control without its panel";
    // The failed opening still counted as an opening. This click therefore closes the shelf, and
    // it takes another one to get a panel.
    EXPECT_EQ(ClickTab(), nullptr) << "the next click closes the shelf";
    HWND panel = ClickTab();
    EXPECT_NE(panel, nullptr) << "and the one after opens it";
}

TEST_F(PanelWindow, WithoutATooltipControlThePanelStillWorks) {
    WorkAreaScope area(kScreenAtZero);
    WriteLeftShelf(NumberedIcons(2));
    ASSERT_EQ(Begin(), 0);
    CreateWindowFailer failer("tooltips_class32", 1);
    HWND panel = ClickTab();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TooltipOf(panel), nullptr);
    bbhost::ClearRecords();
    // From here on the test goes through what would normally involve the tooltip: a mouse move, a
    // delete, the tip switch and a repaint. None of it may depend on the control being there.
    SendMessageA(panel, WM_MOUSEMOVE, 0, RowCell(0));
    Click(panel, RowCell(0));
    EXPECT_EQ(OpenedFiles(), std::vector<std::string>{"open C:\\apps\\tool0.exe"});
    bbhost::Broadcast("@TuckrackIconDelete 1 0");
    bbhost::Broadcast("@TuckrackToggleAllowTip 1");
    InvalidateRect(panel, nullptr, FALSE);
    UpdateWindow(panel);
    EXPECT_EQ(Rect(WindowRect(panel)), "(15, 300, 38, 38)");
}

// Shelves of icons extracted from the module itself, the last one a
// broadcast, so that a picture kept too long or extracted and never
// released fills Wine's tables.
class PanelSoak : public PanelPaint {
protected:
    // Handles left in a filled table: more than one open shelf needs at
    // once, and far fewer than the cycles that follow, so a leak of one
    // handle per cycle runs the table dry.
    static constexpr int kGdiRoom = 500;
    // With 1000 open and close cycles, a leak of one USER handle per cycle would use up this room
    // well before the end.
    static constexpr int kUserRoom = 300;
    // A shelf, its tooltips and Wine may keep a few handles for good; one
    // per cycle is a leak.
    static constexpr int kKept = 50;
    // Six times the GDI room, so even a leak on every sixth repaint would use it up.
    static constexpr int kRepaints = 3000;
    static constexpr int kOpenCloseCycles = 1000;
    // How often the soaks count what is left, so that a leak fails early;
    // with the table filled, counting its free handles is cheap.
    static constexpr int kCountEvery = 100;
    // Openings cost by the icon: fewer icons buy more cycles.
    static constexpr int kRepaintIcons = 20;
    // Three icons taken from the module and one broadcast, as WriteSoakShelf makes the last icon a
    // broadcast.
    static constexpr int kOpenCloseIcons = 4;

    // Needs a count of at least 2: ExpectACorrectPaint looks for a module icon at count - 2 and
    // for the broadcast icon at count - 1.
    void WriteSoakShelf(int count) {
        std::vector<Icon> icons;
        // Every image names index 0 of the module, so these cells all show the same first icon.
        for (int n = 0; n < count; ++n) icons.push_back({"C:\\apps\\x" + std::to_string(n) + ".exe", "", Dll() + ",0", ""});
        icons[count - 1] = {"@TuckrackRedraw 0", "", "", ""};
        WriteLeftShelf(icons, "tuckrack.border: false\n");
    }
    std::string Dll() const { return ModuleFolder() + "Tuckrack.dll"; }
    // A paint that fails for want of handles leaves the window as it was, so
    // the window is blotted out first: only a real paint brings the icons back.
    void ExpectACorrectPaint(HWND panel, int count) {
        SCOPED_TRACE("the paint after the soak");
        // Red and blue are equal in this colour, so it reads the same whether a pixel stores red
        // or blue first.
        const uint32_t blot = 0xFF00FF;
        HDC dc = GetDC(panel);
        RECT client;
        GetClientRect(panel, &client);
        HBRUSH brush = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
        FillRect(dc, &client, brush);
        // The check runs with the tables nearly full, so it gives back the brush it made, as it
        // does the window's device context.
        DeleteObject(brush);
        ReleaseDC(panel, dc);
        Pixels blotted = Capture(panel, 1, 1, 1, 1);
        ASSERT_FALSE(blotted.empty()) << "no bitmap could be made to read the screen into";
        ASSERT_EQ(blotted[0], blot) << "the window was blotted out";
        // Asks for a repaint without erasing the background first, so the blot can be covered only
        // by what the paint itself draws.
        InvalidateRect(panel, nullptr, FALSE);
        ASSERT_TRUE(WaitForPictures(panel));
        // ExtractIconA makes an icon that the caller must destroy, as is done below. The one from
        // LoadIconA is shared and must not be destroyed.
        HICON first = ExtractIconA(GetModuleHandleA(nullptr), Dll().c_str(), 0);
        std::string why;
        EXPECT_TRUE(CellShows(panel, 0, first, why)) << why;
        EXPECT_TRUE(CellShows(panel, count - 2, first, why)) << why;
        EXPECT_TRUE(CellShows(panel, count - 1, LoadIconA(Module(), MAKEINTRESOURCEA(104)), why)) << why;
        DestroyIcon(first);
        EXPECT_EQ(ToolCount(panel), count);
    }
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well. The leak tests search for the words "handles kept by the first", so the text
    // here and there must stay in step.
    void AssertNoneKept(const HandleTableFill& table, int before, const char* what, int cycle) {
        ASSERT_GE(table.Free(), before - kKept) << what << " handles kept by the first " << cycle + 1 << " cycles";
    }

    // Repaints of an open shelf with the GDI table nearly full.
    void RepaintSoak(int repaints) {
        WorkAreaScope area(kScreenAtZero);
        WriteSoakShelf(kRepaintIcons);
        HWND panel = BeginAndOpen();
        ASSERT_NE(panel, nullptr) << "the shelf opened";
        // Filled after the shelf has opened, so the handles that the open shelf holds are not
        // taken from the room left.
        HandleTableFill gdi(HandleTableFill::Gdi, kGdiRoom);
        int before = gdi.Free();
        ASSERT_GE(before, kGdiRoom) << "the table was filled to leave room for a shelf";
        for (int n = 0; n < repaints; ++n) {
            InvalidateRect(panel, nullptr, FALSE);
            UpdateWindow(panel);
            // True at n = 99, 199 and so on. A leak of one handle per repaint shows at the first
            // count already, since 100 is more than the 50 allowed.
            if (n % kCountEvery == kCountEvery - 1) {
                ASSERT_NO_FATAL_FAILURE(AssertNoneKept(gdi, before, "GDI", n));
            }
        }
        // Done while the table is still filled, as gdi lives to the end of the function: the shelf
        // must paint properly under the shortage, not just survive it.
        ExpectACorrectPaint(panel, kRepaintIcons);
    }

    // Shelf openings, each painted, and closings with the GDI and USER tables nearly full.
    void OpenCloseSoak(int cycles) {
        WorkAreaScope area(kScreenAtZero);
        WriteSoakShelf(kOpenCloseIcons);
        ASSERT_EQ(Begin(), 0);
        // One opening and closing beforehand, so that whatever the first use makes for good is not
        // charged to the cycles.
        ASSERT_NE(ClickTab(), nullptr) << "the first opening, before the tables fill";
        ASSERT_EQ(ClickTab(), nullptr) << "the first closing";
        PumpPending();
        HandleTableFill gdi(HandleTableFill::Gdi, kGdiRoom);
        HandleTableFill user(HandleTableFill::User, kUserRoom);
        // The starting points are measured, not assumed from the room asked for, so a fill that
        // leaves some more does not hide a leak.
        int gdiBefore = gdi.Free(), userBefore = user.Free();
        ASSERT_GE(gdiBefore, kGdiRoom) << "the GDI table was filled to leave room for a shelf";
        ASSERT_GE(userBefore, kUserRoom) << "the USER table was filled to leave room for a shelf";
        for (int n = 0; n < cycles; ++n) {
            HWND panel = ClickTab();
            ASSERT_NE(panel, nullptr) << "cycle " << n << ": the shelf opened";
            // Makes every opening paint before it is closed; otherwise the cycle could end without
            // a paint and without its handles.
            UpdateWindow(panel);
            ASSERT_EQ(ClickTab(), nullptr) << "cycle " << n << ": the shelf closed";
            if (n % kCountEvery == kCountEvery - 1) {
                // Lets posted messages be handled before counting, so that work still waiting in
                // the queue is not taken for a leak.
                PumpPending();
                ASSERT_NO_FATAL_FAILURE(AssertNoneKept(gdi, gdiBefore, "GDI", n));
                ASSERT_NO_FATAL_FAILURE(AssertNoneKept(user, userBefore, "USER", n));
            }
        }
        PumpPending();
        HWND panel = ClickTab();
        ASSERT_NE(panel, nullptr) << "the shelf opened after the soak";
        ExpectACorrectPaint(panel, kOpenCloseIcons);
    }
};

// The messages of the failures that the soak reported, caught so that they
// do not fail the test that runs it.
std::vector<std::string> FailuresOf(const std::function<void()>& soak) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Runs while the reporter is alive, so failures on this thread go into results. The
        // reporter is gone before they are read, and later checks count for the running test
        // again.
        soak();
    }
    std::vector<std::string> messages;
    // The array may also hold results that are not failures, so its size alone does not say that
    // the soak failed.
    for (int n = 0; n < results.size(); ++n)
        if (results.GetTestPartResult(n).failed()) messages.push_back(results.GetTestPartResult(n).message());
    return messages;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The soak failed as it should: shown, so that the log says how.
void ShowCaughtFailures(const std::vector<std::string>& failures) {
    printf("the soak reported %zu failures%s\n", failures.size(), failures.empty() ? "" : ", the first:");
    if (!failures.empty()) printf("%s\n", failures[0].c_str());
}

// The fault the soaks are there to catch, injected from outside the DLL:
// each paint of a window of the class also makes one handle that is kept
// until the fault is lifted.
class PaintLeak {
public:
    PaintLeak(const char* className, HandleTableFill::Kind kind) {
        // The hook and the window procedure are static and find the object through this pointer,
        // so it is set before either can run, and one PaintLeak may exist at a time.
        active = this;
        className_ = className;
        kind_ = kind;
        // Covers windows that are open already; the hook below catches those created later on this
        // thread.
        for (HWND window : WindowsOfClass(className)) Subclass(window);
        hook_ = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    }
    ~PaintLeak() {
        UnhookWindowsHookEx(hook_);
        // A soak that stops at a failure leaves its panel open, so windows may still be running
        // LeakingProc. They get their own procedure back before the object it reads goes away.
        for (const auto& [window, proc] : procs_)
            if (IsWindow(window)) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
        for (void* handle : leaked_) {
            // Each kind is released by its own call: the GDI leak is made of brushes, the USER
            // leak of menus.
            if (kind_ == HandleTableFill::Gdi)
                DeleteObject(static_cast<HGDIOBJ>(handle));
            else
                DestroyMenu(static_cast<HMENU>(handle));
        }
        // Last, because until the procedures are restored a message to a subclassed window still
        // looks the object up here.
        active = nullptr;
    }
    PaintLeak(const PaintLeak&) = delete;
    PaintLeak& operator=(const PaintLeak&) = delete;
    size_t Leaked() const { return leaked_.size(); }

private:
    static inline PaintLeak* active = nullptr;

    void Subclass(HWND window) {
        // Keeps the procedure that was in place, for LeakingProc to call. A window must pass
        // through here once only: a second time would store LeakingProc as its own successor, and
        // it would call itself without end.
        procs_[window] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LeakingProc)));
    }
    static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
        // This comes while the window is being created, before its WM_CREATE, so no paint of a new
        // panel can slip past.
        if (code == HCBT_CREATEWND) {
            HWND window = reinterpret_cast<HWND>(wParam);
            char name[256] = {};
            GetClassNameA(window, name, sizeof(name));
            if (active->className_ == name) active->Subclass(window);
        }
        return CallNextHookEx(active->hook_, code, wParam, lParam);
    }
    static LRESULT CALLBACK LeakingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Copied to a local because the entry is erased below when the window goes, and the last
        // message must still reach the real procedure.
        WNDPROC proc = active->procs_[window];
        if (message == WM_PAINT) {
            // Adds its handle on top of the real paint, which still runs at the end. When the
            // table has none left the result is null and is not recorded.
            void* handle = active->kind_ == HandleTableFill::Gdi ? static_cast<void*>(CreateSolidBrush(RGB(4, 5, 6)))
                                                                 : static_cast<void*>(CreateMenu());
            if (handle) active->leaked_.push_back(handle);
        }
        // The last message a window gets. Windows may give the same handle value to a later
        // window, which then needs an entry of its own.
        if (message == WM_NCDESTROY) active->procs_.erase(window);
        return CallWindowProcA(proc, window, message, wParam, lParam);
    }

    std::string className_;
    HandleTableFill::Kind kind_ = HandleTableFill::Gdi;
    HHOOK hook_ = nullptr;
    std::map<HWND, WNDPROC> procs_;
    std::vector<void*> leaked_;
};

TEST_F(PanelSoak, RepaintsWithTheGdiTableNearlyFull) { RepaintSoak(kRepaints); }

TEST_F(PanelSoak, ALeakOfOneGdiHandlePerPaintFailsTheRepaintSoak) {
    // Made before the soak opens its panel, so the creation hook is there to catch it.
    PaintLeak leak("Tuckrack-Shelf", HandleTableFill::Gdi);
    // The first count, after 100 repaints, finds about 100 brushes missing where 50 are allowed,
    // so the soak ends there and not at its full length.
    std::vector<std::string> failures = FailuresOf([&] { RepaintSoak(kRepaints); });
    ShowCaughtFailures(failures);
    EXPECT_GE(leak.Leaked(), static_cast<size_t>(kKept)) << "the fault leaked a handle per paint";
    // Failing is not enough: the message must name the kept GDI handles, since a soak that stopped
    // for some other reason would prove nothing about the count.
    EXPECT_NE(Joined(failures).find("GDI handles kept by the first"), std::string::npos)
        << "the soak failed on the handles left; it reported:\n" << Joined(failures);
}

// These fill the USER table, which every process on the display shares: they run alone.
class PanelSoakAlone : public PanelSoak {};

TEST_F(PanelSoakAlone, OpenCloseCyclesWithTheGdiAndUserTablesNearlyFull) { OpenCloseSoak(kOpenCloseCycles); }

// A GDI handle leaked per paint fails the repaint soak above; here a USER
// handle leaked per opening (each opening paints once) runs the server's
// table dry.
TEST_F(PanelSoakAlone, ALeakOfOneUserHandlePerPaintFailsTheOpenCloseSoak) {
    // Here the fault makes menus, which take places in the USER table, about one per cycle as each
    // opening paints once.
    PaintLeak leak("Tuckrack-Shelf", HandleTableFill::User);
    std::vector<std::string> failures = FailuresOf([&] { OpenCloseSoak(kOpenCloseCycles); });
    ShowCaughtFailures(failures);
    EXPECT_GE(leak.Leaked(), static_cast<size_t>(kKept)) << "the fault leaked a handle per paint";
    // Looks for the USER message in particular, so a failure of the GDI count, which is made just
    // before it, would not pass for this one.
    EXPECT_NE(Joined(failures).find("USER handles kept by the first"), std::string::npos)
        << "the soak failed on the handles left; it reported:\n" << Joined(failures);
}

// The long soaks, run on demand (label "soak"): 70,000 repaints are more
// than the GDI table holds, 5,000 openings more icons than the USER table.
class PanelLongSoak : public PanelSoak {};

// Uses the steady clock, which does not jump when the system time is set during a long run.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(PanelLongSoak, SeventyThousandRepaintsThenACorrectPaint) {
    WorkAreaScope area(kScreenAtZero);
    WriteSoakShelf(20);
    HWND panel = BeginAndOpen();
    ASSERT_NE(panel, nullptr);
    auto start = std::chrono::steady_clock::now();
    // No table is filled beforehand: the number of repaints alone is to exhaust it if each one
    // keeps a handle. The count is not watched on the way, so a leak shows in the final paint.
    for (int n = 0; n < 70000; ++n) {
        InvalidateRect(panel, nullptr, FALSE);
        UpdateWindow(panel);
    }
    printf("70000 repaints: %.1f s\n", SecondsSince(start));
    ExpectACorrectPaint(panel, 20);
}

TEST_F(PanelLongSoak, FiveThousandOpenCloseCyclesThenACorrectPaint) {
    WorkAreaScope area(kScreenAtZero);
    WriteSoakShelf(20);
    ASSERT_EQ(Begin(), 0);
    auto start = std::chrono::steady_clock::now();
    // With 19 of the 20 icons taken from the module, the cycles ask for up to 95,000 pictures in
    // all.
    for (int n = 0; n < 5000; ++n) {
        HWND panel = ClickTab();
        ASSERT_NE(panel, nullptr) << "cycle " << n;
        UpdateWindow(panel);
        ASSERT_EQ(ClickTab(), nullptr) << "cycle " << n;
        // Empties the queue now and then, so that messages posted by thousands of openings do not
        // pile up until the end.
        if (n % 100 == 0) PumpPending();
    }
    printf("5000 open/close cycles: %.1f s\n", SecondsSince(start));
    HWND panel = ClickTab();
    ASSERT_NE(panel, nullptr);
    ExpectACorrectPaint(panel, 20);
}

}  // namespace
