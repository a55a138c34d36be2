// Shelves without the mouse: hot keys typed through SendInput while another
// program is in front, @TuckrackFocus, and every key of a panel that has the
// keyboard focus. These hold the keyboard and the foreground, so they run
// alone.
#include <algorithm>
#include <functional>

#include "Harness.h"
#include "OtherProgram.h"

namespace {

// Gap in pixels before the first icon and between neighbours. The layout sums below all assume
// cells start at kSpacing + i * kStep, so cells 0, 1 and 2 start at 3, 38 and 73.
constexpr int kSpacing = 3;
constexpr int kStep = 35;  // icon size 32 plus the gap
// Must be the digit in the "Ctrl+Alt+7" that the tests write to the settings, or HotKey presses a
// combination nobody has registered.
constexpr WORD kHotKeyDigit = '7';
constexpr char kPanelClass[] = "Tuckrack-Shelf";

// The order matters. An icon's place here is the zero-based index the broadcasts take, while the
// settings file and the accessibility child ids count from 1. Beta stands before Bravo so that
// typing "b" and then "br" stops at two different icons.
const char* const kTooltips[] = {"Alpha", "Beta", "Bravo", "Gamma", "Delta"};
// Has to equal the length of kTooltips. TooltipOrder writes each index as a single digit, so more
// than ten icons would break it.
constexpr int kIconCount = 5;

// A shelf on the left edge whose icons run the programs named.
std::string ShelfText(int shelf, const std::string& hotKey, int y, const std::vector<std::string>& names) {
    std::string prefix = "tuckrack.shelf" + std::to_string(shelf) + ".";
    std::string text = prefix + "x: 0\n" + prefix + "y: " + std::to_string(y) + "\n" + prefix + "maxWidth: false\n";
    if (!hotKey.empty()) text += prefix + "hotKey: " + hotKey + "\n";
    for (size_t n = 0; n < names.size(); ++n) {
        std::string icon = prefix + "icon" + std::to_string(n + 1) + ".";
        text += icon + "command: C:\\apps\\" + names[n] + ".exe\n";
        text += icon + "tooltip: " + names[n] + "\n";
    }
    return text;
}

std::string ShelfText(int shelf, const std::string& hotKey, int y) {
    return ShelfText(shelf, hotKey, y, std::vector<std::string>(kTooltips, kTooltips + kIconCount));
}

// A flat, solid label, so that the focus mark stands on one colour.
const char kSolidStyle[] = "toolbar: Flat Solid\ntoolbar.color: #3366cc\ntoolbar.colorTo: #3366cc\n";

// A COLORREF keeps red in its lowest byte, the compared pixels keep blue there. RGB(0x33, 0x66,
// 0xcc) is 0x00cc6633 as a COLORREF and comes out as 0x3366cc.
uint32_t ScreenColor(COLORREF color) {
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// Every EVENT_OBJECT_FOCUS and EVENT_OBJECT_REORDER this process raises.
class FocusEvents {
public:
    // The two event numbers are neighbours, so the range from REORDER to FOCUS takes in nothing
    // else. Out-of-context events are queued and reach OnEvent when this thread pumps messages,
    // which is why the tests look at them inside PumpUntil. Make the object before the action
    // whose events matter.
    FocusEvents() {
        recorder = this;
        hook_ = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_FOCUS, nullptr, OnEvent, GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT);
    }
    // Unhooks first and then drops the pointer. With one shared recorder, two of these objects
    // must not live at the same time: the later one would take the events of both.
    ~FocusEvents() {
        if (hook_) UnhookWinEvent(hook_);
        recorder = nullptr;
    }
    // A copy would release the same hook a second time, and recorder would still point at the
    // first object.
    FocusEvents(const FocusEvents&) = delete;
    FocusEvents& operator=(const FocusEvents&) = delete;
    bool Hooked() const { return hook_ != nullptr; }
    // The icons (child ids) seen for window's client object. The system's
    // own event for the window taking the focus names no child.
    std::vector<long> ChildrenOf(HWND window) const {
        // Gives the whole history since the start or the last Clear, in order of arrival and with
        // repeats kept. Comparing it with a full list therefore also catches a surplus event.
        std::vector<long> children;
        for (const auto& seen : seen_)
            if (seen.event == EVENT_OBJECT_FOCUS && seen.window == window && seen.object == OBJID_CLIENT &&
                seen.child != CHILDID_SELF)
                children.push_back(seen.child);
        return children;
    }
    // How often window's client object told of a changed list.
    int ReordersOf(HWND window) const {
        // Each comparison adds 0 or 1.
        int count = 0;
        for (const auto& seen : seen_)
            count += seen.event == EVENT_OBJECT_REORDER && seen.window == window && seen.object == OBJID_CLIENT;
        return count;
    }
    // Forgets what has been delivered. An event raised earlier but still in the queue arrives
    // after this call and is recorded.
    void Clear() { seen_.clear(); }

private:
    struct Seen {
        DWORD event;
        HWND window;
        long object, child;
    };
    // The hook takes a plain function and hands it no pointer of ours, so the static recorder
    // leads back to the object.
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (recorder) recorder->seen_.push_back({event, window, object, child});
    }
    static FocusEvents* recorder;
    // Null when the system refused the hook; then seen_ stays empty and every wait for an event
    // runs out.
    HWINEVENTHOOK hook_;
    std::vector<Seen> seen_;
};
FocusEvents* FocusEvents::recorder = nullptr;

