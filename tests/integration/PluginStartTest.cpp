// Starting and ending the real DLL: info texts, the settings file's place
// and default content, shelf counts and settings fallbacks, and failures.
#include <objbase.h>

#include "Harness.h"

namespace {

using namespace std::string_literals;

const std::string kDefaultSettings =
    "tuckrack.alpha: 160\r\n"
    "tuckrack.toggle: true\r\n"
    "tuckrack.border: true\r\n"
    "tuckrack.dblClick: false\r\n"
    "tuckrack.shelf1.x: 0\r\n"
    "tuckrack.shelf1.y: 0\r\n"
    "tuckrack.shelf1.transparent: false\r\n"
    "tuckrack.shelf1.alwaysOnTop: true\r\n"
    "tuckrack.shelf1.glueWindow: true\r\n";

using PluginInfo = PluginTest;

// Types 0, 8 and -1 share one answer, the name with the version, which is what a type without a
// text of its own falls back to. Only Load comes first, so the texts may not depend on anything
// the start sets up.
TEST_F(PluginInfo, AnswersEveryTypeBeforeAndAfterTheStart) {
    Load();
    const struct {
        int type;
        const char* text;
    } cases[] = {
        {1, "Tuckrack"}, {2, "v1.1"}, {7, "@TuckrackAbout 1"}, {7, "@TuckrackAbout 1"},
        {0, "Tuckrack v1.1"}, {8, "Tuckrack v1.1"}, {-1, "Tuckrack v1.1"},
    };
    // Phase 0 is loaded but not started, phase 1 is running, and phase 2 is ended with the DLL
    // still loaded. A text freed or cleared by the end would show in phase 2.
    for (int phase = 0; phase < 3; ++phase) {
        if (phase == 1) {
            ASSERT_EQ(Begin(), 0);
        }
        if (phase == 2) End();
        for (const auto& c : cases) EXPECT_STREQ(Info(c.type), c.text) << "type " << c.type << " phase " << phase;
        EXPECT_NE(std::string(Info(4)).find('-'), std::string::npos) << "release date is year-month-day";
        EXPECT_NE(std::string(Info(6)).find('@'), std::string::npos) << "contact is an e-mail address";
        // With a start position of 0, rfind can match at the very beginning or not at all, so this
        // tests a prefix and not a mere occurrence.
        EXPECT_EQ(std::string(Info(5)).rfind("http", 0), 0u) << "link is a web address";
        EXPECT_STRNE(Info(3), "") << "author";
    }
}

using PluginStart = PluginTest;

TEST_F(PluginStart, FreshStartWritesTheDefaultsAndShowsOneTab) {
    ASSERT_EQ(Begin(), 0);
    EXPECT_EQ(ReadFileText(ModuleSettings()), kDefaultSettings);
    EXPECT_FALSE(PathExists(HostSettings()));

    auto tabs = Tabs();
    ASSERT_EQ(tabs.size(), 1u);
    HWND tab = tabs[0];
    RECT rect = WindowRect(tab);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 38) << "lying, icon size 32 plus two margins of 3";
    EXPECT_EQ(rect.bottom - rect.top, 15);
    EXPECT_TRUE(IsWindowVisible(tab));
    LONG style = GetWindowLongA(tab, GWL_STYLE);
    // Visibility has its own check above and is masked out here. The rest is compared as a whole,
    // so one style bit too many fails as surely as one missing.
    EXPECT_EQ(style & ~WS_VISIBLE, static_cast<LONG>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
    LONG exStyle = GetWindowLongA(tab, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST) << "always on top by default";
    EXPECT_FALSE(exStyle & WS_EX_LAYERED) << "not transparent by default";
    EXPECT_EQ(GetParent(tab), nullptr);
    EXPECT_TRUE(bbhost::IsSticky(tab));
    // One window of the plugin's hears the host for all shelves: a message-only one.
    const std::vector<HWND> hearing = bbhost::RegisteredFor(HostBroadcast);
    // Exactly one window may be registered. A second would make the plugin act twice on each
    // broadcast, and the same window has to hear the reconfigure message as well.
    ASSERT_EQ(hearing.size(), 1u);
    EXPECT_EQ(bbhost::RegisteredFor(HostReconfigure), hearing);
    EXPECT_NE(hearing[0], tab);
    char hearingClass[64] = {};
    GetClassNameA(hearing[0], hearingClass, sizeof(hearingClass));
    // Other programs on the desktop may have message-only windows of that class too.
    bool messageOnly = false;
    // FindWindowExA with HWND_MESSAGE as parent looks through message-only windows alone. Passing
    // the last hit back in continues the search behind it, until null ends the loop.
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, hearingClass, nullptr)) != nullptr;)
        messageOnly = messageOnly || window == hearing[0];
    EXPECT_TRUE(messageOnly);

    // Both classes are looked up under the module's own handle, since window classes belong to the
    // module that registered them.
    WNDCLASSA tabClass, panelClass;
    EXPECT_TRUE(GetClassInfoA(Module(), "Tuckrack", &tabClass));
    EXPECT_TRUE(GetClassInfoA(Module(), "Tuckrack-Shelf", &panelClass));
    EXPECT_EQ(tabClass.style, 0u);
    // Windows sends client-area double-click messages only to windows whose class has CS_DBLCLKS.
    // The panels get them and the tabs, with style 0, do not.
    EXPECT_EQ(panelClass.style, static_cast<UINT>(CS_DBLCLKS));
    // Without a class brush the default erase paints nothing, and without a class cursor Windows
    // sets none by itself. Both are left to the tab's window procedure.
    EXPECT_EQ(tabClass.hbrBackground, nullptr);
    EXPECT_EQ(tabClass.hCursor, nullptr);

    End();
    EXPECT_TRUE(Tabs().empty());
    EXPECT_TRUE(bbhost::RegisteredFor(HostBroadcast).empty());
    EXPECT_TRUE(bbhost::RegisteredFor(HostReconfigure).empty());
    EXPECT_EQ(bbhost::StickyCount(), 0u);
    // The DLL is still loaded here, so a failed lookup means that the end itself unregistered the
    // class and did not leave it for a later start to run into.
    EXPECT_FALSE(GetClassInfoA(Module(), "Tuckrack", &tabClass));
    EXPECT_FALSE(GetClassInfoA(Module(), "Tuckrack-Shelf", &panelClass));
    EXPECT_EQ(ReadFileText(ModuleSettings()), kDefaultSettings) << "ending writes nothing";
}

