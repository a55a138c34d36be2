// On the one monitor every test has: a change of the work area places the
// tabs again with their panels, and a DPI change lays them out at the new
// scale. Several monitors and other DPIs run under tools/screens.sh.
#include "Harness.h"
#include "tab/TabGeometry.h"

namespace {

const RECT kScreenAtZero = {0, 0, 800, 600};
const RECT kTaskBarLeftAndTop = {60, 20, 800, 580};

using MonitorDpi = PluginTest;

// The plugin's rounding is the system's.
TEST(ScaleToDpiUnderWindows, EqualsMulDiv) {
    for (int dpi = 48; dpi <= 480; dpi += 3)
        for (int length = -70; length <= 140; ++length)
            ASSERT_EQ(ScaleToDpi(length, dpi), MulDiv(length, dpi, 96)) << length << " at " << dpi;
}

TEST_F(MonitorDpi, AWorkAreaChangePlacesTheTabsAgainAndThePanelFollows) {
    WorkAreaScope area(kScreenAtZero);
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n"
                                    "tuckrack.shelf1.icon1.command: C:\\windows\\notepad.exe\n"
                                    "tuckrack.shelf2.x: 400\ntuckrack.shelf2.y: 585\n");
    ASSERT_EQ(Begin(), 0);
    auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 2u);
    ASSERT_EQ(Rect(WindowRect(tabs[0])), "(0, 300, 15, 38)");
    SendMessageA(tabs[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    auto panels = WindowsOfClass("Tuckrack-Shelf");
    ASSERT_EQ(panels.size(), 1u);
    ASSERT_EQ(Rect(WindowRect(panels[0])), "(15, 300, 38, 38)");

    // A task bar appears on the left and at the top, and the system says so.
    RECT bars = kTaskBarLeftAndTop;
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &bars, 0);
    for (HWND tab : tabs) SendMessageA(tab, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    EXPECT_EQ(Rect(WindowRect(tabs[0])), "(60, 300, 15, 38)") << "out from under the bar";
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), "60");
    EXPECT_EQ(Rect(WindowRect(panels[0])), "(75, 300, 38, 38)") << "the open panel follows its tab";
    EXPECT_EQ(Rect(WindowRect(tabs[1])), "(400, 565, 38, 15)") << "onto the bottom of the smaller area";
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf2.y:"), "565");

    // Other settings changes leave the tabs alone.
    SystemParametersInfoA(SPI_SETWORKAREA, 0, const_cast<RECT*>(&kScreenAtZero), 0);
    SendMessageA(tabs[0], WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
    EXPECT_EQ(Rect(WindowRect(tabs[0])), "(60, 300, 15, 38)");
}

// A per-monitor-aware host moving the tab to a monitor of another scale:
// the tab and its panel are laid out again at that DPI, where the system
// suggests, and the file keeps the logical size.
TEST_F(MonitorDpi, ADpiChangeLaysTheTabAndPanelOutAgain) {
    WorkAreaScope area(kScreenAtZero);
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n"
                                    "tuckrack.shelf1.icon1.command: C:\\windows\\notepad.exe\n"
                                    "tuckrack.shelf1.icon2.command: C:\\windows\\regedit.exe\n");
    ASSERT_EQ(Begin(), 0);
    HWND tab = TabsInOrder().at(0);
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
    auto panels = WindowsOfClass("Tuckrack-Shelf");
    ASSERT_EQ(panels.size(), 1u);

    const struct {
        int dpi;
        RECT suggested;
        const char* tab;
        const char* panel;  // 5 + 2 x (48 + 5) long at 144 DPI
    } steps[] = {
        {144, {0, 200, 23, 258}, "(0, 200, 23, 58)", "(23, 200, 111, 58)"},
        {192, {0, 100, 30, 176}, "(0, 100, 30, 76)", "(30, 100, 146, 76)"},
        {96, {0, 300, 15, 338}, "(0, 300, 15, 38)", "(15, 300, 73, 38)"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.dpi);
        SendMessageA(tab, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(step.dpi, step.dpi),
                     reinterpret_cast<LPARAM>(&step.suggested));
        SendMessageA(panels[0], 0x02E0, MAKEWPARAM(step.dpi, step.dpi), reinterpret_cast<LPARAM>(&step.suggested));
        EXPECT_EQ(Rect(WindowRect(tab)), step.tab);
        EXPECT_EQ(Rect(WindowRect(panels[0])), step.panel);
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.iconSize:"), "(none)") << "the size is not written";
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), std::to_string(step.suggested.top));
    }
}

}  // namespace