class Keyboard : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteFileText(HostFolder() + "solid.style", kSolidStyle);
        bbhost::SetStyleFile(HostFolder() + "solid.style");
    }
    void WriteShelves(const std::string& text) { WriteFileText(ModuleSettings(), text); }
    HWND Panel() const {
        auto panels = WindowsOfClass(kPanelClass);
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    bool PanelHasFocus() const {
        HWND panel = Panel();
        return panel && GetForegroundWindow() == panel && GetFocus() == panel;
    }
    void HotKey(WORD digit = kHotKeyDigit) { PressKeys({VK_CONTROL, VK_MENU, digit}); }
    // Ctrl+Alt and the digit opens the shelf of that tab, and closes it again.
    void ExpectKeyOpens(char digit, HWND tab) {
        HotKey(static_cast<WORD>(digit));
        ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "Ctrl+Alt+" << digit << " opens a shelf";
        EXPECT_EQ(WindowRect(Panel()).top, WindowRect(tab).top) << "Ctrl+Alt+" << digit << " opens its own shelf";
        HotKey(static_cast<WORD>(digit));
        ASSERT_TRUE(PumpUntil([this] { return Panel() == nullptr; })) << "Ctrl+Alt+" << digit << " closes it";
    }
    // Opens the first shelf with the keyboard, as its hot key does.
    HWND OpenWithKeyboard() {
        bbhost::Broadcast("@TuckrackFocus 1");
        EXPECT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "the panel takes the focus";
        return Panel();
    }
    // Presses the key and waits until the focus events reach count.
    void PressAndSee(WORD key, HWND panel, const FocusEvents& events, size_t count) {
        PressKey(key);
        EXPECT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() >= count; }))
            << "a focus event after key " << key;
    }
    // Moves the focus to the second of the five icons and deletes it with the key.
    void DeleteTheSecondIcon(HWND panel, const FocusEvents& events) {
        PressKey(VK_RIGHT);
        ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() == 2; }));
        PressKey(VK_DELETE);
        ASSERT_TRUE(
            PumpUntil([&] { return FileValue(ModuleSettings(), "tuckrack.shelf1.icon5.command:") == "(none)"; }));
    }
    // The centre of cell i of the row, on the screen.
    POINT CellCentre(HWND panel, int i) const {
        POINT centre = {kSpacing + i * kStep + 16, kSpacing + 16};
        ClientToScreen(panel, &centre);
        return centre;
    }
    // The screen colour on the left side of cell i's focus mark.
    uint32_t MarkPixel(HWND panel, int i) const {
        Pixels pixels = Capture(panel, kSpacing + i * kStep - 2, kSpacing + 16, 1, 1);
        return pixels.empty() ? 0xFFFFFFFF : pixels[0];
    }
};

TEST_F(Keyboard, HotKeyOpensTheShelfInFrontOfAnotherProgramAndEscapeGivesTheForegroundBack) {
    WriteShelves(ShelfText(1, "Ctrl+Alt+7", 300));
    ASSERT_EQ(Begin(), 0);
    // The other program sets ready once it is up, and the test sets quit to let it end.
    NamedEvent ready, quit;
    OtherProgram other;
    ASSERT_TRUE(other.Start("front " + ready.Name() + " " + quit.Name()));
    ASSERT_TRUE(PumpUntil([&] { return ready.IsSet(); }));
    HWND front = FindWindowA("ShelfReaderFront", nullptr);
    ASSERT_NE(front, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == front; })) << "the other program is in front";
    // Until the other program has heard from the display that it has the
    // focus, that news could take the foreground back from the panel.
    ASSERT_TRUE(other.WaitUntilIdle());

    // Recording starts before the key is pressed, so the event for the first icon cannot be
    // missed.
    FocusEvents events;
    HotKey();
    ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "the hot key opens the panel with the focus";
    EXPECT_TRUE(PumpUntil([&] { return events.ChildrenOf(Panel()) == std::vector<long>{1}; }))
        << "the focus is on the first icon";

    // The panel has to hand the foreground back to the program it took it from, not merely close.
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([this] { return Panel() == nullptr; })) << "Escape closes the panel";
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == front; })) << "the other program is in front again";

    // The second round closes with the hot key instead of Escape and expects the same return of
    // the foreground.
    HotKey();
    ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "the hot key opens it again";
    HotKey();
    EXPECT_TRUE(PumpUntil([this] { return Panel() == nullptr; })) << "the hot key closes a panel that has the focus";
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == front; }));
    // The other program waits for this signal, so it must come before Wait.
    quit.Set();
    EXPECT_TRUE(other.Wait());
}

TEST_F(Keyboard, ArrowsHomeAndEndMoveTheFocusAndStopAtTheEnds) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    FocusEvents events;
    ASSERT_TRUE(events.Hooked());
    HWND panel = OpenWithKeyboard();
    // The event from opening has to be in before the first key, since all counts below include it.
    ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() == 1; }));
    // Left and Up both go back one icon, Right and Down both go forward. With the opening event
    // the list becomes 1, 2, 3, 2, 1, 5, 1, 5.
    const struct {
        WORD key;
        long child;
    } steps[] = {{VK_RIGHT, 2}, {VK_DOWN, 3}, {VK_LEFT, 2}, {VK_UP, 1}, {VK_END, 5}, {VK_HOME, 1}, {VK_END, 5}};
    std::vector<long> expected = {1};
    for (const auto& step : steps) {
        // Added before the key is pressed, so that expected.size() is already the total to wait
        // for.
        expected.push_back(step.child);
        PressAndSee(step.key, panel, events, expected.size());
    }
    // At the ends a key moves nothing and tells of no move; the Left that
    // follows shows the Right before it raised nothing.
    PressKey(VK_RIGHT);
    // Had the Right at the last icon raised an event, another 5 would stand before this 4 and the
    // final comparison would fail.
    expected.push_back(4);
    PressAndSee(VK_LEFT, panel, events, expected.size());
    PressKey(VK_HOME);
    expected.push_back(1);
    ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() >= expected.size(); }))
        << "Home told of its move";
    // The same check at the other end: Up on the first icon must add nothing before the 2 that
    // Right brings. The complete list is 1, 2, 3, 2, 1, 5, 1, 5, 4, 1, 2.
    PressKey(VK_UP);
    expected.push_back(2);
    PressAndSee(VK_RIGHT, panel, events, expected.size());
    EXPECT_EQ(events.ChildrenOf(panel), expected);
}

