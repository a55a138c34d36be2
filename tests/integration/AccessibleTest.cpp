// What a screen reader sees: the panel and the tab read from another
// process, as readers do, whatever COM the host's thread started; the
// methods a reader calls, here in the process; and objects that outlive
// their windows and the module.
#include <objbase.h>
#include <oleacc.h>

#include "Harness.h"
#include "OtherProgram.h"

namespace {

// The margin left of the first cell and above the row, and also the gap that kStep adds to an
// icon's 32 pixels.
constexpr int kSpacing = 3;
constexpr int kStep = 35;  // icon size 32 plus the gap
constexpr char kPanelClass[] = "Tuckrack-Shelf";

// One icon as the settings file names it; the same two strings are expected back from the reader
// as description (command) and name (tooltip).
struct Icon {
    const char* command;
    const char* tooltip;
};
// Entry n is icon n+1 in the settings and child id n+1 for a reader: pressing child 2 must launch
// kIcons[1], the mail program.
const Icon kIcons[] = {{"C:\\apps\\paint.exe", "Paint"}, {"C:\\apps\\mail.exe", "Mail for all"},
                       {"C:\\apps\\sheet.exe", "Sheets"}};
// Must match the length of kIcons, since the loops index the table up to this count.
constexpr int kIconCount = 3;

// The settings lines of one shelf, placed at x 0 and the given y, with every icon of kIcons.
// Shelves and icons are numbered from 1 in the keys, as in "tuckrack.shelf1.icon1.command". The
// text ends in a newline, so the texts of two shelves can be joined as they are.
std::string ShelfText(int shelf, int y) {
    std::string prefix = "tuckrack.shelf" + std::to_string(shelf) + ".";
    std::string text = prefix + "x: 0\n" + prefix + "y: " + std::to_string(y) + "\n" + prefix + "maxWidth: false\n";
    for (int n = 0; n < kIconCount; ++n) {
        std::string icon = prefix + "icon" + std::to_string(n + 1) + ".";
        text += icon + "command: " + kIcons[n].command + "\n" + icon + "tooltip: " + kIcons[n].tooltip + "\n";
    }
    return text;
}

// Left, top, width and height, the form in which accLocation gives a place, so the result can be
// compared with the reader's text. A rectangle from (10, 20) to (42, 52) gives "10,20,32,32".
std::string Location(RECT rect) {
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right - rect.left) +
           "," + std::to_string(rect.bottom - rect.top);
}

// The argument that tells an IAccessible method which element is meant: 0 (CHILDID_SELF) for the
// object itself, 1 and up for its icons. A VT_I4 variant owns nothing, so callers can pass it on
// without clearing it.
VARIANT Child(long id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

// The role the system's standard object for the window reports, as
// "result role", the way the reader writes it.
std::string StandardWindowRole(HWND window) {
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_WINDOW, IID_IAccessible, reinterpret_cast<void**>(&standard))))
        return "none";
    VARIANT role;
    VariantInit(&role);
    // A failure here is no reason to stop: the result code is half of what is compared, so the
    // plugin's parent must fail in the same way as the system's object does.
    HRESULT result = standard->get_accRole(Child(CHILDID_SELF), &role);
    standard->Release();
    // An HRESULT has 32 bits, so the text is eight hex digits and a terminator; S_OK becomes
    // "00000000".
    char text[16];
    snprintf(text, sizeof(text), "%08lx", static_cast<unsigned long>(result));
    // VariantInit left the variant empty, so a call that wrote no role ends up as -1.
    return std::string(text) + " " + std::to_string(role.vt == VT_I4 ? role.lVal : -1);
}

// Every call a reader makes.
const char* const kReaderCalls[] = {
    "typeInfoCount", "typeInfo", "parent", "count", "child", "name", "childName", "value",
    "description", "role", "state", "help", "helpTopic", "shortcut", "focus", "selection",
    "action", "select", "location", "navigate", "hitTest", "press", "rename", "revalue",
};

// What the reader wrote of an object it got and asked, under the prefix.
void ExpectHeld(Report& report, const std::string& prefix) {
    // A failed ASSERT leaves just this helper; the calling test goes on with its other checks.
    ASSERT_EQ(report[prefix + "object"], "yes") << prefix;
    EXPECT_EQ(report[prefix + "before"], "00000000") << prefix;
}

