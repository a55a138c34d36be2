// The settings file edited behind the running plugin: each kind of hand edit
// shows within two of the watch's checks and leaves the file as written; a
// save that passes through an incomplete file destroys nothing; the plugin's
// own writes reload nothing; endPlugin ends the watching.
#include "Harness.h"

#include <commctrl.h>

#include <functional>

#include "settings/SettingsWatch.h"

namespace {

// The expected rectangles below are worked out for this work area: a tab 15 thick on the bottom
// edge has its top at 600 - 15 = 585, and a panel beside a tab on the left edge has 800 - 15 = 785
// to fill.
const RECT kScreen = {0, 0, 800, 600};

// Shelf 1 upright on the left edge, shelf 2 lying on the top edge: places
// that gluing and clamping keep, so the plugin has nothing to correct.
const std::string kShelf1 = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 100\n";
const std::string kShelf2 = "tuckrack.shelf2.x: 300\ntuckrack.shelf2.y: 0\n";
const std::string kIcon1 = "tuckrack.shelf1.icon1.command: C:\\windows\\notepad.exe\n";
// Keeps the open panel as wide as its icons need. Without this line the panel reaches across the
// screen, which is what TheOpenShelfAcrossTheScreen checks by removing it.
const std::string kNarrow1 = "tuckrack.shelf1.maxWidth: false\n";
const std::string kIcon2 = "tuckrack.shelf1.icon2.command: C:\\windows\\regedit.exe\n";

// Gives an empty string when the window has no readable class, for instance for a null handle,
// because the buffer starts zeroed. Callers can compare the result without checking the handle
// first.
std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return name;
}

// The watch's checks, counted as its timer messages are taken from the queue.
int watchChecks = 0;
HHOOK checkHook = nullptr;
// Only messages being removed count, since a peek that leaves the message in the queue would see
// it again later. Thread timers such as OwnTimer carry no window, so their class is empty and they
// are passed over.
LRESULT CALLBACK CountChecks(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message->message == WM_TIMER &&
        ClassOf(message->hwnd) == kWatchClassName)
        ++watchChecks;
    return CallNextHookEx(checkHook, code, wParam, lParam);
}

// Tab windows destroyed, by whatever path.
int tabsDestroyed = 0;
HHOOK destroyHook = nullptr;
// The hook is called before the window is gone, so its class can still be read. The comparison is
// for the whole name, which keeps the "Tuckrack-Shelf" panels out of the count. A nonzero result
// would prevent the destruction, so the next hook's answer is passed on.
LRESULT CALLBACK CountDestroyedTabs(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && ClassOf(reinterpret_cast<HWND>(wParam)) == "Tuckrack") ++tabsDestroyed;
    return CallNextHookEx(destroyHook, code, wParam, lParam);
}

bool ownTimerFired = false;
void CALLBACK OwnTimer(HWND, UINT, UINT_PTR, DWORD) { ownTimerFired = true; }

// Message-only windows are shared by every process on the desktop: only
// this process's watch counts. They are listed at once, as children of the
// message windows' root: a walk from one to the next would break off where
// another process destroys its window meanwhile.
BOOL CALLBACK FindOurWatch(HWND window, LPARAM lParam) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || ClassOf(window) != kWatchClassName) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = window;
    // Returning FALSE ends the enumeration at the first match, while TRUE above goes on to the
    // next window.
    return FALSE;
}