TEST_F(PluginStart, FindsTheSettingsFileBesideTheModuleFirstThenInTheHostFolder) {
    const struct {
        const char* what;
        bool inModule, inHost;
        int expectedX;
    } cases[] = {
        {"module folder only", true, false, 100},
        {"host folder only", false, true, 200},
        {"both: the module's wins", true, true, 100},
    };
    // The cases share the fixture's two folders, so each pass first deletes what the last one
    // left. A delete that finds no file just fails, and its result is not looked at.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(ModuleSettings().c_str());
        DeleteFileA(HostSettings().c_str());
        // Unglued, so that each tab stays where its own file puts it.
        if (c.inModule)
            WriteFileText(ModuleSettings(),
                          "tuckrack.shelf1.x: 100\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.glueWindow: false\n");
        if (c.inHost)
            WriteFileText(HostSettings(),
                          "tuckrack.shelf1.x: 200\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.glueWindow: false\n");
        // Taken before the start. In the host-only case there is no file beside the module, and a
        // default file made there would show up as a difference.
        std::string moduleBefore = ReadFileText(ModuleSettings());
        bbhost::ClearRecords();
        Load();
        ASSERT_EQ(Begin(), 0);
        auto tabs = Tabs();
        ASSERT_EQ(tabs.size(), 1u);
        EXPECT_EQ(WindowRect(tabs[0]).left, c.expectedX);
        EXPECT_EQ(ReadFileText(ModuleSettings()), moduleBefore) << "nothing is written beside the module";
        // The expected x also tells which file must have been used: 100 is written only to the
        // module's file and 200 only to the host's.
        std::string expectedPath = c.expectedX == 100 ? ModuleSettings() : HostSettings();
        for (const auto& read : bbhost::GetRecords().reads) {
            // Reads of other keys are none of this test's business and may name other files. For
            // the plugin's keys, even one read from the losing file is an error, though the tab
            // might still stand in the right place.
            if (read.key.rfind("tuckrack.", 0) != 0) continue;
            EXPECT_EQ(read.path, expectedPath) << read.key;
        }
        End();
        Unload();
    }
}