// Every call the reader made under the prefix failed.
void ExpectEveryCallFails(Report& report, const std::string& prefix) {
    for (const char* call : kReaderCalls) {
        const std::string& result = report[prefix + call];
        // Failure codes have the top bit set, so 80010108 passes, while S_FALSE, written 00000001,
        // does not. An empty result, where the reader wrote nothing, is caught too.
        EXPECT_EQ(result.substr(0, 1), "8") << prefix << call << " fails: " << result;
    }
}

class AccessibleShelf : public PluginTest {
protected:
    // Sends the button release that a click on the first tab ends with. The click toggles the
    // shelf: a second call closes the panel and returns null, and tests use it that way.
    // SendMessage returns after the tab has handled it, so Panel can look at once.
    HWND OpenFirstShelf() {
        SendMessageA(TabsInOrder()[0], WM_NCLBUTTONUP, HTCAPTION, 0);
        return Panel();
    }
    HWND Panel() const {
        // Null stands for no panel and also for two or more, so a test that opens a second shelf
        // at the same time can't use this.
        auto panels = WindowsOfClass(kPanelClass);
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    // Cell i of the row, on the screen.
    RECT CellOnScreen(HWND panel, int i) const {
        // In client coordinates cell 1 has its left edge at 3 + 35 = 38 and its right edge at 70;
        // the row spans 3 to 35 from top to bottom.
        RECT cell = {kSpacing + i * kStep, kSpacing, kSpacing + i * kStep + 32, kSpacing + 32};
        // With a count of 2 the RECT is converted as its two corner points; a null target window
        // means the screen.
        MapWindowPoints(panel, nullptr, reinterpret_cast<POINT*>(&cell), 2);
        return cell;
    }
    std::string Out(const char* name) const { return Folder() + name + ".txt"; }
    // Ends the plugin and unloads it while the reader holds its objects,
    // then lets the reader make its last calls and end.
    void EndAndUnloadUnder(OtherProgram& reader, const NamedEvent& go) {
        // The event is set after the unload, so that the reader's last calls meet a host without
        // the plugin's code. TearDown later finds the plugin ended and the module gone, and does
        // neither again.
        End();
        Unload();
        go.Set();
        ASSERT_TRUE(reader.Wait());
        EXPECT_EQ(reader.ExitCode(), 0u) << "the reader lives";
    }
};

// What the host's thread did with COM before the plugin started.
enum class HostCom { None, SingleThreaded, MultiThreaded };

// This thread's apartment, told by what joining a single-threaded one
// answers, which is undone at once.
HostCom ThreadApartment() {
    // A thread without COM answers S_OK, one already in a single-threaded apartment S_FALSE, and
    // one in the multithreaded apartment RPC_E_CHANGED_MODE.
    HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_OK and S_FALSE both add to the thread's count of initialisations and must be paid back.
    // RPC_E_CHANGED_MODE adds nothing; a CoUninitialize there would take away the host's own.
    if (SUCCEEDED(result)) CoUninitialize();
    return result == S_OK ? HostCom::None : result == S_FALSE ? HostCom::SingleThreaded : HostCom::MultiThreaded;
}

// Runs its tests once for every HostCom value. The host's thread joins its apartment in SetUp,
// before a test calls Begin, so the plugin finds COM in that state.
class ScreenReader : public AccessibleShelf, public ::testing::WithParamInterface<HostCom> {
protected:
    void SetUp() override {
        AccessibleShelf::SetUp();
        if (GetParam() == HostCom::SingleThreaded) {
            // S_FALSE would mean that an earlier test left the thread initialised, so S_OK is
            // asked for and not just success.
            ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        }
        if (GetParam() == HostCom::MultiThreaded) {
            ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        }
    }
    void TearDown() override {
        // The plugin is ended and unloaded first, while the thread is still in its apartment; COM
        // is left last, and only where SetUp joined it.
        AccessibleShelf::TearDown();
        if (GetParam() != HostCom::None) CoUninitialize();
    }
};

TEST_P(ScreenReader, ReadsThePanelAndItsIconsFromAnotherProcessAndPressesOne) {
    WriteFileText(ModuleSettings(), ShelfText(1, 300));
    ASSERT_EQ(Begin(), 0);
    HWND panel = OpenFirstShelf();
    ASSERT_NE(panel, nullptr);
    // A window handle is valid in other processes too, so the reader gets it as a plain number.
    Report report = RunReader("read " + Decimal(panel), Out("panel"));
    ASSERT_EQ(report["object"], "yes");
    EXPECT_EQ(report["role"], std::to_string(ROLE_SYSTEM_TOOLBAR));
    EXPECT_EQ(report["name"], "Shelf 1");
    // The parent answers as the system's own object for the window does
    // (Wine's knows no role yet; Windows' is ROLE_SYSTEM_WINDOW).
    EXPECT_EQ(report["parent.result"], "00000000");
    EXPECT_EQ(report["parent.query"], "00000000");
    EXPECT_EQ(report["parent.roleResult"] + " " + report["parent.role"], StandardWindowRole(panel));
    EXPECT_EQ(report["location"], Location(WindowRect(panel)));
    EXPECT_EQ(report["count"], std::to_string(kIconCount));
    // The loop below reads the lines of three children; with another count its failures would say
    // nothing new.
    ASSERT_EQ(report["children"], std::to_string(kIconCount));
    for (int n = 0; n < kIconCount; ++n) {
        std::string prefix = "child" + std::to_string(n + 1) + ".";
        EXPECT_EQ(report[prefix + "kind"], "simple") << prefix;
        EXPECT_EQ(report[prefix + "role"], std::to_string(ROLE_SYSTEM_PUSHBUTTON)) << prefix;
        EXPECT_EQ(report[prefix + "name"], kIcons[n].tooltip) << prefix;
        EXPECT_EQ(report[prefix + "description"], kIcons[n].command) << prefix;
        EXPECT_EQ(report[prefix + "action"], "Press") << prefix;
        // The whole state is compared, so a focused bit on any of the icons would fail here.
        EXPECT_EQ(report[prefix + "state"], std::to_string(STATE_SYSTEM_FOCUSABLE)) << prefix;
        EXPECT_EQ(report[prefix + "location"], Location(CellOnScreen(panel, n))) << prefix;
    }

    // Empties the host's records, so that the one launch awaited below can come only from this
    // press.
    bbhost::ClearRecords();
    Report pressed = RunReader("press " + Decimal(panel) + " 2", Out("press"));
    EXPECT_EQ(pressed["result"], "00000000");
    // The launch need not have happened when the reader's press returns, so messages are pumped
    // until it is recorded. The host just notes it, since SetUp turned real execution off.
    ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 1; })) << "the second icon launches";
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, kIcons[1].command);
}