TEST_F(Keyboard, AReaderInAnotherProcessSeesOneFocusEventPerKeyInOrderWithTheIconsName) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    NamedEvent ready, quit;
    OtherProgram reader;
    const std::string out = Folder() + "events.txt";
    ASSERT_TRUE(reader.Start("events " + std::to_string(GetCurrentProcessId()) + " " + ready.Name() + " " +
                             quit.Name() + " \"" + out + "\""));
    // The wait also ends when the reader exits early, so that the test goes on to the reader's
    // report instead of waiting in vain.
    ASSERT_TRUE(PumpUntil([&] { return ready.IsSet() || reader.Finished(); }));
    FocusEvents events;
    HWND panel = OpenWithKeyboard();
    const WORD keys[] = {VK_RIGHT, VK_RIGHT, VK_LEFT, VK_END};
    // Starts at 1 for the event from opening. The four keys then wait for totals 2 to 5, so each
    // key's event is out before the next key is pressed.
    size_t count = 1;
    for (WORD key : keys) PressAndSee(key, panel, events, ++count);
    quit.Set();
    // The report is read after the reader has exited, when it can no longer be half written.
    ASSERT_TRUE(reader.Wait());
    Report report = ReadReport(out);
    ASSERT_EQ(report["hooked"], "yes");
    std::vector<std::string> seen;
    for (int n = 1; n <= std::stoi(report["events"]); ++n) {
        std::string prefix = "event" + std::to_string(n) + ".";
        // The same choice as in ChildrenOf: events of the panel's client object that name a child.
        // Child 0 is the window itself.
        if (report[prefix + "window"] == Decimal(panel) && report[prefix + "object"] == std::to_string(OBJID_CLIENT) &&
            report[prefix + "child"] != "0")
            seen.push_back(report[prefix + "child"] + " " + report[prefix + "name"]);
    }
    // Five entries: one from opening and one for each of the four keys.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 Alpha", "2 Beta", "3 Bravo", "2 Beta", "5 Delta"}));
}

TEST_F(Keyboard, EnterAndSpaceLaunchTheFocusedIcon) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    OpenWithKeyboard();
    // Records are counted from here. They are not cleared between the two launches, so the second
    // one is awaited as size 2.
    bbhost::ClearRecords();
    PressKey(VK_RIGHT);
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 1; }));
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, "C:\\apps\\Beta.exe");
    // The panel must still be open and have the focus after the launch, or End and Space would go
    // elsewhere.
    PressKey(VK_END);
    PressKey(VK_SPACE);
    ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 2; }));
    EXPECT_EQ(bbhost::GetRecords().executes[1].file, "C:\\apps\\Delta.exe");
}

TEST_F(Keyboard, TypedTextMovesTheFocusToTheIconWhoseTooltipStartsWithIt) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    FocusEvents events;
    HWND panel = OpenWithKeyboard();
    ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() == 1; }));
    // Keys carry the time they were pressed: "b" finds Beta; "r" a moment
    // later joins it, and "br" stays on a name that starts so, Bravo.
    const DWORD start = GetTickCount();
    // "b" moves from Alpha to Beta, child 2; "br" no longer fits Beta and moves on to Bravo, child
    // 3.
    TypeText("b", start);
    TypeText("r", start + 300);
    ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() >= 3; }));
    EXPECT_EQ(events.ChildrenOf(panel), (std::vector<long>{1, 2, 3}));
    // Within the second "d" joins too, and no name starts "brd"; after a
    // longer pause it starts anew and finds Delta.
    TypeText("d", start + 1200);
    TypeText("d", start + 2300);
    ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() >= 4; }));
    EXPECT_EQ(events.ChildrenOf(panel), (std::vector<long>{1, 2, 3, 5}));
}

TEST_F(Keyboard, ShiftF10AndTheMenuKeyOpenTheFocusedIconsMenuAtItsCell) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    HWND panel = OpenWithKeyboard();
    // moves is the number of Right presses after Home, and so also the zero-based index of the
    // icon whose menu is expected.
    const struct {
        std::vector<WORD> keys;
        int moves;
    } cases[] = {{{VK_SHIFT, VK_F10}, 1}, {{VK_APPS}, 2}};
    for (const auto& c : cases) {
        // Puts the pointer far from the cells, so that finding it at the centre later cannot be
        // left over from the round before.
        SetCursorPos(5, 5);
        ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); }));
        // The second round starts on the icon the first one left, so Home makes the moves count
        // from the first icon again.
        PressKey(VK_HOME);
        for (int n = 0; n < c.moves; ++n) PressKey(VK_RIGHT);
        bbhost::ClearRecords();
        PressKeys(c.keys);
        ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().shownMenus.size() == 1; })) << c.keys.back();
        Menu* menu = bbhost::GetRecords().shownMenus[0];
        EXPECT_EQ(bbhost::MenuTitle(menu), kTooltips[c.moves]);
        auto items = bbhost::MenuItems(menu);
        ASSERT_FALSE(items.empty());
        // Commands count icons from 0: Beta is "@TuckrackIconExecute 1 1", although the file calls
        // it icon2.
        EXPECT_EQ(items[0].command, "@TuckrackIconExecute 1 " + std::to_string(c.moves));
        POINT cursor = {};
        GetCursorPos(&cursor);
        POINT centre = CellCentre(panel, c.moves);
        EXPECT_EQ(cursor.x, centre.x) << "the menu opens at the focused cell";
        EXPECT_EQ(cursor.y, centre.y);
        // The menu has its chance to take the focus; the panel gets it back here.
        SetForegroundWindow(panel);
        SetFocus(panel);
    }
}

TEST_F(Keyboard, DeleteRemovesTheFocusedIconAndTheFocusStaysInPlace) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    FocusEvents events;
    HWND panel = OpenWithKeyboard();
    ASSERT_NO_FATAL_FAILURE(DeleteTheSecondIcon(panel, events));
    EXPECT_TRUE(PumpUntil([&] { return events.ReordersOf(panel) >= 1; })) << "readers hear that the list changed";
    // Bravo was icon3 and moves up by one when Beta goes.
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.icon2.tooltip:"), "Bravo");
    bbhost::ClearRecords();
    // Launching shows where the focus is without looking at the screen: place 2 now holds Bravo.
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 1; }));
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, "C:\\apps\\Bravo.exe") << "the focus went to the next icon";
}