// Hosts return different things from GetBlackboxPath; only the folder it
// fills may decide where the settings file is.
TEST_F(PluginStart, TheHostFolderIsFoundWhateverGetBlackboxPathReturns) {
    const struct {
        const char* what;
        bbhost::PathAnswer answer;
    } cases[] = {
        {"the buffer", bbhost::PathAnswer::Buffer},
        {"a null pointer", bbhost::PathAnswer::Null},
        {"an address whose low byte is 0", bbhost::PathAnswer::LowByteZero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(ModuleSettings().c_str());
        WriteFileText(HostSettings(),
                      "tuckrack.shelf1.x: 200\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.glueWindow: false\n");
        // Set before the start, as that is when the plugin asks for the folder. A plugin that
        // trusted the returned pointer would miss the file in the second and third case.
        bbhost::SetBlackboxPathAnswer(c.answer);
        Load();
        ASSERT_EQ(Begin(), 0);
        auto tabs = Tabs();
        ASSERT_EQ(tabs.size(), 1u);
        EXPECT_EQ(WindowRect(tabs[0]).left, 200) << "read from the host folder's file";
        // The file has no alwaysOnTop line, so the shelf starts with the default, true, and the
        // toggle has to write false. This shows that writes go to the same file the position was
        // read from.
        bbhost::Broadcast("@TuckrackToggleAlwaysOnTop 1");
        EXPECT_NE(ReadFileText(HostSettings()).find("tuckrack.shelf1.alwaysOnTop: false"), std::string::npos)
            << "written to the host folder's file";
        End();
        Unload();
        EXPECT_EQ(FolderEntries(ModuleFolder()), std::vector<std::string>{"Tuckrack.dll"})
            << "nothing is written beside the module";
    }
}

// Counting starts at 1 and stops at the first number without a key, so 1, 2 and 4 give 2. The
// order of the lines does not matter, but a key must begin its line and match exactly: a blank in
// front, another case or a leading zero makes it a different key. An empty file counts as
// existing, so it gives no shelf and is not filled with the defaults. The s suffix keeps the NUL
// bytes in the strings, where a plain literal would end at the first.
TEST_F(PluginStart, CountsShelvesAsTheRunOfNumberedKeys) {
    const struct {
        const char* what;
        std::string content;
        size_t tabs;
    } cases[] = {
        {"1, 2 and 4", "tuckrack.shelf1.x: 0\ntuckrack.shelf2.x: 0\ntuckrack.shelf4.x: 0\n", 2},
        {"2 above 1", "tuckrack.shelf2.x: 50\ntuckrack.shelf1.x: 0\n", 2},
        {"indented", " tuckrack.shelf1.x: 0\n", 0},
        {"other case", "tuckrack.Shelf1.x: 0\n", 0},
        {"leading zero", "tuckrack.shelf01.x: 0\n", 0},
        {"last line without newline", "tuckrack.shelf1.x: 0\ntuckrack.shelf2.x: 9", 2},
        {"empty file", "", 0},
        {"no shelf 1", "tuckrack.alpha: 10\ntuckrack.shelf2.x: 0\n", 0},
        {"CRLF", "tuckrack.shelf1.x: 0\r\ntuckrack.shelf2.x: 0\r\n", 2},
        {"NUL bytes", "tuckrack.shelf1.x: 0\n\0\0\0\ntuckrack.sh\0lf2.x: 0\n"s, 1},
        {"a line of 100 KB", std::string(100000, 'q') + "\ntuckrack.shelf1.x: 0\n", 1},
        {"binary garbage", "\x01\xff\xfe garbage\x80\n\x7f\x9b\ntuckrack.shelf1.x: 1"s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileText(ModuleSettings(), c.content);
        bbhost::ClearRecords();
        Load();
        ASSERT_EQ(Begin(), 0);
        EXPECT_EQ(Tabs().size(), c.tabs);
        End();
        Unload();
        // Read after the end and the unload, so the comparison covers the whole run and not just
        // the start.
        EXPECT_EQ(ReadFileText(ModuleSettings()), c.content) << "a file that exists is never rewritten at start";
    }
}

// The keys stand in the file as 3, 1, 2, so creating tabs in file order would fail. Unglued tabs
// stay at the x they were given, which lets x tell the shelves apart: 100, 200 and 300.
TEST_F(PluginStart, CreatesTabsInShelfNumberOrder) {
    WriteFileText(ModuleSettings(),
                  "tuckrack.shelf3.x: 300\ntuckrack.shelf1.x: 100\ntuckrack.shelf2.x: 200\n"
                  "tuckrack.shelf1.y: 100\ntuckrack.shelf2.y: 100\ntuckrack.shelf3.y: 100\n"
                  "tuckrack.shelf1.glueWindow: false\ntuckrack.shelf2.glueWindow: false\n"
                  "tuckrack.shelf3.glueWindow: false\n");
    ASSERT_EQ(Begin(), 0);
    auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 3u);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(WindowRect(tabs[n]).left, 100 * (n + 1)) << "tab " << n;
}

// Alpha is taken from 0 to 255 and is otherwise 160. The tab's long side is the icon size plus 6:
// 16 gives 22 and 64 gives 70, while 24 is not an accepted size and gives 32 + 6 = 38. Numbers are
// decimal despite leading zeros: 0255 means 255, not octal 173. Values too big for an int fall
// back like words do.
TEST_F(PluginStart, OutOfRangeSettingsFallBackWithoutBeingWritten) {
    const struct {
        const char* alpha;
        int expectedAlpha;
        const char* iconSize;
        int expectedLength;
    } cases[] = {
        {"255", 255, "16", 22}, {"256", 160, "24", 38}, {"-1", 160, "48", 54},  {"0", 0, "64", 70},
        {"0255", 255, "032", 38}, {"99999999999", 160, "99999999999", 38}, {"many", 160, "big", 38},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("alpha ") + c.alpha + ", icon size " + c.iconSize);
        std::string content = std::string("tuckrack.alpha: ") + c.alpha + "\ntuckrack.shelf1.x: 0\n" +
                              "tuckrack.shelf1.y: 200\ntuckrack.shelf1.transparent: true\n" +
                              "tuckrack.shelf1.iconSize: " + c.iconSize + "\n";
        WriteFileText(ModuleSettings(), content);
        bbhost::ClearRecords();
        Load();
        ASSERT_EQ(Begin(), 0);
        auto tabs = Tabs();
        ASSERT_EQ(tabs.size(), 1u);
        RECT rect = WindowRect(tabs[0]);
        // A tab may lie or stand, depending on the edge it is at. Taking the larger side keeps the
        // check independent of that.
        EXPECT_EQ(std::max(rect.right - rect.left, rect.bottom - rect.top), c.expectedLength) << "the long side";
        const auto& calls = bbhost::GetRecords().transparency;
        ASSERT_EQ(calls.size(), 1u) << "a transparent shelf is made transparent once";
        EXPECT_EQ(calls[0].window, tabs[0]);
        EXPECT_EQ(calls[0].alpha, c.expectedAlpha);
        // The host is called with 255 as well, as the record above shows, but the window must then
        // come out without the layered style. An alpha of 0 is a real value and stays layered.
        EXPECT_EQ((GetWindowLongA(tabs[0], GWL_EXSTYLE) & WS_EX_LAYERED) != 0, c.expectedAlpha != 255)
            << "255 is opaque: no layering";
        End();
        Unload();
        EXPECT_EQ(ReadFileText(ModuleSettings()), content);
        EXPECT_TRUE(bbhost::GetRecords().writes.empty());
    }
}