TEST_P(ScreenReader, ReadsTheTabAsAButtonThatOpensAndClosesTheShelf) {
    WriteFileText(ModuleSettings(), ShelfText(1, 300) + ShelfText(2, 500));
    ASSERT_EQ(Begin(), 0);
    HWND tab = TabsInOrder()[1];
    // The order matters: the press at the end of the first case opens the shelf, and the second
    // case reads and closes that open shelf.
    const struct {
        bool open;
        const char* action;
        long state;
    } cases[] = {{false, "Open", STATE_SYSTEM_COLLAPSED}, {true, "Close", STATE_SYSTEM_EXPANDED}};
    for (const auto& c : cases) {
        Report report = RunReader("read " + Decimal(tab), Out(c.action));
        ASSERT_EQ(report["object"], "yes");
        EXPECT_EQ(report["role"], std::to_string(ROLE_SYSTEM_PUSHBUTTON));
        EXPECT_EQ(report["name"], "Shelf 2");
        EXPECT_EQ(report["count"], "0");
        EXPECT_EQ(report["action"], c.action);
        // The tab may have the focus too, which the system gives it on a click.
        EXPECT_EQ(std::stol(report["state"]) & ~STATE_SYSTEM_FOCUSED, STATE_SYSTEM_FOCUSABLE | c.state) << c.action;
        EXPECT_EQ(report["location"], Location(WindowRect(tab)));
        // The tab has no children, so the press goes to id 0, the button itself.
        Report pressed = RunReader("press " + Decimal(tab) + " 0", Out("press"));
        EXPECT_EQ(pressed["result"], "00000000");
        // Waits for the opposite of the state the case began with: open is false in the first
        // case, so the panel must appear, and in the second it must go.
        ASSERT_TRUE(PumpUntil([&] { return (Panel() != nullptr) == !c.open; })) << c.action;
    }
}