// The file was saved by hand with a new icon in front of the focused one,
// and Delete pressed before the watch applied the edit: the focused icon
// goes, the new one stays, and the panel shows the file.
TEST_F(Keyboard, DeleteAfterAHandEditNotYetShownDeletesTheFocusedIcon) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    FocusEvents events;
    HWND panel = OpenWithKeyboard();
    ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() == 1; })) << "the focus is on Alpha";
    const std::string edited = ShelfText(1, "", 300, {"Mine", "Alpha", "Beta", "Bravo", "Gamma", "Delta"});
    // The watch takes the edit only after two checks half a second apart.
    WriteShelves(edited);
    PressKey(VK_DELETE);
    ASSERT_TRUE(PumpUntil([&] { return ReadFileText(ModuleSettings()) != edited; })) << "the key deleted an icon";
    EXPECT_EQ(ReadFileText(ModuleSettings()), ShelfText(1, "", 300, {"Mine", "Beta", "Bravo", "Gamma", "Delta"}))
        << "Alpha went, the icon put in front of it stayed";
    const std::vector<std::string> shown = {"Mine", "Beta", "Bravo", "Gamma", "Delta"};
    EXPECT_TRUE(PumpUntil([&] {
        std::vector<std::string> tips;
        for (int id = 0; id < ToolCount(panel); ++id) tips.push_back(ToolOf(panel, id).text);
        return tips == shown;
    })) << "the panel shows the file";
    EXPECT_TRUE(PanelHasFocus());
}

// Where each of shelf 1's icons came from, by its place in kTooltips, in the order of the numbers the file gives them.
std::string TooltipOrder(const std::string& path) {
    // With Beta, Alpha, Bravo, Gamma, Delta in the file the result is "10234". A tooltip not in
    // kTooltips adds no digit, so the string turns out shorter and the comparison fails.
    std::string order;
    for (int n = 1; n <= kIconCount; ++n) {
        const std::string tooltip = FileValue(path, "tuckrack.shelf1.icon" + std::to_string(n) + ".tooltip:");
        for (int known = 0; known < kIconCount; ++known)
            if (tooltip == kTooltips[known]) order += static_cast<char>('0' + known);
    }
    return order;
}

TEST_F(Keyboard, CtrlWithAnArrowMovesTheFocusedIconOnePlaceAndTheFocusGoesWithIt) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    HWND panel = OpenWithKeyboard();
    ASSERT_NE(panel, nullptr);
    // The steps build on each other. Alpha goes from place 0 to 1, to 2 and back to 1; then End
    // takes the focus to Delta, which moves left twice. A step inserted or left out changes every
    // order after it.
    const struct {
        std::vector<WORD> keys;
        const char* order;   // the icons by their first numbers, as the file holds them
        int focused;         // the first number of the icon with the focus
    } steps[] = {
        {{VK_CONTROL, VK_LEFT}, "01234", 0},   // the first stays first
        {{VK_CONTROL, VK_RIGHT}, "10234", 0},
        {{VK_CONTROL, VK_DOWN}, "12034", 0},
        {{VK_CONTROL, VK_UP}, "10234", 0},
        {{VK_END}, "10234", 4},
        {{VK_CONTROL, VK_RIGHT}, "10234", 4},  // the last stays last
        {{VK_CONTROL, VK_LEFT}, "10243", 4},
        {{VK_CONTROL, VK_UP}, "10423", 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("to ") + step.order);
        PressKeys(step.keys);
        // Enter launches the focused icon: once it has, every key before it is done.
        bbhost::ClearRecords();
        // The launch also names the focused icon, so one key serves both as the signal and as the
        // check.
        PressKey(VK_RETURN);
        ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 1; }));
        EXPECT_EQ(bbhost::GetRecords().executes[0].file,
                  std::string("C:\\apps\\") + kTooltips[step.focused] + ".exe") << "the focus went with the icon";
        // Read without another wait, so the new order must be in the file by the time Enter has
        // been handled.
        EXPECT_EQ(TooltipOrder(ModuleSettings()), step.order);
        EXPECT_TRUE(PanelHasFocus());
    }
}

// F2 opens the editor on the focused icon. The editor takes Tab, Esc and
// Enter as any dialog does, and the focus comes back to the icon after it.
TEST_F(Keyboard, F2OpensTheEditorForTheFocusedIconAndItAnswersTheKeysAsADialogDoes) {
    WriteShelves(ShelfText(1, "", 300));
    // Taken before the plugin starts, so the comparison after Esc shows that neither starting nor
    // a cancelled edit has rewritten the file.
    const std::string before = ReadFileText(ModuleSettings());
    ASSERT_EQ(Begin(), 0);
    FocusEvents events;
    HWND panel = OpenWithKeyboard();
    PressKey(VK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return events.ChildrenOf(panel).size() == 2; }));
    HWND editor = nullptr;
    // Looks the editor up again on each call and keeps the handle in editor. F2 is pressed twice
    // and opens a new window each time, so a handle from the first round would not do for the
    // second.
    auto editorHasFocusOn = [&](int field) {
        editor = IconEditorWindow();
        return editor && GetForegroundWindow() == editor && GetFocus() == GetDlgItem(editor, field);
    };
    PressKey(VK_F2);
    ASSERT_TRUE(PumpUntil([&] { return editorHasFocusOn(kEditorTooltipField); }))
        << "the editor opens with the focus in its first field";
    char command[MAX_PATH] = {};
    GetDlgItemTextA(editor, kEditorCommandField, command, MAX_PATH);
    EXPECT_STREQ(command, "C:\\apps\\Beta.exe") << "of the focused icon";
    PressKey(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return editorHasFocusOn(kEditorCommandField); })) << "Tab goes to the next field";
    // Esc has to end at the editor. On a panel with the focus the same key closes the panel, which
    // must stay open here.
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); })) << "Esc cancels";
    ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "the panel, still open, has the focus again";
    EXPECT_EQ(ReadFileText(ModuleSettings()), before);

    PressKey(VK_F2);
    ASSERT_TRUE(PumpUntil([&] { return editorHasFocusOn(kEditorTooltipField); }));
    // The text is put in directly; the keyboard part under test is the Enter that follows.
    SetDlgItemTextA(editor, kEditorTooltipField, "Bee");
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); })) << "Enter is OK";
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.icon2.tooltip:"), "Bee");
    ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); }));
    bbhost::ClearRecords();
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 1; }));
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, "C:\\apps\\Beta.exe") << "the focus is on the edited icon";
}

