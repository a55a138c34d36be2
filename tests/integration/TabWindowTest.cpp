// The tab window under real messages: gluing, turning and clamping on every
// move with the position saved, the Ctrl drag, clicks, the system's close
// command, and display changes.
#include "Harness.h"
#include "core/PluginState.h"
#include "core/WindowClass.h"
#include "style/Style.h"
#include "tab/ShelfTab.h"

namespace {

// Work areas are left, top, right, bottom. The second leaves 60 pixels at the left and 20 at the
// top, and ends 20 above the first one's bottom, so a lying tab 15 thick rests there at 580 - 15 =
// 565.
const RECT kScreenAtZero = {0, 0, 800, 600};
const RECT kTaskBarLeftAndTop = {60, 20, 800, 580};

// Catches the system's move command that a caption drag starts, and stops
// it, so a test sees whether a press would have dragged the tab.
HHOOK dragHook = nullptr;
// Raised by DragHookProc and set back to 0 by the test. CtrlDragsOnlyAClosedTab leaves it alone
// between its first two presses, so the 1 it then expects belongs to the press with Ctrl.
int dragsStarted = 0;
LRESULT CALLBACK DragHookProc(int code, WPARAM wParam, LPARAM lParam) {
    // The system uses the low four bits of the command itself: a caption drag sends SC_MOVE with
    // HTCAPTION added, 0xF012, which matches SC_MOVE (0xF010) only once they are masked off.
    if (code == HCBT_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE) {
        ++dragsStarted;
        // A nonzero result cancels the command. If it went through, the system's move loop would
        // start inside the test's SendMessage and wait for a mouse button that was never really
        // pressed.
        return 1;
    }
    return CallNextHookEx(dragHook, code, wParam, lParam);
}

using TabWindow = PluginTest;

TEST_F(TabWindow, EveryCompletedMoveIsGluedClampedAndSaved) {
    // The middle row shows how the edge is chosen: a 38 x 15 tab at (400, 300) is 300 from the
    // top, 400 from the left, 362 from the right and 600 - 315 = 285 from the bottom, so it lands
    // at y = 600 - 15 = 585. At (20, 20) left and top are equally near, and the top wins.
    const struct {
        const char* what;
        RECT workArea;
        bool glue;
        RECT request;  // left, top, width, height
        RECT expected;
    } cases[] = {
        {"glued to the top", kScreenAtZero, true, {300, 10, 38, 15}, {300, 0, 38, 15}},
        {"glued to the right, upright", kScreenAtZero, true, {780, 300, 15, 38}, {785, 300, 15, 38}},
        {"pulled back from past the right", kScreenAtZero, true, {790, 300, 15, 38}, {785, 300, 15, 38}},
        {"a tie goes to the top", kScreenAtZero, true, {20, 20, 38, 15}, {20, 0, 38, 15}},
        {"top-left corner lies", kScreenAtZero, true, {0, 0, 15, 38}, {0, 0, 38, 15}},
        {"middle goes to the nearest edge", kScreenAtZero, true, {400, 300, 38, 15}, {400, 585, 38, 15}},
        {"unglued stays in the middle", kScreenAtZero, false, {400, 300, 38, 15}, {400, 300, 38, 15}},
        {"unglued past the left", kScreenAtZero, false, {-5, 300, 15, 38}, {0, 300, 15, 38}},
        {"unglued onto the right turns flush", kScreenAtZero, false, {770, 300, 38, 15}, {785, 300, 15, 38}},
        {"unglued onto the bottom", kScreenAtZero, false, {400, 590, 38, 15}, {400, 585, 38, 15}},
        {"unglued into the bottom-right corner", kScreenAtZero, false, {790, 590, 15, 38}, {762, 585, 38, 15}},
        {"task bar: glued to its top", kTaskBarLeftAndTop, true, {100, 30, 38, 15}, {100, 20, 38, 15}},
        {"task bar: glued to its left", kTaskBarLeftAndTop, true, {300, 300, 15, 38}, {60, 300, 15, 38}},
        {"task bar: unglued under the bar", kTaskBarLeftAndTop, false, {50, 300, 15, 38}, {60, 300, 15, 38}},
        {"task bar: unglued onto the bottom", kTaskBarLeftAndTop, false, {400, 575, 38, 15}, {400, 565, 38, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkAreaScope area(c.workArea);
        // Written anew for each case, so no place saved by the case before is carried over. Shelf
        // 2 is the bystander whose keys must not change.
        WriteFileText(ModuleSettings(), std::string("tuckrack.shelf1.x: 400\ntuckrack.shelf1.y: 300\n") +
                                            "tuckrack.shelf1.glueWindow: " + (c.glue ? "true" : "false") +
                                            "\ntuckrack.shelf2.x: 0\ntuckrack.shelf2.y: 0\n");
        // Every pass ends with End and Unload, so each loads the plugin again, after the work area
        // and the settings file are in place.
        Load();
        ASSERT_EQ(Begin(), 0);
        HWND tab = TabsInOrder().at(0);
        // Read back after Begin instead of taken from the text above, so anything written while
        // starting counts as part of the baseline.
        const std::string bystanderX = FileValue(ModuleSettings(), "tuckrack.shelf2.x:");
        const std::string bystanderY = FileValue(ModuleSettings(), "tuckrack.shelf2.y:");
        // Drops the writes made while starting, so the loop over the records below judges only
        // those the move caused.
        bbhost::ClearRecords();
        SetWindowPos(tab, nullptr, c.request.left, c.request.top, c.request.right, c.request.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
        RECT rect = WindowRect(tab);
        // The table holds width and height in the last two members, as SetWindowPos takes them;
        // WindowRect gives right and bottom, so the expected row is converted first.
        RECT expected = {c.expected.left, c.expected.top, c.expected.left + c.expected.right,
                         c.expected.top + c.expected.bottom};
        EXPECT_EQ(Rect(rect), Rect(expected));
        // Compared with where the window really stands, not with the table, so file and window
        // must agree even in a case whose place is wrong.
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(rect.left));
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), std::to_string(rect.top));
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf2.x:"), bystanderX);
        EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf2.y:"), bystanderY);
        // rfind with position 0 tests for a prefix. An empty list of writes would pass here; that
        // the place was saved is shown by the file checks above.
        for (const auto& write : bbhost::GetRecords().writes)
            EXPECT_EQ(write.key.rfind("tuckrack.shelf1.", 0), 0u) << write.key;
        End();
        Unload();
    }
}

using TabDrag = PluginTest;

TEST_F(TabDrag, CtrlDragsOnlyAClosedTab) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 300\ntuckrack.shelf1.y: 0\n");
    ASSERT_EQ(Begin(), 0);
    HWND tab = Tabs().at(0);
    SetForegroundWindow(tab);
    dragHook = SetWindowsHookExA(WH_CBT, DragHookProc, nullptr, GetCurrentThreadId());
    // Non-client mouse messages carry screen coordinates, so this is 10 right of and 5 below the
    // corner given in the file, inside the tab.
    const LPARAM point = MAKELPARAM(310, 5);

