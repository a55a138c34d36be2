// The tab menu and the broadcast commands, carried out by the real DLL's
// tabs as the host relays them, with each effect checked on the windows and
// in the settings file.
#include "Harness.h"
#include "core/PluginState.h"
#include "core/WindowClass.h"
#include "style/Style.h"
#include "tab/ShelfTab.h"

namespace {

// Leaves the update region in place, so the answer stays the same until messages are pumped or the
// window is validated.
bool NeedsPaint(HWND window) { return GetUpdateRect(window, nullptr, FALSE) != FALSE; }

// Paints everything that waits, so that a later repaint request shows.
void SettlePaints(const std::vector<HWND>& windows) {
    // Needs live windows: the list is fixed by the caller and not taken again while pumping.
    ASSERT_TRUE(PumpUntil([&] {
        for (HWND w : windows)
            if (NeedsPaint(w)) return false;
        return true;
    })) << "the windows painted all that waited to be painted";
}

// Reads the screen contents in client coordinates and paints nothing itself, so the waiting paints
// must be settled first or the colour is an old one.
COLORREF PixelOf(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

// Gives a tab's length on whichever edge it stands: 15 by 38 on the left edge and 38 by 15 on the
// top edge both give 38.
int LongSide(HWND window) {
    RECT r = WindowRect(window);
    return std::max(r.right - r.left, r.bottom - r.top);
}


// Most tests begin with StartTwoShelves and then send broadcasts, which reach the tabs as they
// would from the host. Those that need other settings, or a file in another folder, write their
// own and start the plugin themselves.
class TabCommands : public PluginTest {
protected:
    // Two shelves, shelf 1 open with two icons.
    void StartTwoShelves(const std::string& extra = "") {
        // Shelf 1 stands on the left edge and shelf 2 on the top edge, so both directions are
        // covered. Keys that the file does not name stay at their defaults, on which several tests
        // build.
        WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 200\n"
                                        "tuckrack.shelf2.x: 400\ntuckrack.shelf2.y: 0\n"
                                        "tuckrack.shelf1.icon1.command: C:\\windows\\notepad.exe\n"
                                        "tuckrack.shelf1.icon2.command: C:\\windows\\regedit.exe\n" + extra);
        ASSERT_EQ(Begin(), 0);
        tabs_ = TabsInOrder();
        ASSERT_EQ(tabs_.size(), 2u);
        SendMessageA(tabs_[0], WM_NCLBUTTONUP, HTCAPTION, 0);
        auto panels = WindowsOfClass("Tuckrack-Shelf");
        ASSERT_EQ(panels.size(), 1u);
        panel_ = panels[0];
        // Settling the paints and clearing the records gives each test a quiet start: a waiting
        // repaint or a recorded call seen later comes from the test's own commands.
        ASSERT_NO_FATAL_FAILURE(SettlePaints({tabs_[0], tabs_[1], panel_}));
        bbhost::ClearRecords();
    }
    std::string Value(const std::string& key) { return FileValue(ModuleSettings(), key); }

    // In shelf order: index 0 is shelf 1, index 1 shelf 2.
    std::vector<HWND> tabs_;
    // The panel of shelf 1, open when StartTwoShelves returns. It stays null when a test starts
    // the plugin on its own.
    HWND panel_ = nullptr;
};

TEST_F(TabCommands, TogglesFlipTheStateAndWriteTheKeyAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    // The file starts without these keys, so the first flip also shows the default: alwaysOnTop
    // becomes false because it was true unwritten. The keys for toggle, dblClick and border carry
    // no shelf number, since they hold for the whole plugin. The last command is spelled in mixed
    // case and must still be understood.
    const struct {
        const char* command;
        const char* key;
        const char* first;
        const char* second;
    } cases[] = {
        {"@TuckrackToggleTransparency 1", "tuckrack.shelf1.transparent:", "true", "false"},
        {"@TuckrackToggleAlwaysOnTop 1", "tuckrack.shelf1.alwaysOnTop:", "false", "true"},
        {"@TuckrackTogglePlugins 1", "tuckrack.toggle:", "false", "true"},
        {"@TuckrackToggleGlueToEdge 1", "tuckrack.shelf1.glueWindow:", "false", "true"},
        {"@TuckrackToggleMaxWidth 1", "tuckrack.shelf1.maxWidth:", "false", "true"},
        {"@TuckrackToggleAllowTip 1", "tuckrack.shelf1.tooltip:", "false", "true"},
        {"@TuckrackToggleDouble 1", "tuckrack.dblClick:", "true", "false"},
        {"@TUCKRACKtoggleborder 1", "tuckrack.border:", "false", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        bbhost::Broadcast(c.command);
        EXPECT_EQ(Value(c.key), c.first);
        // The second flip must find the state the first one left, so a command that always wrote
        // the same value would fail here.
        bbhost::Broadcast(c.command);
        EXPECT_EQ(Value(c.key), c.second);
    }
}

TEST_F(TabCommands, EffectsReachTheTabAndItsOpenPanel) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    HWND tab = tabs_[0];

    bbhost::Broadcast("@TuckrackToggleTransparency 1");
    EXPECT_TRUE(Layered(tab));
    EXPECT_TRUE(Layered(panel_));
    // Can be asked right after the broadcast because no messages are pumped in between. After
    // pumping, the paint would be done and the answer false.
    EXPECT_TRUE(NeedsPaint(tab)) << "transparency repaints the tab";
    bbhost::Broadcast("@TuckrackToggleTransparency 1");
    EXPECT_FALSE(Layered(tab));
    EXPECT_FALSE(Layered(panel_));

    // Only the tab is checked for leaving the topmost band: Wine keeps a
    // window whose owned tooltip is topmost in that band.
    bbhost::Broadcast("@TuckrackToggleAlwaysOnTop 1");
    EXPECT_FALSE(Topmost(tab));
    bbhost::Broadcast("@TuckrackToggleAlwaysOnTop 1");
    EXPECT_TRUE(Topmost(tab));
    EXPECT_TRUE(Topmost(panel_));

    // Measured while Max Width is on, as it is by default, to have the long panel for comparison
    // with the short one and with the one that comes back.
    RECT wide = WindowRect(panel_);
    bbhost::Broadcast("@TuckrackToggleMaxWidth 1");
    RECT narrow = WindowRect(panel_);
    // The length is 3 for the frame and 35 for each icon, so 73 for two.
    EXPECT_EQ(narrow.right - narrow.left, 3 + 2 * 35) << "two icons long";
    EXPECT_GT(wide.right - wide.left, narrow.right - narrow.left);
    bbhost::Broadcast("@TuckrackToggleMaxWidth 1");
    EXPECT_EQ(WindowRect(panel_).right, wide.right);

    EXPECT_EQ(LongSide(tab), 38);
    // The length of a tab is its icon size plus 6: 38 for 32 and 70 for 64. The panel's other side
    // follows the same sum.
    bbhost::Broadcast("@TuckrackSize64 1");
    EXPECT_EQ(LongSide(tab), 70);
    EXPECT_EQ(WindowRect(panel_).bottom - WindowRect(panel_).top, 70) << "the panel follows the icon size";
    EXPECT_EQ(Value("tuckrack.shelf1.iconSize:"), "64");
    EXPECT_TRUE(NeedsPaint(tab));
}

TEST_F(TabCommands, SizeCommandsResizeTheNamedShelfOnly) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    bbhost::Broadcast("@TuckrackSize48 2");
    EXPECT_EQ(LongSide(tabs_[1]), 54);
    EXPECT_EQ(LongSide(tabs_[0]), 38);
    EXPECT_EQ(Value("tuckrack.shelf2.iconSize:"), "48");
    // The other shelf must be left alone in the file too, not only on the screen.
    EXPECT_EQ(Value("tuckrack.shelf1.iconSize:"), "(none)");
    // On the top edge the tab grows sideways: it becomes 54 by 15 and keeps its top at 0.
    RECT r = WindowRect(tabs_[1]);
    EXPECT_EQ(r.top, 0) << "still on the top edge";
    EXPECT_EQ(r.bottom - r.top, 15);
}