// A panel that shrinks after a delete takes no activation: the window that
// had the focus keeps it.
TEST_F(Keyboard, ADeleteLeavesTheFocusWithTheWindowThatHasIt) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    // A released button on the tab's caption is a click: it opens the panel without the keyboard
    // mode.
    SendMessageA(Tabs()[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The window belongs to this thread, so GetFocus can report it.
    HWND other = CreateWindowExA(0, "Static", "other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other && GetFocus() == other; }));
    const RECT before = WindowRect(panel);
    bbhost::Broadcast("@TuckrackIconDelete 1 0");
    // One icon less makes the panel one step, 35 pixels, narrower. No messages are pumped before
    // this, so the broadcast must have resized it before returning.
    ASSERT_EQ(WindowRect(panel).right - WindowRect(panel).left, before.right - before.left - kStep) << "it shrank";
    // Gives a posted activation the chance to arrive before the focus is checked.
    PumpPending();
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
}

// Delete is "Delete Icon", so the tab menu's Undo puts the icon back; the
// panel keeps the keyboard focus on its place, where the icon is again.
TEST_F(Keyboard, DeleteThenUndoPutsTheFocusedIconBack) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    const std::string original = ReadFileText(ModuleSettings());
    FocusEvents events;
    HWND panel = OpenWithKeyboard();
    // Deletes Beta and leaves the focus on place 2, which holds Bravo until the undo.
    ASSERT_NO_FATAL_FAILURE(DeleteTheSecondIcon(panel, events));

    HWND tab = TabsInOrder().at(0);
    // Releasing the right button on the tab shows its menu, from which the undo is chosen by its
    // full text.
    SendMessageA(tab, WM_NCRBUTTONUP, HTCAPTION, 0);
    ASSERT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), "Undo Delete Icon"));
    EXPECT_EQ(ReadFileText(ModuleSettings()), original) << "the file is as it was before the key";
    // The same handle as before: the undo refreshes the open panel and does not replace it.
    EXPECT_EQ(Panel(), panel);
    ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "the panel keeps the focus";
    bbhost::ClearRecords();
    PressKey(VK_RETURN);
    ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 1; }));
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, "C:\\apps\\Beta.exe") << "the icon is back under the focus";
    // With the history emptied, the last entry comes from End. Child ids count from 1, so the last
    // icon's id equals the number of icons.
    events.Clear();
    PressKey(VK_END);
    ASSERT_TRUE(PumpUntil([&] { return !events.ChildrenOf(panel).empty(); }));
    EXPECT_EQ(events.ChildrenOf(panel).back(), kIconCount) << "all five icons are there again";
}

TEST_F(Keyboard, TheMarkShowsOnlyInKeyboardModeAndLosingTheFocusEndsIt) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    const uint32_t highlight = ScreenColor(GetSysColor(COLOR_HIGHLIGHT));
    // If the system's highlight colour were the label's colour, marked and unmarked cells would
    // look the same and the checks below would prove nothing.
    ASSERT_NE(highlight, 0x3366ccu);
    SendMessageA(Tabs()[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    HWND panel = Panel();
    ASSERT_NE(panel, nullptr);
    // Paints the panel now, so the capture does not read a window that is still waiting for its
    // first paint.
    UpdateWindow(panel);
    EXPECT_EQ(MarkPixel(panel, 0), 0x3366ccu) << "a panel opened by a click shows no mark";

    // The panel is open but was opened by a click, so the broadcast gives it the keyboard instead
    // of closing it.
    bbhost::Broadcast("@TuckrackFocus 1");
    ASSERT_TRUE(PumpUntil([&] { return PanelHasFocus() && MarkPixel(panel, 0) == highlight; }))
        << "the keyboard shows the mark on the first icon";
    PressKey(VK_RIGHT);
    // Waits for the new mark before checking that the old one is gone, because both change in the
    // same repaint.
    ASSERT_TRUE(PumpUntil([&] { return MarkPixel(panel, 1) == highlight; }));
    EXPECT_EQ(MarkPixel(panel, 0), 0x3366ccu) << "the mark left the first icon";

    // Another window of this thread takes the focus away; the panel then has to draw cell 1
    // without its mark.
    HWND other = CreateWindowExA(0, "Static", "other", WS_POPUP | WS_VISIBLE, 600, 600, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    SetForegroundWindow(other);
    SetFocus(other);
    EXPECT_TRUE(PumpUntil([&] { return MarkPixel(panel, 1) == 0x3366ccu; })) << "losing the focus ends the mode";
    EXPECT_NE(Panel(), nullptr) << "the panel stays open, as one opened by a click";
    DestroyWindow(other);
}

TEST_F(Keyboard, AFocusMoveRepaintsOnlyTheTwoCellsItConcerns) {
    WriteShelves(ShelfText(1, "", 300));
    ASSERT_EQ(Begin(), 0);
    HWND panel = OpenWithKeyboard();
    // Sent straight to the window, so each key is handled at once and no pumping paints in
    // between. This first Right brings the focus to cell 1, and UpdateWindow then clears the
    // pending area, leaving the second Right's area by itself.
    SendMessageA(panel, WM_KEYDOWN, VK_RIGHT, 0);
    UpdateWindow(panel);
    // Moves the mark from cell 1 to cell 2. The expected box runs from 3 + 35 - 2 = 36 to 3 + 70 +
    // 32 + 2 = 107 across and from 1 to 37 down, so cell 0 and the cells after 2 stay out of it.
    SendMessageA(panel, WM_KEYDOWN, VK_RIGHT, 0);
    // Cells 1 and 2 with their marks, which stand two pixels off each icon.
    EXPECT_EQ(Rect(PendingPaintBox(panel)), Rect({kSpacing + kStep - 2, kSpacing - 2, kSpacing + 2 * kStep + 32 + 2, kSpacing + 32 + 2}));
}

TEST_F(Keyboard, FocusBroadcastOpensTheShelfItNamesAndClosesItAgain) {
    WriteShelves(ShelfText(1, "", 300) + ShelfText(2, "", 500));
    ASSERT_EQ(Begin(), 0);
    auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 2u);
    // Shelves count from 1 and there are two, so 0 and 3 lie just outside on either side.
    bbhost::Broadcast("@TuckrackFocus 0");
    bbhost::Broadcast("@TuckrackFocus 3");
    PumpPending();
    EXPECT_EQ(Panel(), nullptr) << "only a shelf's own number opens it";
    // Written in small letters: the command is matched without regard to case.
    bbhost::Broadcast("@tuckrackfocus 2");
    ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); }));
    RECT panel = WindowRect(Panel()), tab = WindowRect(tabs[1]);
    // Shelf 2 has y 500 and shelf 1 has y 300, so the top edge tells which one opened.
    EXPECT_EQ(panel.top, tab.top) << "the second shelf opened";
    bbhost::Broadcast("@TuckrackFocus 2");
    EXPECT_TRUE(PumpUntil([this] { return Panel() == nullptr; }));
}