// A message-only window has the hidden message root as its parent, so a short-lived probe is
// created just to ask for it. The root outlives the probe, which is destroyed before the search
// and so is not among the windows listed. The result is null if no watch is found.
HWND WatchWindow() {
    HWND probe = CreateWindowExA(0, "STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    HWND root = probe ? GetAncestor(probe, GA_PARENT) : nullptr;
    if (probe) DestroyWindow(probe);
    HWND found = nullptr;
    if (root) EnumChildWindows(root, FindOurWatch, reinterpret_cast<LPARAM>(&found));
    return found;
}

HWND OnlyPanel() {
    auto panels = WindowsOfClass("Tuckrack-Shelf");
    return panels.size() == 1 ? panels[0] : nullptr;
}

// Searches the calls recorded since the last ClearRecords. It tells whether this alpha was set at
// some time since then, not whether it is the window's present state.
bool TransparencySet(HWND window, int alpha) {
    for (const auto& call : bbhost::GetRecords().transparency)
        if (call.window == window && call.alpha == alpha) return true;
    return false;
}

// Turns a size into the right and bottom edges a RECT holds: At(300, 0, 38, 15) is {300, 0, 338,
// 15}.
RECT At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// What the running plugin showed just before the edit.
struct Before {
    std::vector<HWND> tabs;
    // Null if no shelf was open, and then panelRect stays all zero.
    HWND panel = nullptr;
    RECT panelRect = {};
};

// Start brings the plugin up on a given file and remembers its windows in before_. A test then
// changes the file or lets the plugin write it, and pumps messages until the result shows or a
// number of checks has gone by. The two hooks feed the counters that the tests compare.
class LiveSettings : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        watchChecks = tabsDestroyed = 0;
        // Both hooks cover this thread alone, the one whose messages the tests pump. Hook
        // procedures take no user data, which is why the counters are globals and have to be
        // zeroed for each test.
        checkHook = SetWindowsHookExA(WH_GETMESSAGE, CountChecks, nullptr, GetCurrentThreadId());
        destroyHook = SetWindowsHookExA(WH_CBT, CountDestroyedTabs, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        // The hooks stay in place while the base class tears down. What they still count then does
        // no harm, as SetUp zeroes the counters again.
        PluginTest::TearDown();
        UnhookWindowsHookEx(checkHook);
        UnhookWindowsHookEx(destroyHook);
    }

    void Start(const std::string& settings, bool openShelf1 = false) {
        // One test calls Start several times, and ending the plugin in between destroys its tabs;
        // those must not count for the next round.
        tabsDestroyed = 0;
        WriteFileText(ModuleSettings(), settings);
        ASSERT_EQ(Begin(), 0);
        if (openShelf1) {
            SendMessageA(TabsInOrder().at(0), WM_NCLBUTTONUP, HTCAPTION, 0);
            ASSERT_NE(OnlyPanel(), nullptr);
        }
        // Lets messages left over from the start and the click take effect first, so that before_
        // describes a settled state.
        PumpPending();
        before_.tabs = TabsInOrder();
        before_.panel = OnlyPanel();
        if (before_.panel) before_.panelRect = WindowRect(before_.panel);
        // Later checks compare the file with what the test wrote. If the plugin rewrote it at the
        // start, they could not tell that change from one made by a reload.
        ASSERT_EQ(ReadFileText(ModuleSettings()), settings) << "the start corrects nothing in these files";
        ASSERT_NE(WatchWindow(), nullptr) << "the plugin watches its settings file";
    }

    // Pumps until the watch has checked the file n more times.
    bool PumpChecks(int n) {
        // The goal is counted from now, so checks that ran earlier do not shorten the wait.
        const int target = watchChecks + n;
        return PumpUntil([&] { return watchChecks >= target; });
    }

    Before before_;
};

struct HandEdit {
    const char* name;
    std::string start, edited;
    bool openShelf1;
    // Asked again and again while messages are pumped, until it returns true. It must therefore
    // bear being called before the edit has taken effect, and more than once.
    std::function<bool(const Before&)> shown;
};