TEST_F(TabCommands, RedrawRepaintsEveryShelfWithZeroOrNoNumber) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    for (const char* command : {"@TuckrackRedraw 0", "@TuckrackRedraw"}) {
        SCOPED_TRACE(command);
        // Repeated for both commands, since the first one leaves paints waiting that would make
        // the second pass whatever it did.
        ASSERT_NO_FATAL_FAILURE(SettlePaints({tabs_[0], tabs_[1], panel_}));
        bbhost::Broadcast(command);
        EXPECT_TRUE(NeedsPaint(tabs_[0]));
        EXPECT_TRUE(NeedsPaint(tabs_[1]));
        EXPECT_TRUE(NeedsPaint(panel_));
    }
}

TEST_F(TabCommands, BorderCommandSendsOneRedrawPerObeyingTab) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    bbhost::Broadcast("@TuckrackToggleBorder 1");
    // The host records the sent command first and then what the tab broadcasts while handling it,
    // so the list shows both the number of redraws and their order.
    EXPECT_EQ(bbhost::GetRecords().broadcasts,
              (std::vector<std::string>{"@TuckrackToggleBorder 1", "@TuckrackRedraw 0"}));
    EXPECT_EQ(Value("tuckrack.border:"), "false");
    // Starts the count anew, so that the next comparison holds the second command and its
    // consequences alone.
    bbhost::ClearRecords();
    // Zero addresses both tabs, and the border is one setting for the whole plugin: the first tab
    // flips it from false to true, the second back to false. Two redraws and two changes to undo
    // come from it although the value ends where it began.
    bbhost::Broadcast("@TuckrackToggleBorder 0");
    EXPECT_EQ(bbhost::GetRecords().broadcasts,
              (std::vector<std::string>{"@TuckrackToggleBorder 0", "@TuckrackRedraw 0", "@TuckrackRedraw 0"}));
    EXPECT_EQ(Value("tuckrack.border:"), "false") << "flipped once by each of the two tabs";
    // Each tab's flip was written as a change of its own.
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(Value("tuckrack.border:"), "true") << "as the first tab's flip left it";
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(Value("tuckrack.border:"), "false") << "as before both";
}