TEST_F(Keyboard, ABadAndATakenHotKeyGetOneBoxEachAndEverythingElseWorks) {
    // A combination has one holder in the whole system. Taking it before Begin makes the plugin's
    // own registration for shelf 1 fail.
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, '8')) << "the test holds the key first";
    WriteShelves(ShelfText(1, "Ctrl+Alt+8", 300) + ShelfText(2, "Ctrl+Nope", 400) + ShelfText(3, "Ctrl+Alt+7", 500));
    std::vector<CaughtBox> boxes;
    {
        // The catcher has to be there before Begin, where the boxes come up. The list is copied
        // out because it is needed after the catcher is gone.
        MessageBoxCatcher catcher;
        ASSERT_EQ(Begin(), 0);
        boxes = catcher.Boxes();
    }
    // Shelf 1's key is taken, shelf 2's cannot be read, and shelf 3's is good and gets no box. The
    // boxes come in shelf order.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Tuckrack");
    EXPECT_NE(boxes[0].text.find("Shelf 1"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("Ctrl+Alt+8"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[1].caption, "Tuckrack");
    EXPECT_NE(boxes[1].text.find("Shelf 2"), std::string::npos) << boxes[1].text;
    EXPECT_NE(boxes[1].text.find("Ctrl+Nope"), std::string::npos) << boxes[1].text;
    EXPECT_EQ(Tabs().size(), 3u);

    bbhost::Broadcast("@TuckrackFocus 1");
    EXPECT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "the shelf still opens by its command";
    // The first panel must be closed before the hot key opens the third, because Panel answers
    // null while two are open.
    SendMessageA(TabsInOrder()[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_TRUE(PumpUntil([this] { return Panel() == nullptr; })) << "a click closes the first shelf";
    HotKey();
    EXPECT_TRUE(PumpUntil([this] { return PanelHasFocus(); })) << "the third shelf's key works";
    EXPECT_EQ(WindowRect(Panel()).top, WindowRect(TabsInOrder()[2]).top);
    // The registration belongs to this thread, not to the fixture, and would still hold the key in
    // later tests.
    UnregisterHotKey(nullptr, 1);
}

// Whether a program could take the key now; it gives it back at once.
bool HotKeyFree(UINT modifiers, UINT key) {
    // Registering fails even when the holder is in this same process, which is how the tests see
    // the plugin's keys. Id 9 keeps clear of the ids 1 to 3 that the tests use themselves.
    if (!RegisterHotKey(nullptr, 9, modifiers, key)) return false;
    UnregisterHotKey(nullptr, 9);
    return true;
}

TEST_F(Keyboard, HotKeysAndTheListFollowEditsOfTheSettingsFile) {
    WriteShelves(ShelfText(1, "Ctrl+Alt+7", 300));
    ASSERT_EQ(Begin(), 0);
    // Shows that the key is held at the start; without this, finding it free at the end would
    // prove nothing.
    ASSERT_FALSE(HotKeyFree(MOD_CONTROL | MOD_ALT, '7'));
    FocusEvents events;
    HWND panel = OpenWithKeyboard();

    // The first shelf's key changes, and a new second shelf takes the old one.
    WriteShelves(ShelfText(1, "Alt+Shift+F7", 300) + "tuckrack.shelf1.icon6.command: C:\\apps\\more.exe\n" +
                 ShelfText(2, "Ctrl+Alt+7", 500));
    // Waits for the second tab and the new key together, so that the checks below do not run in
    // the middle of a reload.
    ASSERT_TRUE(PumpUntil([] { return TabsInOrder().size() == 2 && !HotKeyFree(MOD_ALT | MOD_SHIFT, VK_F7); }))
        << "the edit is applied";
    EXPECT_FALSE(HotKeyFree(MOD_CONTROL | MOD_ALT, '7')) << "the new shelf holds the old key";
    // Asks for the handle from before the edit: the open panel has to live through the reload and
    // announce its sixth icon.
    EXPECT_TRUE(PumpUntil([&] { return events.ReordersOf(panel) >= 1; })) << "readers hear of the new icon";
    SendMessageA(TabsInOrder()[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_TRUE(PumpUntil([this] { return Panel() == nullptr; })) << "a click closes the first shelf";
    HotKey();
    ASSERT_TRUE(PumpUntil([this] { return PanelHasFocus(); }));
    EXPECT_EQ(WindowRect(Panel()).top, WindowRect(TabsInOrder()[1]).top) << "Ctrl+Alt+7 opens the second shelf";

    // Without the second shelf and without a key, both keys are free again.
    WriteShelves(ShelfText(1, "", 300));
    // Trying a key also takes it for a moment, but HotKeyFree gives it back at once, so repeating
    // the test in the wait leaves nothing held.
    EXPECT_TRUE(PumpUntil([] {
        return TabsInOrder().size() == 1 && HotKeyFree(MOD_CONTROL | MOD_ALT, '7') &&
               HotKeyFree(MOD_ALT | MOD_SHIFT, VK_F7);
    }));
}

// Each shelf's key, "Ctrl+Alt+" and the digit; '-' for a shelf without one.
// The tabs stand 100 pixels apart from top on.
std::string ShelvesWithDigitKeys(const std::string& digits, int top) {
    std::string text;
    for (size_t n = 0; n < digits.size(); ++n) {
        const std::string key = digits[n] == '-' ? "" : std::string("Ctrl+Alt+") + digits[n];
        text += ShelfText(static_cast<int>(n) + 1, key, top + 100 * static_cast<int>(n));
    }
    return text;
}

// What the boxes said, for the message of a failed check.
std::string TextsOf(const std::vector<CaughtBox>& boxes) {
    std::string texts;
    for (const auto& box : boxes) texts += "[" + box.text + "] ";
    return texts;
}

bool TabsStandFrom(size_t count, int top) {
    const auto tabs = TabsInOrder();
    if (tabs.size() != count) return false;
    for (size_t n = 0; n < count; ++n)
        if (WindowRect(tabs[n]).top != top + 100 * static_cast<int>(n)) return false;
    return true;
}

// A hand edit that hands keys from one shelf to another: every shelf ends
// with the key its lines name, as a start would give it, without a box, and
// a key that no shelf names any more is free for another program.
TEST_F(Keyboard, HotKeysHandedBetweenShelvesByAHandEditReachTheirNewShelves) {
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"swapped", "12", "21"},
        {"shelf 2's key given to shelf 1", "12", "2-"},
        {"shelf 1 removed and the rest renumbered", "123", "23"},
        {"handed round", "123", "312"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteShelves(ShelvesWithDigitKeys(c.before, 200));
        ASSERT_EQ(Begin(), 0);
        {
            MessageBoxCatcher boxes;
            // The tabs move too, which tells when the edit is applied.
            WriteShelves(ShelvesWithDigitKeys(c.after, 250));
            ASSERT_TRUE(PumpUntil([&] { return TabsStandFrom(c.after.size(), 250); })) << "the edit is applied";
            EXPECT_TRUE(boxes.Boxes().empty()) << TextsOf(boxes.Boxes());
        }
        const auto tabs = TabsInOrder();
        for (size_t n = 0; n < c.after.size(); ++n) {
            SCOPED_TRACE("shelf " + std::to_string(n + 1));
            if (c.after[n] == '-') continue;
            ASSERT_NO_FATAL_FAILURE(ExpectKeyOpens(c.after[n], tabs[n]));
        }
        for (char digit : c.before) {
            if (c.after.find(digit) != std::string::npos) continue;
            EXPECT_TRUE(HotKeyFree(MOD_CONTROL | MOD_ALT, digit)) << "Ctrl+Alt+" << digit << " is free";
        }
        End();
        Unload();
    }
}

// A key that an earlier shelf holds: the box names that shelf, once, and
// the key stays with the earlier shelf, however its text is written.
TEST_F(Keyboard, AKeyThatAnotherShelfHoldsGetsABoxNamingThatShelf) {
    const struct {
        const char* what;
        std::vector<std::string> keys;
        const char* box;
    } cases[] = {
        {"two shelves", {"Ctrl+Alt+1", "Ctrl+Alt+1"}, "Shelf 2: the hot key \"Ctrl+Alt+1\" is already used by shelf 1."},
        {"written otherwise, behind another",
         {"Ctrl+Alt+1", "Ctrl+Alt+2", "alt + ctrl+1"},
         "Shelf 3: the hot key \"alt + ctrl+1\" is already used by shelf 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (size_t n = 0; n < c.keys.size(); ++n)
            text += ShelfText(static_cast<int>(n) + 1, c.keys[n], 200 + 100 * static_cast<int>(n));
        WriteShelves(text);
        std::vector<CaughtBox> boxes;
        {
            MessageBoxCatcher catcher;
            ASSERT_EQ(Begin(), 0);
            boxes = catcher.Boxes();
        }
        ASSERT_EQ(boxes.size(), 1u) << TextsOf(boxes);
        EXPECT_EQ(boxes[0].caption, "Tuckrack");
        EXPECT_EQ(boxes[0].text, c.box);
        ASSERT_NO_FATAL_FAILURE(ExpectKeyOpens('1', TabsInOrder()[0]));
        End();
        Unload();
    }
}

// Shelves 1 and 2 name the same key: once shelf 1 is removed, the shelf that
// takes its number holds the key, as a start would give it; an undo gives
// it back to shelf 1, and the restored shelf 2 is told again who holds it.
TEST_F(Keyboard, AKeyFreedByRemoveShelfGoesToTheShelfThatNamesIt) {
    WriteShelves(ShelvesWithDigitKeys("11", 200));
    {
        MessageBoxCatcher boxes;
        ASSERT_EQ(Begin(), 0);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << TextsOf(boxes.Boxes());
    }
    const auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ExpectKeyOpens('1', tabs[0]));
    {
        MessageBoxCatcher boxes(IDYES);
        bbhost::Broadcast("@TuckrackRemoveShelf 1");
        ASSERT_EQ(TabsInOrder(), std::vector<HWND>{tabs[1]}) << "shelf 1 is removed";
        ASSERT_EQ(boxes.Boxes().size(), 1u) << "only the question: " << TextsOf(boxes.Boxes());
    }
    ASSERT_NO_FATAL_FAILURE(ExpectKeyOpens('1', tabs[1])) << "the shelf now numbered 1 holds the key";
    {
        MessageBoxCatcher boxes;
        bbhost::Broadcast("@TuckrackUndo 1");
        ASSERT_TRUE(TabsStandFrom(2, 200)) << "both shelves are back";
        ASSERT_EQ(boxes.Boxes().size(), 1u) << TextsOf(boxes.Boxes());
        EXPECT_EQ(boxes.Boxes()[0].text, "Shelf 2: the hot key \"Ctrl+Alt+1\" is already used by shelf 1.");
    }
    ASSERT_NO_FATAL_FAILURE(ExpectKeyOpens('1', TabsInOrder()[0])) << "shelf 1 holds it again";
}

// A key another program holds gets its one box; once that program lets it
// go, the next change of the shelves takes it, as a start would.
TEST_F(Keyboard, AKeyAnotherProgramHeldIsTakenAtTheNextChangeWithoutASecondBox) {
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, '1')) << "the test holds the key first";
    WriteShelves(ShelvesWithDigitKeys("1", 200));
    {
        MessageBoxCatcher boxes;
        ASSERT_EQ(Begin(), 0);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << TextsOf(boxes.Boxes());
        EXPECT_EQ(boxes.Boxes()[0].text, "Shelf 1: the hot key \"Ctrl+Alt+1\" is held by another program.");
    }
    MessageBoxCatcher boxes;
    WriteShelves(ShelvesWithDigitKeys("1", 250));
    ASSERT_TRUE(PumpUntil([] { return TabsStandFrom(1, 250); })) << "an edit while the key is held";
    EXPECT_TRUE(boxes.Boxes().empty()) << "no second box: " << TextsOf(boxes.Boxes());
    UnregisterHotKey(nullptr, 1);
    WriteShelves(ShelvesWithDigitKeys("1", 300));
    ASSERT_TRUE(PumpUntil([] { return TabsStandFrom(1, 300); })) << "an edit once the key is free";
    EXPECT_TRUE(boxes.Boxes().empty()) << TextsOf(boxes.Boxes());
    ASSERT_NO_FATAL_FAILURE(ExpectKeyOpens('1', TabsInOrder()[0]));
}

TEST_F(Keyboard, EndPluginGivesEveryHotKeyBack) {
    WriteShelves(ShelfText(1, "Ctrl+Alt+7", 300) + ShelfText(2, "alt+shift+F7", 400));
    ASSERT_EQ(Begin(), 0);
    // Succeeds in being refused while the plugin runs; the same call after End has to work.
    EXPECT_FALSE(RegisterHotKey(nullptr, 2, MOD_CONTROL | MOD_ALT, '7')) << "the plugin holds the key";
    End();
    EXPECT_TRUE(RegisterHotKey(nullptr, 2, MOD_CONTROL | MOD_ALT, '7'));
    EXPECT_TRUE(RegisterHotKey(nullptr, 3, MOD_ALT | MOD_SHIFT, VK_F7));
    // The test now holds both keys itself and must let them go for the tests that follow.
    UnregisterHotKey(nullptr, 2);
    UnregisterHotKey(nullptr, 3);
}

// A screen reader keeps its own copy of the panel's children: every change
// of the list, whichever way it came, must tell it to read them again.
TEST_F(Keyboard, EveryChangeOfTheListIsAnnouncedToScreenReaders) {
    WriteShelves(ShelfText(1, "", 300) + ShelfText(2, "", 600));
    ASSERT_EQ(Begin(), 0);
    const std::string dropped = HostFolder() + "Dropped.exe";
    WriteFileText(dropped, "MZ");
    auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 2u);
    // Shelf 2 is opened first, while it is the one panel and Panel can name it. Once shelf 1 is
    // open too, its panel is the one of the two that is not other.
    SendMessageA(tabs[1], WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_NE(Panel(), nullptr);
    const HWND other = Panel();
    SendMessageA(tabs[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    auto panels = WindowsOfClass(kPanelClass);
    ASSERT_EQ(panels.size(), 2u);
    const HWND panel = panels[0] == other ? panels[1] : panels[0];
    FocusEvents events;
    ASSERT_TRUE(events.Hooked());
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const std::string file = ModuleSettings();
    // The changes run in this order on the same shelf and depend on it. The two drops bring shelf
    // 1 from five icons to seven, so the delete of index 6 takes the last. The move to shelf 2
    // then leaves five, and the reload adds icon6 right after them.
    const Change changes[] = {
        {"a drop on the panel",
         [&] { SendMessageA(panel, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dropped})), 0); }},
        {"a drop on its tab",
         [&] { SendMessageA(tabs[0], WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({dropped})), 0); }},
        {"a delete", [] { bbhost::Broadcast("@TuckrackIconDelete 1 6"); }},
        {"a move", [] { bbhost::Broadcast("@TuckrackIconMove 1 0 2"); }},
        {"a move to another shelf", [] { bbhost::Broadcast("@TuckrackIconMoveToShelf 1 0 2 0"); }},
        {"an edit",
         [] {
             bbhost::Broadcast("@TuckrackIconEdit 1 0");
             HWND editor = IconEditorWindow();
             // A failure here leaves the lambda and not the test; the loop goes on and reports
             // that the edit was not written.
             ASSERT_NE(editor, nullptr);
             SetDlgItemTextA(editor, kEditorTooltipField, "Renamed");
             // Does what pressing the editor's OK button does, without needing the focus.
             SendMessageA(editor, WM_COMMAND, IDOK, 0);
         }},
        {"an undo", [] { bbhost::Broadcast("@TuckrackUndo 1"); }},
        {"a reload",
         [&] { WriteFileText(file, ReadFileText(file) + "tuckrack.shelf1.icon6.command: C:\\apps\\ByHand.exe\n"); }},
    };
    for (const auto& change : changes) {
        // Each change must raise its own event; without this, one from the change before would
        // satisfy the wait.
        events.Clear();
        const std::string before = ReadFileText(file);
        change.make();
        EXPECT_TRUE(PumpUntil([&] { return ReadFileText(file) != before; })) << change.name << " is written";
        EXPECT_TRUE(PumpUntil([&] { return events.ReordersOf(panel) >= 1; })) << change.name << " is announced";
        // Both panels have to stay open under their old handles, because the later changes are
        // watched through them.
        ASSERT_EQ(WindowsOfClass(kPanelClass).size(), 2u) << change.name;
        ASSERT_TRUE(IsWindow(panel) && IsWindow(other)) << change.name;
        // This change alters two lists, so the panel that received the icon has to announce it as
        // well.
        if (std::string(change.name) == "a move to another shelf") {
            EXPECT_TRUE(PumpUntil([&] { return events.ReordersOf(other) >= 1; })) << "the shelf it went to";
        }
    }
}

}  // namespace