    dragsStarted = 0;
    SendMessageA(tab, WM_NCLBUTTONDOWN, HTCAPTION, point);
    EXPECT_EQ(dragsStarted, 0) << "without Ctrl a press starts no drag";

    // Ctrl stays down until the end of the test, so the last press and click show that an open tab
    // ignores it.
    ASSERT_NO_FATAL_FAILURE(PressControl(true));
    SendMessageA(tab, WM_NCLBUTTONDOWN, HTCAPTION, point);
    EXPECT_EQ(dragsStarted, 1) << "with Ctrl a closed tab is dragged";

    // The release is what opens or closes the panel; the cancelled drag before it does not use up
    // the click.
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, point);
    ASSERT_EQ(WindowsOfClass("Tuckrack-Shelf").size(), 1u) << "a click opens the panel";
    dragsStarted = 0;
    SendMessageA(tab, WM_NCLBUTTONDOWN, HTCAPTION, point);
    EXPECT_EQ(dragsStarted, 0) << "an open tab starts no drag, Ctrl or not";
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, point);
    EXPECT_TRUE(WindowsOfClass("Tuckrack-Shelf").empty()) << "the next click closes it, Ctrl held";
    UnhookWindowsHookEx(dragHook);
    ASSERT_NO_FATAL_FAILURE(PressControl(false));
}