TEST_F(TabCommands, TextsThatAreNotOurCommandsDoNothing) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    // Taken after the start, so it is the text that must be found again after each of the
    // commands.
    std::string before = ReadFileText(ModuleSettings());
    // A word of 10000 letters, far longer than a real command, tries the limits on the name and on
    // the whole text.
    const std::string huge(10000, 'x');
    // The large numbers are picked for what they would become if cut to 32 bits: 4294967296 would
    // turn into 0, an icon that exists, and 4294967297 into 1, a shelf that exists. Icon 2 is the
    // first beyond the two on shelf 1. The icon commands in the wrong case must fail, unlike the
    // toggle commands, which are found in any case.
    const std::vector<std::string> texts = {
        "@TuckrackSize24 1",
        "@Tuckrack 1",
        "@Tuckrackiconexecute 1 0",
        "@TuckrackIconexecute 1 0",
        "@TuckrackIconExecute 2 0",
        "@TuckrackIconExecute 1",
        "@TuckrackIconExecute 1 zero",
        "@TuckrackIconExecute 1 0 1",
        "@TuckrackIconDelete 1 4294967296",
        "@TuckrackIconDelete 1 -1",
        "@TuckrackIconDelete 1 2",
        "@BBLeanBaToggleBorder 1",  // another plugin's eight letters
        "TuckrackToggleBorder 1",
        "@TuckrackToggleBorder 4294967297",
        "@TuckrackToggleBorder 3",
        "@TuckrackToggleBorder\xe9 1",
        "\xff\xfe\x80\x81",
        "",
        "   ",
        "@TuckrackToggleBorder" + huge,
        huge + " " + huge + " " + huge,
    };
    for (const auto& text : texts) {
        bbhost::Broadcast(text);
        // Checked after each text, so a failure names the one that wrote. The name is cut to 60
        // characters because the longest text has over 30000.
        EXPECT_EQ(ReadFileText(ModuleSettings()), before) << text.substr(0, 60);
    }
    EXPECT_TRUE(bbhost::GetRecords().executes.empty());
    // Each text is recorded once as it is sent. A larger number would mean that a tab had
    // broadcast something in answer.
    EXPECT_EQ(bbhost::GetRecords().broadcasts.size(), texts.size()) << "no command sent anything further";
    EXPECT_EQ(LongSide(tabs_[0]), 38);
}