const HandEdit kHandEdits[] = {
    {"AddAShelf", kShelf1, kShelf1 + kShelf2, false,
     [](const Before& before) {
         auto tabs = TabsInOrder();
         // A tab is 38 long and 15 thick, so it measures 38 by 15 on the top edge and 15 by 38 on
         // the left one. The first handle must be the old one: adding a shelf may not recreate its
         // neighbour.
         return tabs.size() == 2 && tabs[0] == before.tabs[0] && Rect(WindowRect(tabs[1])) == Rect(At(300, 0, 38, 15));
     }},
    {"RemoveAShelf", kShelf1 + kShelf2, kShelf1, false,
     [](const Before& before) { return TabsInOrder() == std::vector<HWND>{before.tabs[0]}; }},
    {"MoveAShelfAlongItsEdge", kShelf1 + kShelf2, "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 250\n" + kShelf2, false,
     [](const Before& before) {
         return TabsInOrder() == before.tabs && Rect(WindowRect(before.tabs[0])) == Rect(At(0, 250, 15, 38));
     }},
    {"MoveAShelfToAnotherEdge", kShelf1 + kShelf2, "tuckrack.shelf1.x: 500\ntuckrack.shelf1.y: 585\n" + kShelf2, false,
     [](const Before& before) {
         // The top at 585 puts the tab on the bottom edge, so the same window must also turn from
         // upright to lying.
         return TabsInOrder() == before.tabs && Rect(WindowRect(before.tabs[0])) == Rect(At(500, 585, 38, 15));
     }},
    {"AShelfsIconSize", kShelf1 + kShelf2, kShelf1 + kShelf2 + "tuckrack.shelf2.iconSize: 48\n", false,
     [](const Before& before) {
         // The larger icons lengthen the tab by 16, from 38 to 54, and leave its thickness at 15.
         return TabsInOrder() == before.tabs && Rect(WindowRect(before.tabs[1])) == Rect(At(300, 0, 54, 15));
     }},
    {"AShelfNoLongerOnTop", kShelf1 + kShelf2, kShelf1 + kShelf2 + "tuckrack.shelf2.alwaysOnTop: false\n", false,
     [](const Before& before) {
         return TabsInOrder() == before.tabs && !Topmost(before.tabs[1]) && Topmost(before.tabs[0]);
     }},
    {"AShelfMadeTransparent", kShelf1 + kShelf2, kShelf1 + kShelf2 + "tuckrack.shelf2.transparent: true\n", false,
     [](const Before& before) {
         // This file sets no tuckrack.alpha, so 160 is the value used without one. Shelf 1 is
         // checked too, because the setting belongs to shelf 2 alone.
         return TabsInOrder() == before.tabs && TransparencySet(before.tabs[1], 160) &&
                !TransparencySet(before.tabs[0], 160);
     }},
    {"TheOpenShelfAcrossTheScreen", kShelf1 + kNarrow1 + kIcon1 + kShelf2, kShelf1 + kIcon1 + kShelf2, true,
     [](const Before& before) {
         HWND panel = OnlyPanel();
         // The panel starts where the tab ends, at 15, and 15 + 785 reaches the right edge at 800.
         // It must be the window that was already open, resized and not reopened.
         return TabsInOrder() == before.tabs && panel == before.panel &&
                Rect(WindowRect(panel)) == Rect(At(15, 100, 785, 38));
     }},
    {"DoubleClickModeSwitchedOn", kShelf1 + kNarrow1 + kIcon1 + kShelf2,
     "tuckrack.dblClick: true\n" + kShelf1 + kNarrow1 + kIcon1 + kShelf2, true,
     [](const Before& before) {
         // A single click on the icon runs it until the mode takes effect.
         const size_t launched = bbhost::GetRecords().executes.size();
         const LPARAM first = MAKELPARAM(3 + 16, 3 + 16);
         SendMessageA(before.panel, WM_LBUTTONDOWN, MK_LBUTTON, first);
         SendMessageA(before.panel, WM_LBUTTONUP, 0, first);
         // Each call clicks once. The first finds no launch, causes one and returns false; once
         // the mode is on, a click adds nothing and the count stays as it was. Requiring an
         // earlier launch keeps a click that misses the icon from passing as success.
         return launched > 0 && bbhost::GetRecords().executes.size() == launched;
     }},
    {"TheGlobalAlphaOfATransparentShelf",
     "tuckrack.alpha: 160\n" + kShelf1 + "tuckrack.shelf1.transparent: true\n" + kShelf2,
     "tuckrack.alpha: 200\n" + kShelf1 + "tuckrack.shelf1.transparent: true\n" + kShelf2, false,
     [](const Before& before) {
         return TabsInOrder() == before.tabs && TransparencySet(before.tabs[0], 200) &&
                !TransparencySet(before.tabs[1], 200);
     }},
    {"AnIconAddedToTheOpenShelf", kShelf1 + kNarrow1 + kIcon1 + kShelf2, kShelf1 + kNarrow1 + kIcon1 + kIcon2 + kShelf2,
     true,
     [](const Before& before) {
         HWND panel = OnlyPanel();
         RECT rect = panel ? WindowRect(panel) : RECT{};
         // One more icon widens the panel by one cell step of 35 and leaves its height alone. If
         // the panel were gone, the zero rectangle above keeps WindowRect from being called on
         // null.
         return TabsInOrder() == before.tabs && panel == before.panel && ToolCount(panel) == 2 &&
                rect.bottom - rect.top == before.panelRect.bottom - before.panelRect.top &&
                rect.right - rect.left == (before.panelRect.right - before.panelRect.left) + 35;
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const HandEdit& edit, std::ostream* out) { *out << edit.name; }

class HandEdits : public LiveSettings, public ::testing::WithParamInterface<HandEdit> {};

TEST_P(HandEdits, ShowWithinTwoChecksAndTheFileStaysAsWritten) {
    WorkAreaScope area(kScreen);
    const HandEdit& c = GetParam();
    Start(c.start, c.openShelf1);
    // Drops the calls made during the start, which could otherwise satisfy a shown function before
    // the edit has been read.
    bbhost::ClearRecords();
    const int checksBefore = watchChecks;
    WriteFileText(ModuleSettings(), c.edited);
    EXPECT_TRUE(PumpUntil([&] { return c.shown(before_); })) << "the edit shows without a restart";
    EXPECT_LE(watchChecks - checksBefore, 2) << "two checks that agree are enough";
    EXPECT_EQ(ReadFileText(ModuleSettings()), c.edited) << "the file stays as the user wrote it";
    // Negative when a shelf was added (1 - 2 = -1), and then no tab may be destroyed. Removing one
    // of two gives 1, so exactly one tab has to go.
    const int removed = static_cast<int>(before_.tabs.size()) - static_cast<int>(TabsInOrder().size());
    EXPECT_EQ(tabsDestroyed, removed > 0 ? removed : 0) << "only removed shelves lose their windows";
}

INSTANTIATE_TEST_SUITE_P(Tuckrack, HandEdits, ::testing::ValuesIn(kHandEdits),
                         [](const ::testing::TestParamInfo<HandEdit>& info) { return std::string(info.param.name); });

TEST_F(LiveSettings, ASavePassingThroughAnIncompleteFileDestroysNoTab) {
    WorkAreaScope area(kScreen);
    const std::string whole = kShelf1 + kIcon1 + kShelf2;
    const std::string saved = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 250\n" + kIcon1 + kShelf2;
    // The cut drops the last four characters of shelf 1's text, "100" and the line break. What
    // remains ends in "tuckrack.shelf1.y: " without a value, and the icon and shelf 2 are missing
    // altogether.
    const struct {
        const char* what;
        bool remove;
        std::string incomplete;
    } cases[] = {
        {"emptied first", false, ""},
        {"cut in the middle of a line", false, whole.substr(0, kShelf1.size() - 4)},
        {"removed for a moment", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(whole, true);
        if (c.remove)
            ASSERT_TRUE(DeleteFileA(ModuleSettings().c_str()));
        else
            WriteFileText(ModuleSettings(), c.incomplete);
        // Makes sure that a check falls while the file is incomplete. If the whole file were
        // written back at once, the watch might never meet the broken state and the test would
        // prove nothing.
        ASSERT_TRUE(PumpChecks(1)) << "the watch sees the incomplete file";
        WriteFileText(ModuleSettings(), saved);
        EXPECT_TRUE(PumpUntil([&] { return WindowRect(before_.tabs[0]).top == 250; })) << "the whole file shows";
        EXPECT_EQ(TabsInOrder(), before_.tabs);
        EXPECT_EQ(tabsDestroyed, 0);
        EXPECT_EQ(OnlyPanel(), before_.panel) << "the open shelf stays open";
        EXPECT_EQ(ToolCount(before_.panel), 1);
        EXPECT_EQ(ReadFileText(ModuleSettings()), saved);
        // Each round ends and unloads the plugin, so the next Start begins afresh with the old
        // settings.
        End();
        Unload();
    }
}

// The file as it stands: what a check of the test compares, also while the
// file cannot be read.
struct Stamp {
    ULONGLONG size = 0;
    ULONGLONG written = 0;
    bool operator==(const Stamp& other) const { return size == other.size && written == other.written; }
};
Stamp StampOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
    return {static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
            static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime};
}

// A save that leaves the file without a shelf for longer than the watch
// takes to settle (an editor that empties the file first and then waits on
// its own dialog, a slow disk or share) keeps every tab and the open panel,
// writes nothing, and the whole file shows once it comes.
class HeldFiles : public LiveSettings {
protected:
    const std::string whole_ = "tuckrack.alpha: 160\n" + kShelf1 + kNarrow1 + kIcon1 + kShelf2;
    // The whole file that comes at last: shelf 1 lower, with a second icon.
    const std::string saved_ = "tuckrack.alpha: 160\ntuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 250\n" + kNarrow1 +
                               kIcon1 + kIcon2 + kShelf2;

    // saved_ shows in the same tabs and the same open panel, and stays as written.
    void ExpectSavedShown() {
        EXPECT_TRUE(PumpUntil([&] { return WindowRect(before_.tabs[0]).top == 250 && ToolCount(before_.panel) == 2; }))
            << "the whole file shows";
        EXPECT_EQ(TabsInOrder(), before_.tabs);
        EXPECT_EQ(tabsDestroyed, 0);
        EXPECT_EQ(OnlyPanel(), before_.panel) << "the open shelf stays open";
        EXPECT_EQ(ReadFileText(ModuleSettings()), saved_);
    }

    bool ShelvesAsBefore() {
        return TabsInOrder() == before_.tabs && tabsDestroyed == 0 && OnlyPanel() == before_.panel &&
               IsWindowVisible(before_.panel) && ToolCount(before_.panel) == 1;
    }

    // Pumps through three more checks of the watch, and answers whether the
    // shelves and the file stayed as they were at every message.
    bool HeldForThreeChecks(const std::function<bool()>& fileAsLeft) {
        bool held = true;
        const int target = watchChecks + 3;
        EXPECT_TRUE(PumpUntil([&] {
            held = held && ShelvesAsBefore() && fileAsLeft();
            return !held || watchChecks >= target;
        })) << "the watch checks on";
        return held;
    }
};

TEST_F(HeldFiles, AFileWithoutAShelfKeepsTheShelvesUntilTheWholeOneSettles) {
    WorkAreaScope area(kScreen);
    const struct {
        const char* what;
        std::string left;  // what the file holds meanwhile
        bool unreadable;
    } cases[] = {
        {"emptied in place", "", false},
        {"cut before shelf 1's x", "tuckrack.alpha: 160\ntuckrack.shel", false},
        {"with shelf 1's x in other letters only", "tuckrack.alpha: 160\nTuckrack.Shelf1.X: 0\n" + kShelf2, false},
        {"emptied and opened with no sharing", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(whole_, true);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.unreadable) {
            held = CreateFileA(ModuleSettings().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            ASSERT_EQ(CreateFileA(ModuleSettings().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr),
                      INVALID_HANDLE_VALUE)
                << "the file cannot be read";
        } else {
            WriteFileText(ModuleSettings(), c.left);
        }
        const Stamp left = StampOf(ModuleSettings());
        EXPECT_TRUE(HeldForThreeChecks([&] {
            return StampOf(ModuleSettings()) == left && (c.unreadable || ReadFileText(ModuleSettings()) == c.left);
        })) << "every tab and the open panel stay, and nothing is written";
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

        WriteFileText(ModuleSettings(), saved_);
        ExpectSavedShown();
        End();
        Unload();
    }
}

// A program that keeps the file open to rename it lets the watch read it
// but not the host, through which every setting is read: the whole file is
// taken once the host can read it, and not before.
TEST_F(HeldFiles, AFileTheHostCannotReadIsTakenOnceItCan) {
    WorkAreaScope area(kScreen);
    Start(whole_, true);
    WriteFileText(ModuleSettings(), saved_);
    HANDLE held = CreateFileA(ModuleSettings().c_str(), GENERIC_READ | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    FILE* host = fopen(ModuleSettings().c_str(), "rb");
    EXPECT_EQ(host, nullptr) << "the host's way of reading is kept out";
    if (host) fclose(host);
    const Stamp left = StampOf(ModuleSettings());
    EXPECT_TRUE(HeldForThreeChecks([&] { return StampOf(ModuleSettings()) == left; }))
        << "every tab and the open panel stay, and nothing is written";
    CloseHandle(held);
    ExpectSavedShown();
}

TEST_F(HeldFiles, AFileBackAsItWasAfterTheHoldChangesNothing) {
    WorkAreaScope area(kScreen);
    Start(whole_, true);
    WriteFileText(ModuleSettings(), "");
    EXPECT_TRUE(HeldForThreeChecks([&] { return ReadFileText(ModuleSettings()).empty(); }));
    bbhost::ClearRecords();
    WriteFileText(ModuleSettings(), whole_);
    EXPECT_TRUE(PumpChecks(3));
    EXPECT_TRUE(ShelvesAsBefore());
    EXPECT_TRUE(bbhost::GetRecords().reads.empty()) << "no setting was read again";
    EXPECT_TRUE(bbhost::GetRecords().writes.empty());
    EXPECT_EQ(ReadFileText(ModuleSettings()), whole_);
}

// A toggle chosen meanwhile writes its key, and the position of its shelf
// that the file lost, into the emptied file: what that leaves holds shelf 1
// and is still no file to apply, until the whole one comes from elsewhere.
TEST_F(HeldFiles, OwnWritesIntoAHeldFileAreHeldWithIt) {
    WorkAreaScope area(kScreen);
    Start(whole_, true);
    WriteFileText(ModuleSettings(), "");
    EXPECT_TRUE(HeldForThreeChecks([&] { return ReadFileText(ModuleSettings()).empty(); }));
    bbhost::Broadcast("@TuckrackToggleTransparency 1");
    PumpPending();
    const std::string written = ReadFileText(ModuleSettings());
    ASSERT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), "0") << written;
    ASSERT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.transparent:"), "true") << written;
    ASSERT_TRUE(TransparencySet(before_.tabs[0], 160));
    EXPECT_TRUE(HeldForThreeChecks([&] { return ReadFileText(ModuleSettings()) == written; }))
        << "the toggle's file is not applied, and the reload writes nothing into it";

    bbhost::ClearRecords();
    WriteFileText(ModuleSettings(), saved_);
    ExpectSavedShown();
    EXPECT_TRUE(TransparencySet(before_.tabs[0], 255)) << "as the file says, without the toggle";
}

struct OwnWrite {
    const char* name;
    std::function<void(const Before&)> act;
};

const OwnWrite kOwnWrites[] = {
    {"AToggle", [](const Before&) { bbhost::Broadcast("@TuckrackToggleTransparency 2"); }},
    {"AGlobalToggle", [](const Before&) { bbhost::Broadcast("@TuckrackToggleBorder 1"); }},
    {"AnIconSize", [](const Before&) { bbhost::Broadcast("@TuckrackSize48 2"); }},
    {"AMove",
     [](const Before& before) {
         // Moves the tab down its edge from y = 100 to 300 at its usual size, which makes the
         // plugin save the new place.
         SetWindowPos(before.tabs[0], nullptr, 0, 300, 15, 38, SWP_NOZORDER | SWP_NOACTIVATE);
     }},
    {"ADrop",
     [](const Before& before) {
         SendMessageA(before.panel, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\windows\\winhlp32.exe"})), 0);
     }},
    {"AnIconDelete", [](const Before&) { bbhost::Broadcast("@TuckrackIconDelete 1 0"); }},
    // A host that rewrites the open file in place, as some do.
    {"AToggleWrittenInPlace",
     [](const Before&) {
         // Has to be set before the broadcast, since the write happens as a result of it.
         bbhost::SetWritesInPlace(true);
         bbhost::Broadcast("@TuckrackToggleAlwaysOnTop 2");
     }},
    {"AMoveWrittenInPlace",
     [](const Before& before) {
         bbhost::SetWritesInPlace(true);
         SetWindowPos(before.tabs[0], nullptr, 0, 300, 15, 38, SWP_NOZORDER | SWP_NOACTIVATE);
     }},
};

void PrintTo(const OwnWrite& write, std::ostream* out) { *out << write.name; }

class OwnWrites : public LiveSettings, public ::testing::WithParamInterface<OwnWrite> {};

TEST_P(OwnWrites, ReloadNothing) {
    WorkAreaScope area(kScreen);
    // Shelf 1 is opened because the drop goes to its panel, and it has icons so that the delete
    // has one to remove.
    Start(kShelf1 + kIcon1 + kIcon2 + kShelf2, true);
    const std::string start = ReadFileText(ModuleSettings());
    GetParam().act(before_);
    PumpPending();
    // Without a changed file there would be nothing for the watch to mistake for a hand edit, and
    // the checks below would pass for no reason.
    ASSERT_NE(ReadFileText(ModuleSettings()), start) << "the action wrote the file";
    // The action may itself read settings or set transparency, so the records are cleared after it
    // and not before.
    bbhost::ClearRecords();
    // A hand edit shows within two checks, so a wrong reload would have happened by the third.
    EXPECT_TRUE(PumpChecks(3));
    EXPECT_TRUE(bbhost::GetRecords().reads.empty()) << "no setting was read again";
    EXPECT_TRUE(bbhost::GetRecords().transparency.empty());
    EXPECT_EQ(TabsInOrder(), before_.tabs);
    EXPECT_EQ(tabsDestroyed, 0);
}

INSTANTIATE_TEST_SUITE_P(Tuckrack, OwnWrites, ::testing::ValuesIn(kOwnWrites),
                         [](const ::testing::TestParamInfo<OwnWrite>& info) { return std::string(info.param.name); });

// The watch must ignore the plugin's own writes, yet here one lands on top of an edit it has not
// seen. Taking the whole file as its own would lose the move to 250, and writing back old values
// would undo it in the file, so both the windows and the file are checked.
TEST_F(LiveSettings, AnEditJustBeforeAnOwnWriteStillShows) {
    WorkAreaScope area(kScreen);
    Start(kShelf1 + kShelf2);
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 250\n" + kShelf2);
    // Before any check has seen the edit, the plugin writes a key of its own.
    bbhost::Broadcast("@TuckrackToggleAlwaysOnTop 2");
    EXPECT_TRUE(PumpUntil([&] { return WindowRect(before_.tabs[0]).top == 250; }));
    EXPECT_FALSE(Topmost(before_.tabs[1])) << "the toggle holds";
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf2.alwaysOnTop:"), "false");
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), "250");
}

TEST_F(LiveSettings, ChangedIconsTakeAwayAnIconMenuShownForTheOldList) {
    WorkAreaScope area(kScreen);
    Start(kShelf1 + kNarrow1 + kIcon1 + kIcon2 + kShelf2, true);
    // A right-click on the second cell: its menu's commands name position 1.
    const LPARAM second = MAKELPARAM(3 + 35 + 16, 3 + 16);
    // The point is at x = 3 + 35 + 16 = 54, inside the second cell.
    SendMessageA(before_.panel, WM_RBUTTONDOWN, MK_RBUTTON, second);
    SendMessageA(before_.panel, WM_RBUTTONUP, 0, second);
    // The pointer is kept only to ask the host about it later. The menu is expected to be gone by
    // then, so it must not be dereferenced.
    Menu* iconMenu = bbhost::LastShownMenu();
    ASSERT_NE(iconMenu, nullptr);
    // The first icon deleted by hand: the second is the first now.
    WriteFileText(ModuleSettings(),
                  kShelf1 + kNarrow1 + "tuckrack.shelf1.icon1.command: C:\\windows\\regedit.exe\n" + kShelf2);
    EXPECT_TRUE(PumpUntil([&] { return ToolCount(before_.panel) == 1; }));
    EXPECT_FALSE(bbhost::IsLiveMenu(iconMenu)) << "its positions would name other icons now";
    EXPECT_EQ(OnlyPanel(), before_.panel);
}

std::string ShelfIcon(int n, const std::string& command) {
    return "tuckrack.shelf1.icon" + std::to_string(n) + ".command: " + command + "\n";
}

// The icons the panel shows, by the texts of its tooltip's tools, in order.
std::vector<std::string> ShownTooltips(HWND panel) {
    std::vector<std::string> texts;
    for (int id = 0, count = ToolCount(panel); id < count; ++id) texts.push_back(ToolOf(panel, id).text);
    return texts;
}

// The menu of the open shelf's first icon was shown, then the file was
// saved by hand and Delete Icon chosen before the watch applied the edit:
// the icon deleted is the one the menu was shown for, wherever the edit put
// it, and nothing the edit wrote is lost. When the file no longer holds
// that icon alone, nothing is written and the user is told.
TEST_F(LiveSettings, DeleteIconFromAMenuShownBeforeAHandEditDeletesTheIconItWasShownFor) {
    WorkAreaScope area(kScreen);
    const std::string mine = "C:\\windows\\winhlp32.exe", notepad = "C:\\windows\\notepad.exe",
                      regedit = "C:\\windows\\regedit.exe";
    const std::string gone =
        "The icon \"notepad.exe\" is no longer where the shelf showed it: the settings file has changed. "
        "Nothing was written.";
    const struct {
        const char* what;
        std::string edited, after;  // the file as saved by hand, and after the delete
        bool refused;
        std::vector<std::string> shown;
    } cases[] = {
        {"an icon put in front of it",
         kShelf1 + kNarrow1 + ShelfIcon(1, mine) + ShelfIcon(2, notepad) + ShelfIcon(3, regedit) + kShelf2,
         kShelf1 + kNarrow1 + ShelfIcon(1, mine) + ShelfIcon(2, regedit) + kShelf2, false,
         {"winhlp32.exe", "regedit.exe"}},
        {"the icon changed by hand",
         kShelf1 + kNarrow1 + kIcon1 + "tuckrack.shelf1.icon1.tooltip: Mine\n" + kIcon2 + kShelf2, "", true,
         {"Mine", "regedit.exe"}},
        {"the icon twice behind a new one",
         kShelf1 + kNarrow1 + ShelfIcon(1, mine) + ShelfIcon(2, notepad) + ShelfIcon(3, notepad) +
             ShelfIcon(4, regedit) + kShelf2,
         "", true, {"winhlp32.exe", "notepad.exe", "notepad.exe", "regedit.exe"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(kShelf1 + kNarrow1 + kIcon1 + kIcon2 + kShelf2, true);
        ASSERT_EQ(ShownTooltips(before_.panel), (std::vector<std::string>{"notepad.exe", "regedit.exe"}));
        const LPARAM first = MAKELPARAM(3 + 16, 3 + 16);
        SendMessageA(before_.panel, WM_RBUTTONDOWN, MK_RBUTTON, first);
        SendMessageA(before_.panel, WM_RBUTTONUP, 0, first);
        Menu* iconMenu = bbhost::LastShownMenu();
        ASSERT_NE(iconMenu, nullptr);
        // Saved as an editor saves it; the watch takes it only after two
        // checks half a second apart, so the menu is chosen before that.
        WriteFileText(ModuleSettings(), c.edited);
        {
            MessageBoxCatcher boxes;
            ASSERT_TRUE(bbhost::ChooseMenuItem(iconMenu, "Delete Icon"));
            if (c.refused) {
                EXPECT_EQ(ReadFileText(ModuleSettings()), c.edited) << "nothing was written";
                ASSERT_EQ(boxes.Boxes().size(), 1u);
                EXPECT_EQ(boxes.Boxes()[0].text, gone);
                EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
            } else {
                EXPECT_EQ(ReadFileText(ModuleSettings()), c.after) << "the icon shown went, the hand edit's stayed";
                EXPECT_TRUE(boxes.Boxes().empty());
            }
        }
        EXPECT_TRUE(PumpUntil([&] { return ShownTooltips(before_.panel) == c.shown; })) << "the panel shows the file";
        EXPECT_EQ(OnlyPanel(), before_.panel) << "the shelf stays open";
        EXPECT_EQ(TabsInOrder(), before_.tabs);
        End();
        Unload();
    }
}

// A shelf upright on the left edge, with one icon of its own.
std::string ShelfOnTheLeft(int shelf, int y, const std::string& icon) {
    const std::string key = "tuckrack.shelf" + std::to_string(shelf) + ".";
    return key + "x: 0\n" + key + "y: " + std::to_string(y) + "\n" + key + "icon1.command: C:\\" + icon + ".exe\n";
}

// Remove Shelf chosen from a tab's menu after the file was saved by hand
// with other shelf numbers, before the watch applied it: the shelf removed
// is the one the tab shows, under whatever number the edit gave it, and a
// shelf the edit removed or changed is not removed again in its place.
TEST_F(LiveSettings, RemoveShelfBeforeAHandEditIsShownRemovesTheShelfTheTabShows) {
    WorkAreaScope area(kScreen);
    const std::string one = ShelfOnTheLeft(1, 100, "one"), two = ShelfOnTheLeft(2, 250, "two"),
                      three = ShelfOnTheLeft(3, 400, "three");
    const struct {
        const char* what;
        std::string edited;
        int chosen;  // the tab whose menu is used
        std::string after;
        std::vector<std::string> shown;  // the tabs' rectangles then, in order
    } cases[] = {
        {"a shelf put in front of it",
         ShelfOnTheLeft(1, 500, "new") + ShelfOnTheLeft(2, 100, "one") + ShelfOnTheLeft(3, 250, "two") +
             ShelfOnTheLeft(4, 400, "three"),
         2, ShelfOnTheLeft(1, 500, "new") + ShelfOnTheLeft(2, 100, "one") + ShelfOnTheLeft(3, 400, "three"),
         {"(0, 500, 15, 38)", "(0, 100, 15, 38)", "(0, 400, 15, 38)"}},
        {"the shelf before it removed", one + ShelfOnTheLeft(2, 400, "three"), 3, one, {"(0, 100, 15, 38)"}},
        {"its shelf removed", one + ShelfOnTheLeft(2, 400, "three"), 2, "", {"(0, 100, 15, 38)", "(0, 400, 15, 38)"}},
        {"its shelf changed", one + two + "tuckrack.shelf2.iconSize: 48\n" + three, 2, "",
         {"(0, 100, 15, 38)", "(0, 250, 15, 54)", "(0, 400, 15, 38)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(one + two + three);
        ASSERT_EQ(before_.tabs.size(), 3u);
        SendMessageA(before_.tabs[c.chosen - 1], WM_NCRBUTTONUP, HTCAPTION, 0);
        Menu* tabMenu = bbhost::LastShownMenu();
        ASSERT_NE(tabMenu, nullptr);
        WriteFileText(ModuleSettings(), c.edited);
        {
            MessageBoxCatcher boxes(IDYES);
            ASSERT_TRUE(bbhost::ChooseMenuItem(tabMenu, "Remove Shelf"));
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            if (c.after.empty()) {
                EXPECT_EQ(ReadFileText(ModuleSettings()), c.edited) << "nothing was written";
                EXPECT_EQ(boxes.Boxes()[0].text, "Shelf " + std::to_string(c.chosen) +
                                                     " is no longer where the shelves showed it: the settings file "
                                                     "has changed. Nothing was written.");
            } else {
                EXPECT_EQ(ReadFileText(ModuleSettings()), c.after) << "the shelf shown went, the hand edit's stayed";
                EXPECT_EQ(boxes.Boxes()[0].text.rfind("Remove shelf " + std::to_string(c.chosen) + "?", 0), 0u)
                    << boxes.Boxes()[0].text;
            }
        }
        std::vector<std::string> shown;
        EXPECT_TRUE(PumpUntil([&] {
            shown.clear();
            for (HWND tab : TabsInOrder()) shown.push_back(Rect(WindowRect(tab)));
            return shown == c.shown;
        })) << "the shelves show the file; they show " << ::testing::PrintToString(shown);
        End();
        Unload();
    }
}

TEST_F(LiveSettings, EndPluginEndsTheWatching) {
    WorkAreaScope area(kScreen);
    Start(kShelf1);
    // Shows that the counter moves while the plugin runs; otherwise an unchanged count after End
    // would mean nothing.
    ASSERT_TRUE(PumpChecks(1)) << "the watch checks while the plugin runs";
    End();
    EXPECT_EQ(WatchWindow(), nullptr);
    WNDCLASSA watchClass;
    // The class was registered for the DLL's module, so this is asked while the DLL is still
    // loaded; Unload comes at the end of the test.
    EXPECT_FALSE(GetClassInfoA(Module(), kWatchClassName, &watchClass));
    const int checksAtEnd = watchChecks;

    WriteFileText(ModuleSettings(), kShelf1 + kShelf2);
    ownTimerFired = false;
    // Three intervals would be time enough for a surviving watch to notice the edit above. With no
    // window given, the system picks the timer's id, and KillTimer needs that returned value.
    UINT_PTR timer = SetTimer(nullptr, 0, 3 * kWatchIntervalMs, OwnTimer);
    ASSERT_NE(timer, 0u);
    EXPECT_TRUE(PumpUntil([] { return ownTimerFired; }));
    KillTimer(nullptr, timer);
    EXPECT_EQ(watchChecks, checksAtEnd) << "no check after the end";
    EXPECT_TRUE(Tabs().empty());
    EXPECT_EQ(ReadFileText(ModuleSettings()), kShelf1 + kShelf2);
    Unload();
    // Pumping once more after the unload would bring out a message still bound for the DLL's code,
    // which is no longer there to receive it.
    PumpPending();
}

}  // namespace