// A real right-click, through the system's mouse input, brings the menu.
TEST_F(TabDrag, ARealRightClickShowsTheTabMenu) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 300\ntuckrack.shelf1.y: 0\n");
    ASSERT_EQ(Begin(), 0);
    HWND tab = Tabs().at(0);
    SetForegroundWindow(tab);
    RECT rect = WindowRect(tab);
    // Five pixels in from the corner lies on the tab whether it is upright or lying, as its thin
    // side is 15.
    SetCursorPos(rect.left + 5, rect.top + 5);
    PumpPending();
    // These go into the system's input queue and act at the pointer's place. Nothing reaches the
    // tab until the thread runs its messages, hence the wait with PumpUntil.
    mouse_event(MOUSEEVENTF_RIGHTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_RIGHTUP, 0, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([] { return bbhost::LastShownMenu() != nullptr; }, 3000))
        << "the right button's release on the tab showed a menu";
    EXPECT_EQ(bbhost::MenuTitle(bbhost::LastShownMenu()), "Tuckrack");
}

// Three clicks open, close and open the panel again. It starts at the tab's right edge, 15, and
// fills the work area, 800 - 15 = 785 wide, until the key says false.
TEST_F(TabWindow, OpeningReadsTheFullWidthKeyAnew) {
    WorkAreaScope area(kScreenAtZero);
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n"
                                    "tuckrack.shelf1.icon1.command: C:\\windows\\notepad.exe\n");
    ASSERT_EQ(Begin(), 0);
    HWND tab = Tabs().at(0);
    ASSERT_EQ(Rect(WindowRect(tab)), "(0, 300, 15, 38)") << "glued upright to the left edge";
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
    auto panels = WindowsOfClass("Tuckrack-Shelf");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(Rect(WindowRect(panels[0])), "(15, 300, 785, 38)") << "full width when the key is missing";
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
    // Edited while the panel is closed, so the new width can only come from reading the file at
    // the next opening.
    WriteString(ModuleSettings().c_str(), "tuckrack.shelf1.maxWidth:", "false");
    SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0);
    panels = WindowsOfClass("Tuckrack-Shelf");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(Rect(WindowRect(panels[0])), "(15, 300, 38, 38)") << "one icon long after the edit";
}

TEST_F(TabWindow, PressingAnyTabReleasesTheTabMenu) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 100\ntuckrack.shelf2.x: 300\n");
    ASSERT_EQ(Begin(), 0);
    auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 2u);
    // Menus may already be alive here, so the test counts from this number and not from zero.
    size_t before = bbhost::LiveMenuCount();
    SendMessageA(tabs[0], WM_NCRBUTTONUP, HTCAPTION, 0);
    ASSERT_EQ(bbhost::LiveMenuCount(), before + 3) << "the menu and its two submenus";
    SendMessageA(tabs[1], WM_NCLBUTTONDOWN, HTCAPTION, 0);
    EXPECT_EQ(bbhost::LiveMenuCount(), before);
}

TEST_F(TabWindow, TheCloseCommandLeavesTheTab) {
    ASSERT_EQ(Begin(), 0);
    HWND tab = Tabs().at(0);
    SendMessageA(tab, WM_CLOSE, 0, 0);
    // The default handling of SC_CLOSE sends WM_CLOSE, and that of WM_CLOSE destroys the window,
    // so the tab has to withstand both. This one is posted and takes effect only in PumpPending.
    PostMessageA(tab, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpPending();
    EXPECT_TRUE(IsWindow(tab));
    EXPECT_TRUE(IsWindowVisible(tab));
}

// The display change is taken from a tab made by the linked code, whose
// remembered screen size the test can set to what it was "before".
class TabDisplayChange : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The tabs' class is registered under the test program's own module. The instance, name
        // and paths must be filled in before the class is registered and a tab is created from
        // plugin_.
        plugin_.instance = GetModuleHandleA(nullptr);
        plugin_.SetInfoTexts();
        CopyText(plugin_.dllFolder, ModuleFolder().c_str());
        CopyText(plugin_.settingsPath, ModuleSettings().c_str());
        ASSERT_EQ(RegisterRecordClass<ShelfTab>(plugin_.instance, plugin_.name), 0u);
    }
    void TearDown() override {
        // Windows refuses to unregister a class that still has windows, so the tabs go first.
        for (auto& tab : tabs_) tab->Destroy();
        tabs_.clear();
        UnregisterRecordClass(plugin_.instance, plugin_.name);
        PluginTest::TearDown();
    }
    ShelfTab& MakeTab() {
        tabs_.push_back(std::make_unique<ShelfTab>());
        // The size after the push is the shelf number: the first tab is 1 and uses the shelf1
        // keys. The unique_ptr keeps each tab at its address when the vector grows, so references
        // returned earlier stay valid. A failed ASSERT cannot return from a function with a
        // result, hence EXPECT.
        EXPECT_EQ(tabs_.back()->Create(plugin_, style_, static_cast<int>(tabs_.size())), 0);
        return *tabs_.back();
    }

    PluginState plugin_;
    StyleRecord style_;
    std::vector<std::unique_ptr<ShelfTab>> tabs_;
};