TEST_F(TabCommands, IconCommandsReachTheOpenPanel) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    // Index 1 is the second icon, icon2 in the file, so regedit and not notepad must run.
    bbhost::Broadcast("@TuckrackIconExecute 1 1");
    ASSERT_EQ(bbhost::GetRecords().executes.size(), 1u);
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, "C:\\windows\\regedit.exe");
    // Deleting the first icon moves the second one up: regedit becomes icon1 and no icon2 is left,
    // so the numbers have no hole.
    bbhost::Broadcast("@TuckrackIconDelete 1 0");
    EXPECT_EQ(Value("tuckrack.shelf1.icon1.command:"), "C:\\windows\\regedit.exe");
    EXPECT_EQ(Value("tuckrack.shelf1.icon2.command:"), "(none)");
    // The second click on the tab closes the shelf again.
    SendMessageA(tabs_[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    // The earlier execution is still on record and would make the check for none fail.
    bbhost::ClearRecords();
    bbhost::Broadcast("@TuckrackIconExecute 1 0");
    EXPECT_TRUE(bbhost::GetRecords().executes.empty()) << "a closed shelf runs no icon";
}

TEST_F(TabCommands, ShowAndHideFollowTheHostsPlugins) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    bbhost::Broadcast("@BBHidePlugins");
    EXPECT_FALSE(IsWindowVisible(tabs_[0]));
    EXPECT_FALSE(IsWindowVisible(tabs_[1]));
    EXPECT_FALSE(IsWindowVisible(panel_));
    bbhost::Broadcast("@BBShowPlugins");
    EXPECT_TRUE(IsWindowVisible(tabs_[0]));
    EXPECT_TRUE(IsWindowVisible(tabs_[1]));
    EXPECT_TRUE(IsWindowVisible(panel_));

    // Flips the setting from its default to off, so from here on the tabs no longer follow the
    // host when it hides its plugins.
    bbhost::Broadcast("@TuckrackTogglePlugins 1");
    bbhost::Broadcast("@bbhideplugins");
    EXPECT_TRUE(IsWindowVisible(tabs_[0])) << "with toggling off nothing hides";
    EXPECT_TRUE(IsWindowVisible(panel_));
    // Hides the tab behind the plugin's back, because with toggling off the host's command would
    // not. Showing must bring it back nevertheless.
    ShowWindow(tabs_[1], SW_HIDE);
    bbhost::Broadcast("@BBShowPlugins");
    EXPECT_TRUE(IsWindowVisible(tabs_[1])) << "show always shows";
}