// A reader in another process holds the objects of a panel and of a tab
// when their windows go: each call then still reaches the object, which
// answers that it is disconnected, also when no other object of the plugin
// is held; at the end of the plugin every call fails, and neither the host
// nor the reader falls.
TEST_P(ScreenReader, AnObjectWhoseWindowIsGoneAnswersDisconnectedToAReaderHoldingIt) {
    WriteFileText(ModuleSettings(), ShelfText(1, 300) + ShelfText(2, 500));
    // Makes sure the thread is in the state the parameter names; without this the same check after
    // the unload would prove nothing.
    ASSERT_EQ(ThreadApartment(), GetParam());
    ASSERT_EQ(Begin(), 0);
    // A copy of the handles: the second one is still needed for checks after its window is gone.
    const auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 2u);
    HWND panel = OpenFirstShelf();
    ASSERT_NE(panel, nullptr);
    // The two processes take turns: the reader signals ready (it holds the objects) and probed (it
    // has asked them), this test signals gone (the windows are closed) and ended (the plugin is
    // unloaded).
    NamedEvent ready, gone, probed, ended;
    OtherProgram reader;
    const std::string out = Out("outlive");
    ASSERT_TRUE(reader.Start("outlive " + ready.Name() + " " + gone.Name() + " " + probed.Name() + " " +
                             ended.Name() + " \"" + out + "\" " + Decimal(panel) + " " + Decimal(tabs[1])));
    // The objects are asked for by messages to windows of this thread, so it has to keep
    // dispatching while it waits. Watching Finished as well ends the wait at once if the reader
    // dies early.
    ASSERT_TRUE(PumpUntil([&] { return ready.IsSet() || reader.Finished(); }, 20000)) << "the reader holds them";

    OpenFirstShelf();  // the click closes it
    ASSERT_FALSE(IsWindow(panel));
    {
        // Removing a shelf asks first, and the catcher answers Yes. Its list of boxes goes with
        // it, so the count is checked inside this scope.
        MessageBoxCatcher boxes(IDYES);
        bbhost::Broadcast("@TuckrackRemoveShelf 2");
        ASSERT_EQ(boxes.Boxes().size(), 1u);
    }
    ASSERT_FALSE(IsWindow(tabs[1]));
    gone.Set();
    ASSERT_TRUE(PumpUntil([&] { return probed.IsSet() || reader.Finished(); }, 20000)) << "the reader asked";
    EndAndUnloadUnder(reader, ended);
    EXPECT_EQ(ThreadApartment(), GetParam()) << "the plugin leaves the host's thread as it found it";

    // Read after EndAndUnloadUnder has waited for the reader's exit, so the report is complete.
    Report report = ReadReport(out);
    for (const char* which : {"w1.", "w2."}) ExpectHeld(report, which);
    for (const char* call : kReaderCalls) {
        // 80010108 is RPC_E_DISCONNECTED. The plugin is still loaded for these calls, so the exact
        // code is expected; for the calls after its end any failure will do.
        EXPECT_EQ(report[std::string("gone.w1.") + call], "80010108") << "the closed panel's " << call;
        EXPECT_EQ(report[std::string("gone.w2.") + call], "80010108") << "the removed tab's " << call;
    }
    for (const char* which : {"ended.w1.", "ended.w2."}) ExpectEveryCallFails(report, which);
}

INSTANTIATE_TEST_SUITE_P(HostThread, ScreenReader,
                         ::testing::Values(HostCom::None, HostCom::SingleThreaded, HostCom::MultiThreaded),
                         [](const ::testing::TestParamInfo<HostCom>& info) {
                             // The returned text becomes the end of the test's name and must be
                             // unique and made of letters, digits or underscores.
                             switch (info.param) {
                                 case HostCom::None: return "WithoutCom";
                                 case HostCom::SingleThreaded: return "SingleThreaded";
                                 default: return "MultiThreaded";
                             }
                         });

class InProcess : public AccessibleShelf {
protected:
    // The caller owns the reference and must Release it. The helper returns a value, so it can't
    // use ASSERT: a failure is recorded and null returned, which the tests check before going on.
    IAccessible* ObjectOf(HWND window) {
        IAccessible* object = nullptr;
        EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&object)),
                  S_OK);
        return object;
    }
};