TEST_F(TabDisplayChange, TabsInTheRightHalfKeepTheirDistanceFromTheRight) {
    int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN), screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    WorkAreaScope area({0, 0, screenWidth, screenHeight});
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 785\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.glueWindow: false\n"
                                    "tuckrack.shelf2.x: 0\ntuckrack.shelf2.y: 300\ntuckrack.shelf2.glueWindow: false\n");
    ShelfTab& right = MakeTab();
    ShelfTab& left = MakeTab();
    SetWindowPos(right.Window(), nullptr, 785, 300, 15, 38, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(Rect(WindowRect(right.Window())), "(785, 300, 15, 38)");
    RECT leftBefore = WindowRect(left.Window());
    // As if the screen had been 160 pixels wider and 56 taller before.
    for (ShelfTab* tab : {&right, &left}) {
        // On a screen now 800 wide the old width is 960: the right tab at 785 was 175 from the
        // right edge, and 800 - 175 = 625. Its y stays 300 although the height changed as well.
        tab->virtualWidth = screenWidth + 160;
        tab->virtualHeight = screenHeight + 56;
        SendMessageA(tab->Window(), WM_DISPLAYCHANGE, 32, MAKELPARAM(screenWidth, screenHeight));
    }
    EXPECT_EQ(Rect(WindowRect(right.Window())), "(625, 300, 15, 38)");
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), "625");
    EXPECT_EQ(Rect(WindowRect(left.Window())), Rect(leftBefore)) << "a tab in the left half stays";
    // The tab has taken over the new width, so the next display change is measured from it.
    EXPECT_EQ(right.virtualWidth, screenWidth);
}

}  // namespace

namespace {

// Position requests that reach a tab window, counted by a hook.
HHOOK requestHook = nullptr;
HWND watchedTab = nullptr;
int positionRequests = 0;
LRESULT CALLBACK RequestHookProc(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The code is tested before the message is read, and the window is compared because the hook
    // sees messages sent to every window of the thread.
    if (code == HC_ACTION && message->hwnd == watchedTab && message->message == WM_WINDOWPOSCHANGING)
        ++positionRequests;
    return CallNextHookEx(requestHook, code, wParam, lParam);
}

TEST_F(TabWindow, AMoveThatNeedsNoClampingSetsNoSecondPosition) {
    WorkAreaScope area(kScreenAtZero);
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n");
    ASSERT_EQ(Begin(), 0);
    watchedTab = Tabs().at(0);
    requestHook = SetWindowsHookExA(WH_CALLWNDPROC, RequestHookProc, nullptr, GetCurrentThreadId());
    positionRequests = 0;
    // SWP_NOSIZE makes the two zero sizes ignored. The tab slides along the left edge it is glued
    // to, so this call is the one request expected; a correction by the tab would make it two.
    SetWindowPos(watchedTab, nullptr, 0, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UnhookWindowsHookEx(requestHook);
    EXPECT_EQ(Rect(WindowRect(watchedTab)), "(0, 200, 15, 38)");
    EXPECT_EQ(positionRequests, 1) << "the clamp found the tab in place and set nothing";
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), "200");
}

}  // namespace