TEST_F(TabCommands, EditSettingsOpensTheFileInTheEditor) {
    // Covers the fallback to notepad, an editor named by the host and a path that needs quotes. A
    // path with a blank must be quoted, as the editor would otherwise take it for two arguments.
    const struct {
        const char* what;
        const char* folder;
        const char* extensions;
        const char* editor;
        bool quoted;
    } cases[] = {
        {"no editor key", "plain", "", "notepad.exe", false},
        {"the host's editor", "plain", "blackbox.editor: C:\\Tools\\edit.exe\n", "C:\\Tools\\edit.exe", false},
        {"a folder with blanks", "my shelves", "", "notepad.exe", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets its folder and both files before the DLL is loaded, so the start already
        // finds them and nothing from the case before remains.
        std::string folder = Folder() + c.folder + "\\";
        MakeFolder(folder);
        UseModuleFolder(folder);
        WriteFileText(HostFolder() + "extensions.rc", c.extensions);
        WriteFileText(folder + "Tuckrack.rc", "tuckrack.shelf1.x: 0\n");
        Load();
        ASSERT_EQ(Begin(), 0);
        // Drops what the start recorded, so that the single execution expected is the editor's.
        bbhost::ClearRecords();
        bbhost::Broadcast("@TuckrackEditSettings 1");
        const auto& executes = bbhost::GetRecords().executes;
        ASSERT_EQ(executes.size(), 1u);
        EXPECT_EQ(executes[0].verb, "open");
        EXPECT_EQ(executes[0].file, c.editor);
        std::string path = folder + "Tuckrack.rc";
        EXPECT_EQ(executes[0].args, c.quoted ? "\"" + path + "\"" : path);
        EXPECT_EQ(executes[0].owner, GetBBWnd());
        EXPECT_EQ(executes[0].show, SW_SHOWNORMAL);
        End();
        Unload();
    }
}

TEST_F(TabCommands, AboutShowsTheBoxOnce) {
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    MessageBoxCatcher boxes;
    // Shelf 1's tab answers this one. The next command names shelf 3, which does not exist here,
    // so one box is right for the two broadcasts.
    bbhost::Broadcast("@TuckrackAbout 1");
    bbhost::Broadcast("@TuckrackAbout 3");
    // Gathers the boxes as text for the failure message, since a bare count would not tell which
    // box was too many.
    std::string shown;
    for (const auto& box : boxes.Boxes()) shown += "[" + box.caption + ": " + box.text + "] ";
    ASSERT_EQ(boxes.Boxes().size(), 1u) << shown;
    EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
    EXPECT_NE(boxes.Boxes()[0].text.find("Tuckrack v1.1"), std::string::npos) << boxes.Boxes()[0].text;
    EXPECT_NE(boxes.Boxes()[0].text.find(Info(6)), std::string::npos) << "the contact";
}

TEST_F(TabCommands, TheMenuOfShelfThreeCarriesItsNumberAndChecks) {
    // Shelf 3 differs from the defaults in five settings, so a menu that showed the defaults or
    // another shelf's values would get its checks wrong. The keys left out, such as glueWindow and
    // border, must appear with their defaults.
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf2.x: 100\ntuckrack.shelf3.x: 200\n"
                                    "tuckrack.shelf3.alwaysOnTop: false\ntuckrack.shelf3.transparent: true\n"
                                    "tuckrack.shelf3.iconSize: 48\ntuckrack.shelf3.maxWidth: false\n"
                                    "tuckrack.shelf3.tooltip: false\ntuckrack.dblClick: true\n");
    ASSERT_EQ(Begin(), 0);
    auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 3u);
    SendMessageA(tabs[2], WM_NCRBUTTONUP, HTCAPTION, 0);
    Menu* main = bbhost::LastShownMenu();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(bbhost::MenuTitle(main), "Tuckrack");
    auto items = bbhost::MenuItems(main);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].label, "Configuration");
    EXPECT_EQ(items[1].label, "Change Size");
    EXPECT_EQ(items[2].label, "Undo") << "nothing to undo yet";
    EXPECT_EQ(items[2].command, "") << "greyed";
    EXPECT_EQ(items[3].label, "New Shelf");
    EXPECT_EQ(items[3].command, "@TuckrackNewShelf 3");
    EXPECT_EQ(items[4].label, "Remove Shelf");
    EXPECT_EQ(items[4].command, "@TuckrackRemoveShelf 3");
    EXPECT_EQ(items[5].label, "About");
    EXPECT_EQ(items[5].command, "@TuckrackAbout 1");
    EXPECT_EQ(bbhost::MenuTitle(items[0].submenu), "Configuration");
    EXPECT_EQ(bbhost::MenuTitle(items[1].submenu), "Icon Size");

    // Commands for a single shelf carry 3, the number of the clicked tab. Those for the whole
    // plugin carry 1 whatever tab was clicked, so that one tab acts on them: sent to two tabs, a
    // toggle would flip back.
    const std::vector<std::tuple<std::string, std::string, bool>> config = {
        {"Always On Top", "@TuckrackToggleAlwaysOnTop 3", false},
        {"Toggle With Plugins", "@TuckrackTogglePlugins 1", true},
        {"Transparency", "@TuckrackToggleTransparency 3", true},
        {"Glue To Edge", "@TuckrackToggleGlueToEdge 3", true},
        {"Draw Borders", "@TuckrackToggleBorder 1", true},
        {"Max Width", "@TuckrackToggleMaxWidth 3", false},
        {"Allow Tooltip", "@TuckrackToggleAllowTip 3", false},
        {"Double Click Mode", "@TuckrackToggleDouble 1", true},
        {"Edit Settings", "@TuckrackEditSettings 1", false},
    };
    const std::vector<std::tuple<std::string, std::string, bool>> sizes = {
        {"16 x 16", "@TuckrackSize16 3", false},
        {"32 x 32", "@TuckrackSize32 3", false},
        {"48 x 48", "@TuckrackSize48 3", true},
        {"64 x 64", "@TuckrackSize64 3", false},
    };
    // The sizes are compared first because the inner loop reads expected at the same index as the
    // menu's items.
    for (const auto& [menu, expected] : {std::make_pair(items[0].submenu, config), std::make_pair(items[1].submenu, sizes)}) {
        auto got = bbhost::MenuItems(menu);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t n = 0; n < got.size(); ++n) {
            EXPECT_EQ(got[n].label, std::get<0>(expected[n]));
            EXPECT_EQ(got[n].command, std::get<1>(expected[n]));
            EXPECT_EQ(got[n].checked, std::get<2>(expected[n])) << got[n].label;
        }
    }

    // Choosing an item acts through the broadcast; a right-click on another
    // tab releases the menu before the next is built.
    EXPECT_TRUE(bbhost::ChooseMenuItem(main, "64 x 64"));
    EXPECT_EQ(LongSide(tabs[2]), 70);
    // Counted while shelf 3's menu is still alive. That menu and its two submenus make three,
    // which is why another tab's menu must leave the count the same and the reconfigure must lower
    // it by 3.
    size_t live = bbhost::LiveMenuCount();
    SendMessageA(tabs[0], WM_NCRBUTTONUP, HTCAPTION, 0);
    EXPECT_FALSE(bbhost::IsLiveMenu(main));
    EXPECT_EQ(bbhost::LiveMenuCount(), live) << "one menu of three at a time";
    bbhost::Reconfigure();
    EXPECT_EQ(bbhost::LiveMenuCount(), live - 3) << "reconfigure releases it";
}