TEST_F(InProcess, NavigationHitTestsFocusAndSelection) {
    WriteFileText(ModuleSettings(), ShelfText(1, 300));
    ASSERT_EQ(Begin(), 0);
    HWND panel = OpenFirstShelf();
    IAccessible* object = ObjectOf(panel);
    ASSERT_NE(object, nullptr);

    // The icons form one row, so right and down act as next, left and up as previous. Past either
    // end there is no element: next from 3 and previous from 1 give 0.
    const struct {
        long direction, from, to;  // to 0: no element
    } moves[] = {
        {NAVDIR_FIRSTCHILD, CHILDID_SELF, 1}, {NAVDIR_LASTCHILD, CHILDID_SELF, 3}, {NAVDIR_NEXT, 1, 2},
        {NAVDIR_RIGHT, 2, 3},                 {NAVDIR_DOWN, 1, 2},                 {NAVDIR_NEXT, 3, 0},
        {NAVDIR_PREVIOUS, 3, 2},              {NAVDIR_LEFT, 2, 1},                 {NAVDIR_UP, 2, 1},
        {NAVDIR_PREVIOUS, 1, 0},
    };
    for (const auto& move : moves) {
        // Passed without VariantInit, so the type checked below is one that the object wrote
        // itself, VT_EMPTY included.
        VARIANT end;
        HRESULT result = object->accNavigate(move.direction, Child(move.from), &end);
        if (move.to) {
            EXPECT_EQ(result, S_OK) << move.direction << " from " << move.from;
            EXPECT_EQ(end.vt, VT_I4);
            EXPECT_EQ(end.lVal, move.to) << move.direction << " from " << move.from;
        } else {
            // A missing neighbour is a normal answer, S_FALSE, while an id that can't be asked
            // gives an error, as the call after the loop shows.
            EXPECT_EQ(result, S_FALSE) << move.direction << " from " << move.from;
            EXPECT_EQ(end.vt, VT_EMPTY);
        }
    }
    VARIANT end;
    EXPECT_EQ(object->accNavigate(NAVDIR_FIRSTCHILD, Child(2), &end), E_INVALIDARG) << "a simple child has none";

    RECT window = WindowRect(panel);
    for (int n = 0; n < kIconCount; ++n) {
        RECT cell = CellOnScreen(panel, n);
        VARIANT hit;
        ASSERT_EQ(object->accHitTest(cell.left + 5, cell.top + 5, &hit), S_OK);
        EXPECT_EQ(hit.vt, VT_I4);
        EXPECT_EQ(hit.lVal, n + 1) << "cell " << n;
    }
    VARIANT hit;
    // The margin is 3 pixels wide, so a point one pixel in lies on the panel but before the first
    // cell.
    ASSERT_EQ(object->accHitTest(window.left + 1, window.top + 1, &hit), S_OK);
    EXPECT_EQ(hit.lVal, CHILDID_SELF) << "the margin is the panel's own";
    EXPECT_EQ(object->accHitTest(window.right + 5, window.top, &hit), S_FALSE) << "beside the panel";

    VARIANT focus;
    // Has to do two things: give the panel the keyboard focus and make icon 3 the chosen one. The
    // checks down to the Enter key cover both.
    ASSERT_EQ(object->accSelect(SELFLAG_TAKEFOCUS, Child(3)), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == panel; }));
    ASSERT_EQ(object->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 3);
    VARIANT state;
    ASSERT_EQ(object->get_accState(Child(3), &state), S_OK);
    EXPECT_EQ(state.lVal, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    ASSERT_EQ(object->get_accState(Child(1), &state), S_OK);
    EXPECT_EQ(state.lVal, STATE_SYSTEM_FOCUSABLE);
    bbhost::ClearRecords();
    // Sent straight to the panel, so the launch is recorded when the call returns and needs no
    // pumping.
    SendMessageA(panel, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(bbhost::GetRecords().executes.size(), 1u);
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, kIcons[2].command) << "the keys go on from the chosen icon";

    BSTR text = nullptr;
    // The valid ids are 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(object->get_accName(Child(4), &text), E_INVALIDARG);
    EXPECT_EQ(object->get_accName(Child(-1), &text), E_INVALIDARG);
    EXPECT_EQ(object->accDoDefaultAction(Child(0)), DISP_E_MEMBERNOTFOUND) << "the toolbar itself does nothing";
    object->Release();
}