TEST_F(PluginStart, SettingsFileThatCannotBeMadeGivesNoShelfAndNoBox) {
    // A folder in the settings file's place: it can be neither read nor written.
    ASSERT_TRUE(CreateDirectoryA(ModuleSettings().c_str(), nullptr));
    // Must exist before the start, or a box shown during it would go uncaught and wait for a
    // click.
    MessageBoxCatcher boxes;
    ASSERT_EQ(Begin(), 0);
    EXPECT_TRUE(Tabs().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
    End();
    // The Tuckrack.rc listed here is the folder made above, still in its place.
    EXPECT_EQ(FolderEntries(ModuleFolder()), (std::vector<std::string>{"Tuckrack.dll", "Tuckrack.rc"}))
        << "no temporary file is left behind";
}

TEST_F(PluginStart, ModuleFolderNearTheLengthLimit) {
    // A folder whose DLL path is 259 characters: the settings path (one
    // character shorter) still fits and the file is made there.
    std::string folder = Folder() + "deep";
    // The file name with its backslash is 13 characters, so the folder may have 246. The DLL's
    // path is then 259 characters, which with the closing NUL exactly fills MAX_PATH.
    size_t target = 259 - strlen("\\Tuckrack.dll");
    // The sizes are unsigned: a longer folder would make the subtraction below wrap round to a
    // huge count.
    ASSERT_LT(folder.size(), target);
    folder += std::string(target - folder.size(), 'd');
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder.size();
    UseModuleFolder(folder + "\\");
    ASSERT_EQ(Begin(), 0);
    EXPECT_EQ(Tabs().size(), 1u);
    EXPECT_EQ(ReadFileText(folder + "\\Tuckrack.rc"), kDefaultSettings);
}

TEST_F(PluginStart, ModuleFolderPastTheLengthLimitFallsBackToTheHostFolder) {
    // The module's own path no longer fits the plugin's path buffers.
    std::string folder = Folder() + std::string(150, 'e') + "\\" + std::string(120, 'f');
    // Two levels are needed because a single file name can have at most 255 characters. Together
    // they add 150 + 1 + 120 = 271 to the test's own folder.
    ASSERT_GT(folder.size(), 300u);
    ASSERT_TRUE(MakeFolder(Folder() + std::string(150, 'e')));
    ASSERT_TRUE(MakeFolder(folder));
    UseModuleFolder(folder + "\\");
    WriteFileText(HostSettings(), "tuckrack.shelf1.x: 120\ntuckrack.shelf1.y: 200\ntuckrack.shelf1.glueWindow: false\n");
    MessageBoxCatcher boxes;
    ASSERT_EQ(Begin(), 0);
    auto tabs = Tabs();
    ASSERT_EQ(tabs.size(), 1u) << "the host folder's file is found";
    EXPECT_EQ(WindowRect(tabs[0]).left, 120);
    EXPECT_TRUE(boxes.Boxes().empty());
    End();
    EXPECT_EQ(FolderEntries(folder + "\\"), std::vector<std::string>{"Tuckrack.dll"});
}

TEST_F(PluginStart, ClassesLeftRegisteredDoNotStopTheStart) {
    Load();
    for (const char* name : {"Tuckrack", "Tuckrack-Shelf"}) {
        WNDCLASSA left = {};
        left.lpfnWndProc = DefWindowProcA;
        // The module's handle makes these collide with the plugin's own registration, as a second
        // RegisterClassA for the same name and module fails. That is why the DLL has to be loaded
        // first.
        left.hInstance = Module();
        left.lpszClassName = name;
        ASSERT_TRUE(RegisterClassA(&left)) << name;
    }
    MessageBoxCatcher boxes;
    EXPECT_EQ(Begin(), 0);
    EXPECT_EQ(Tabs().size(), 1u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PluginStart, FailureOnTheThirdOfFiveTabsUndoesTheStart) {
    std::string content;
    for (int n = 1; n <= 5; ++n) content += "tuckrack.shelf" + std::to_string(n) + ".x: " + std::to_string(50 * n) + "\n";
    WriteFileText(ModuleSettings(), content);
    MessageBoxCatcher boxes;
    {
        // Lets two tabs come into being and fails the third, so the start has real windows,
        // registrations and classes to take back. The inner scope ends the failing before the
        // checks.
        CreateWindowFailer failer("Tuckrack", 3);
        EXPECT_EQ(Begin(), 1);
    }
    EXPECT_TRUE(Tabs().empty());
    EXPECT_TRUE(bbhost::RegisteredFor(HostBroadcast).empty());
    EXPECT_EQ(bbhost::StickyCount(), 0u);
    WNDCLASSA unused;
    EXPECT_FALSE(GetClassInfoA(Module(), "Tuckrack", &unused));
    EXPECT_FALSE(GetClassInfoA(Module(), "Tuckrack-Shelf", &unused));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const CaughtBox& box = boxes.Boxes()[0];
    EXPECT_EQ(box.caption, "Tuckrack");
    EXPECT_EQ(box.text.rfind("Error ", 0), 0u) << box.text;
    EXPECT_NE(box.text.find(": "), std::string::npos) << box.text;
    // The box belongs to the host's window, not to one of the tabs being taken down.
    EXPECT_EQ(box.owner, GetBBWnd());
    // COM was never initialised, so this thread's first CoInitialize is the first.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(PluginStart, ComLivesFromTheEndOfTheStartToTheStartOfTheEnd) {
    ASSERT_EQ(Begin(), 0);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "the plugin opened the apartment";
    // S_FALSE counts as a successful CoInitialize and needs its own CoUninitialize. Without this
    // one the apartment would outlive the plugin's end and the last check would see S_FALSE again.
    // The count is kept per thread, so the test has to ask on the thread that starts the plugin.
    CoUninitialize();
    End();
    EXPECT_EQ(CoInitialize(nullptr), S_OK) << "and closed it";
    CoUninitialize();
}

TEST_F(PluginStart, SlitVariantsSendTheNoticeAndStart) {
    for (const char* entry : {"beginPluginEx", "beginSlitPlugin"}) {
        SCOPED_TRACE(entry);
        // Each pass must find exactly one notice, so the one from the pass before has to go.
        bbhost::ClearRecords();
        Load();
        ASSERT_EQ(BeginVariant(entry), 0);
        EXPECT_EQ(bbhost::GetRecords().notices, std::vector<std::string>{"Tuckrack -> Not a slit plugin!"});
        EXPECT_EQ(Tabs().size(), 1u);
        End();
        Unload();
    }
}

// Unlike a missing file, one without shelf keys is a valid choice of no shelves: no default shelf
// is added, and the end has to cope with having no tab to destroy.
TEST_F(PluginStart, NoShelfKeysGiveAStartWithoutTabs) {
    WriteFileText(ModuleSettings(), "tuckrack.alpha: 100\n");
    ASSERT_EQ(Begin(), 0);
    EXPECT_TRUE(Tabs().empty());
    End();
    EXPECT_TRUE(Tabs().empty());
}

}  // namespace