TEST_F(TabCommands, ReconfigureBringsTheNewStyleToTheNextPaint) {
    std::string style = HostFolder() + "test.style";
    // Written before the plugin starts, since the first paint already uses it. Four distinct
    // colours over the test tell the tab from the panel and the old style from the new; without a
    // border the pixels near the corner show the fill.
    WriteFileText(style, "toolbar.button: Flat Solid\ntoolbar.button.color: #ff0000\n"
                         "toolbar.label: Flat Solid\ntoolbar.label.color: #00ff00\nborderWidth: 0\n");
    ASSERT_NO_FATAL_FAILURE(StartTwoShelves());
    EXPECT_EQ(PixelOf(tabs_[0], 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(panel_, 1, 1), RGB(0, 255, 0));
    WriteFileText(style, "toolbar.button: Flat Solid\ntoolbar.button.color: #0000ff\n"
                         "toolbar.label: Flat Solid\ntoolbar.label.color: #ffff00\nborderWidth: 0\n");
    bbhost::Reconfigure();
    // The new style reaches the screen only with the next paint, so reading the pixels without
    // pumping first would still give the old colours.
    ASSERT_NO_FATAL_FAILURE(SettlePaints({tabs_[0], tabs_[1], panel_}));
    EXPECT_EQ(PixelOf(tabs_[0], 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(tabs_[1], 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(panel_, 1, 1), RGB(255, 255, 0));
}

// Transparency without the system's support: a tab made by the linked code
// with the support switched off still flips, writes and repaints.
TEST_F(TabCommands, TransparencyWithoutSupportStillFlipsAndWrites) {
    PluginState plugin;
    // The classes and windows belong to the test program here, not to a loaded DLL.
    plugin.instance = GetModuleHandleA(nullptr);
    plugin.SetInfoTexts();
    // Must be set before the tab is created and toggled, as this state is what the tab is given to
    // work with.
    plugin.transparencySupported = false;
    CopyText(plugin.dllFolder, ModuleFolder().c_str());
    CopyText(plugin.settingsPath, ModuleSettings().c_str());
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\n");
    // The class has to be registered before Create can make a window of it.
    ASSERT_EQ(RegisterRecordClass<ShelfTab>(plugin.instance, plugin.name), 0u);
    StyleRecord style;
    ShelfTab tab;
    ASSERT_EQ(tab.Create(plugin, style, 1), 0);
    // Clears the tab's first paint, so that the repaint found at the end comes from the toggle.
    ASSERT_NO_FATAL_FAILURE(SettlePaints({tab.Window()}));
    bbhost::ClearRecords();
    // Called directly and not by a broadcast, so the checks concern this tab alone.
    tab.ToggleTransparency();
    SendMessageA(tab.Window(), WM_NCRBUTTONUP, HTCAPTION, 0);
    Menu* shown = bbhost::LastShownMenu();
    ASSERT_NE(shown, nullptr);
    bool checked = false;
    // The first entry of the tab's menu is Configuration, whose submenu holds the Transparency
    // item.
    for (const auto& item : bbhost::MenuItems(bbhost::MenuItems(shown).at(0).submenu))
        if (item.label == "Transparency") checked = item.checked;
    EXPECT_TRUE(checked) << "the menu shows the shelf transparent";
    EXPECT_EQ(Value("tuckrack.shelf1.transparent:"), "true");
    // The flip changes the setting and the menu, but without support the host is not asked to make
    // the window transparent and the window does not become layered.
    EXPECT_TRUE(bbhost::GetRecords().transparency.empty());
    EXPECT_FALSE(Layered(tab.Window()));
    EXPECT_TRUE(NeedsPaint(tab.Window()));
    // The window goes first: Windows refuses to unregister a class while a window of it still
    // exists.
    tab.Destroy();
    UnregisterRecordClass(plugin.instance, plugin.name);
}

}  // namespace