TEST_F(InProcess, AnObjectWhoseWindowIsGoneAnswersDisconnected) {
    WriteFileText(ModuleSettings(), ShelfText(1, 300));
    ASSERT_EQ(Begin(), 0);
    HWND panel = OpenFirstShelf();
    IAccessible* object = ObjectOf(panel);
    ASSERT_NE(object, nullptr);
    long count = 0;
    // Shows that the object worked while the panel was open, so the errors below come from the
    // closing alone.
    ASSERT_EQ(object->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, kIconCount);
    OpenFirstShelf();  // the click closes it
    ASSERT_FALSE(IsWindow(panel));
    BSTR text = nullptr;
    VARIANT variant;
    long left, top, width, height;
    IDispatch* parent = nullptr;
    // A braced list is evaluated from left to right, so the number in a failure counts the calls
    // from 0: "call 4" is accLocation.
    const HRESULT results[] = {
        object->get_accChildCount(&count),
        object->get_accName(Child(1), &text),
        object->get_accRole(Child(0), &variant),
        object->get_accFocus(&variant),
        object->accLocation(&left, &top, &width, &height, Child(1)),
        object->accHitTest(0, 0, &variant),
        object->accDoDefaultAction(Child(1)),
        object->accSelect(SELFLAG_TAKEFOCUS, Child(1)),
        object->get_accParent(&parent),
    };
    for (size_t n = 0; n < sizeof(results) / sizeof(results[0]); ++n)
        EXPECT_EQ(results[n], RPC_E_DISCONNECTED) << "call " << n;
    // The reference taken at the start keeps the object alive past its window; this gives it back
    // while the module is still loaded.
    object->Release();
}

// A shelf behind a removed one is named by its new number, its tab and its
// open panel alike.
TEST_F(InProcess, AShelfBehindARemovedOneIsNamedByItsNewNumber) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 100\n"
                                    "tuckrack.shelf2.x: 0\ntuckrack.shelf2.y: 300\n"
                                    "tuckrack.shelf3.x: 785\ntuckrack.shelf3.y: 300\n"
                                    "tuckrack.shelf3.icon1.command: C:\\three.exe\n");
    ASSERT_EQ(Begin(), 0);
    const auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 3u);
    // Opens the third shelf, the one behind the shelf that is removed; OpenFirstShelf would click
    // the wrong tab.
    SendMessageA(tabs[2], WM_NCLBUTTONUP, HTCAPTION, 0);
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    {
        MessageBoxCatcher boxes(IDYES);
        bbhost::Broadcast("@TuckrackRemoveShelf 2");
        ASSERT_EQ(boxes.Boxes().size(), 1u);
    }
    // Both handles date from before the removal: the windows must live on and change their number
    // from 3 to 2.
    for (HWND window : {tabs[2], panel}) {
        IAccessible* object = ObjectOf(window);
        ASSERT_NE(object, nullptr);
        BSTR name = nullptr;
        ASSERT_EQ(object->get_accName(Child(CHILDID_SELF), &name), S_OK);
        EXPECT_STREQ(name, L"Shelf 2");
        // The string was allocated for the caller, who has to free it.
        SysFreeString(name);
        object->Release();
    }
}

TEST_F(AccessibleShelf, AReaderHoldingObjectsOverEndPluginAndFreeLibraryGetsErrorsAndTheHostLives) {
    // Each round is a full life of the plugin in the same host process: EndAndUnloadUnder leaves
    // no module loaded, so the next Begin loads the DLL again.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteFileText(ModuleSettings(), ShelfText(1, 300));
        ASSERT_EQ(Begin(), 0);
        HWND panel = OpenFirstShelf();
        ASSERT_NE(panel, nullptr);
        NamedEvent ready, go;
        OtherProgram reader;
        // A file for each round, so that no round can pass on the report of the one before.
        std::string out = Out(("hold" + std::to_string(round)).c_str());
        ASSERT_TRUE(reader.Start("hold " + Decimal(panel) + " " + Decimal(TabsInOrder()[0]) + " " + ready.Name() + " " +
                                 go.Name() + " \"" + out + "\""));
        ASSERT_TRUE(PumpUntil([&] { return ready.IsSet() || reader.Finished(); }, 20000));
        EndAndUnloadUnder(reader, go);
        Report report = ReadReport(out);
        for (const char* which : {"panel.", "tab."}) {
            ExpectHeld(report, which);
            // The keys are built in steps, such as "panel.after.name" for the name asked after the
            // unload.
            ExpectEveryCallFails(report, which + std::string("after."));
        }
    }
}

}  // namespace
