// Moving icons: the move commands as a script sends them, and the drag in
// an open panel driven by real mouse input, each checked on the settings
// file (every icon with exactly its own keys, every other line as it was)
// and on the cells the panels paint.
#include <map>

#include "Harness.h"
#include "IconFiles.h"
#include "OtherProgram.h"

namespace {

const RECT kScreenAtZero = {0, 0, 800, 600};
constexpr int kSpacing = 3;
constexpr int kStep = 35;  // icon size 32 plus the gap
constexpr int kShelfY[] = {0, 300, 450};  // by shelf number; both tabs stand upright on the left edge


// One icon as the file holds it: the keys present, with their values.
using IconKeys = std::map<std::string, std::string>;

std::string Key(int shelf, int icon, const std::string& name) {
    return "tuckrack.shelf" + std::to_string(shelf) + ".icon" + std::to_string(icon) + "." + name + ":";
}

// A solid colour per icon, so that a cell shows which icon it holds.
struct TestIcon {
    char name;
    uint32_t colour;
    IconKeys more;  // keys beside command and image
};
const TestIcon kIcons[] = {
    {'a', 0xD02020, {{"tooltip", "Alpha"}}},
    {'b', 0x20D020, {{"params", "-b"}}},
    {'c', 0x2020D0, {{"tooltip", "Gamma"}, {"rollover", "r.ico"}}},
    {'d', 0xD0D020, {}},
    {'x', 0xD020D0, {{"tooltip", "Ex"}}},
    {'y', 0x20D0D0, {}},
};

// The line of the click mode, for the end of the file.
std::string ModeLine(bool doubleClick) { return doubleClick ? "tuckrack.dblClick: true\r\n" : ""; }

const TestIcon& IconNamed(char name) {
    for (const TestIcon& icon : kIcons)
        if (icon.name == name) return icon;
    return kIcons[0];
}

class IconMove : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        for (const TestIcon& icon : kIcons) WriteBytes(ImageOf(icon.name), SolidIconFile({32}, icon.colour));
    }

    std::string ImageOf(char name) const { return Folder() + name + ".ico"; }
    std::string CommandOf(char name) const { return std::string("C:\\apps\\") + name + ".exe"; }

    IconKeys KeysOf(char name) const {
        IconKeys keys = IconNamed(name).more;
        keys["command"] = CommandOf(name);
        keys["image"] = ImageOf(name);
        return keys;
    }

    // Shelves 1 and 2 with their icons, in CRLF lines, between lines of
    // other keys that no move may touch; more lines go at the end.
    void WriteShelves(const std::string& first, const std::string& second, const std::string& more = "") {
        std::string text = "# my shelves\r\ntuckrack.border: false\r\n";
        for (int shelf : {1, 2}) {
            text += "tuckrack.shelf" + std::to_string(shelf) + ".x: 0\r\ntuckrack.shelf" + std::to_string(shelf) +
                    ".y: " + std::to_string(kShelfY[shelf]) + "\r\ntuckrack.shelf" + std::to_string(shelf) +
                    ".maxWidth: false\r\n";
            const std::string& names = shelf == 1 ? first : second;
            for (size_t n = 0; n < names.size(); ++n)
                for (const auto& key : KeysOf(names[n]))
                    text += Key(shelf, static_cast<int>(n) + 1, key.first) + " " + key.second + "\r\n";
            text += "tuckrack.shelf" + std::to_string(shelf) + ".tooltip: true\r\n";
        }
        WriteFileText(ModuleSettings(), text + more + "# the end\r\n");
    }

    // The lines of the file that are no icon key, in their order.
    std::string OtherLines() const {
        std::string text = ReadFileText(ModuleSettings()), others;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end + 1;
            std::string line = text.substr(start, end - start);
            if (line.find(".icon") == std::string::npos) others += line;
            start = end;
        }
        return others;
    }

    // A shelf's icons as the file holds them, by number: "" when every icon
    // has exactly the keys of one test icon and no key is given twice; else
    // what is wrong.
    std::string ShelfInFile(int shelf, std::string& names) const {
        const std::string text = ReadFileText(ModuleSettings());
        std::vector<IconKeys> icons;
        std::string wrong;
        size_t start = 0;
        const std::string prefix = "tuckrack.shelf" + std::to_string(shelf) + ".icon";
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            if (line.empty() || line.back() != '\r') wrong += "a line without its CRLF: " + line + "\n";
            else line.pop_back();
            if (line.rfind(prefix, 0) != 0) continue;
            int icon = 0;
            char name[64] = {};
            if (sscanf(line.c_str() + prefix.size(), "%d.%63[a-z]:", &icon, name) != 2 || icon < 1 || icon > 50) {
                wrong += "an unexpected key: " + line + "\n";
                continue;
            }
            if (icons.size() < static_cast<size_t>(icon)) icons.resize(icon);
            const size_t colon = line.find(':');
            if (icons[icon - 1].count(name)) wrong += "twice: " + line + "\n";
            icons[icon - 1][name] = line.substr(colon + 2);
        }
        names.clear();
        for (size_t n = 0; n < icons.size(); ++n) {
            char found = '?';
            for (const TestIcon& icon : kIcons)
                if (icons[n] == KeysOf(icon.name)) found = icon.name;
            if (found == '?') wrong += "icon " + std::to_string(n + 1) + " has keys of no single icon\n";
            names += found;
        }
        return wrong;
    }

    std::string NamesInFile(int shelf) const {
        std::string names;
        std::string wrong = ShelfInFile(shelf, names);
        return wrong.empty() ? names : names + " (" + wrong + ")";
    }

    // The icons a panel shows, by the colour at the centre of each cell; '.'
    // for a cell of no test icon's colour.
    static std::string NamesPainted(HWND panel) {
        if (!panel || !WaitForPictures(panel)) return "(no panel, or pictures still arriving)";
        UpdateWindow(panel);
        RECT client = {};
        GetClientRect(panel, &client);
        std::string names;
        for (int i = 0; kSpacing + i * kStep + 32 <= client.right; ++i) {
            Pixels centre = Capture(panel, kSpacing + i * kStep + 16, kSpacing + 16, 1, 1);
            char found = '.';
            for (const TestIcon& icon : kIcons)
                if (!centre.empty() && centre[0] == icon.colour) found = icon.name;
            names += found;
        }
        return names;
    }

    HWND TabOf(int shelf) {
        std::vector<HWND> tabs = TabsInOrder();
        return static_cast<size_t>(shelf) <= tabs.size() ? tabs[shelf - 1] : nullptr;
    }
    // The panel beside a shelf's tab, or null when it is closed.
    HWND PanelOf(int shelf) {
        for (HWND panel : WindowsOfClass("Tuckrack-Shelf"))
            if (WindowRect(panel).top == kShelfY[shelf]) return panel;
        return nullptr;
    }
    HWND Open(int shelf) {
        if (!PanelOf(shelf)) SendMessageA(TabOf(shelf), WM_NCLBUTTONUP, HTCAPTION, 0);
        HWND panel = PanelOf(shelf);
        if (panel) {
            EXPECT_TRUE(WaitForPictures(panel));
        }
        return panel;
    }
    void Start(const std::string& first, const std::string& second) {
        WriteShelves(first, second);
        ASSERT_EQ(Begin(), 0);
        ASSERT_EQ(TabsInOrder().size(), 2u);
    }
    // Both shelves with their panels open, in first_ and second_.
    void StartBothOpen(const std::string& first, const std::string& second) {
        ASSERT_NO_FATAL_FAILURE(Start(first, second));
        first_ = Open(1);
        second_ = Open(2);
        ASSERT_TRUE(first_ && second_);
    }

    HWND first_ = nullptr;
    HWND second_ = nullptr;
};

TEST_F(IconMove, TheCommandMovesToEachEndAndTheMiddle) {
    WorkAreaScope area(kScreenAtZero);
    const struct {
        int from, to;
        const char* names;
    } cases[] = {
        {0, 3, "bcda"}, {3, 0, "abcd"} /* back */, {1, 3, "acdb"}, {3, 1, "abcd"}, {0, 2, "bcad"},
        {2, 1, "bacd"}, {1, 0, "abcd"},
    };
    ASSERT_NO_FATAL_FAILURE(Start("abcd", "xy"));
    HWND panel = Open(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(NamesPainted(panel), "abcd");
    const std::string others = OtherLines();
    const std::string second = NamesInFile(2);
    for (const auto& c : cases) {
        SCOPED_TRACE("move " + std::to_string(c.from) + " to " + std::to_string(c.to));
        bbhost::Broadcast("@TuckrackIconMove 1 " + std::to_string(c.from) + " " + std::to_string(c.to));
        EXPECT_EQ(NamesInFile(1), c.names);
        EXPECT_EQ(NamesPainted(panel), c.names) << "the open panel shows the move at once";
        EXPECT_EQ(NamesInFile(2), second);
        EXPECT_EQ(OtherLines(), others) << "every line of other keys as it was";
    }
    // A closed shelf is moved in the file, and shows it at the next opening.
    SendMessageA(TabOf(1), WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_EQ(PanelOf(1), nullptr);
    bbhost::Broadcast("@TuckrackIconMove 1 0 3");
    EXPECT_EQ(NamesInFile(1), "bcda");
    EXPECT_EQ(NamesPainted(Open(1)), "bcda");
}

TEST_F(IconMove, AMoveRepaintsOnlyTheCellsBetweenItsTwoPlaces) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start("abcdy", "x"));
    HWND panel = Open(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(NamesPainted(panel), "abcdy");
    bbhost::Broadcast("@TuckrackIconMove 1 3 1");
    // Cells 1 to 3 with the room of their focus marks, two pixels off each icon.
    EXPECT_EQ(Rect(PendingPaintBox(panel)), Rect({kSpacing + kStep - 2, kSpacing - 2, kSpacing + 3 * kStep + 32 + 2, kSpacing + 32 + 2}));
    EXPECT_EQ(NamesPainted(panel), "adbcy");
}

TEST_F(IconMove, BadArgumentsChangeNothingAndRepaintNothing) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(StartBothOpen("abc", "x"));
    HWND panel = first_, other = second_;
    const std::string before = ReadFileText(ModuleSettings());
    const char* const texts[] = {
        "@TuckrackIconMove 1 0 0",      "@TuckrackIconMove 1 0 3",       "@TuckrackIconMove 1 3 0",
        "@TuckrackIconMove 1 -1 1",     "@TuckrackIconMove 1 0",         "@TuckrackIconMove 1 0 1 2",
        "@TuckrackIconMove 1 zero 1",   "@TuckrackIconMove 1 0 1x",      "@TuckrackIconMove 1 0 4294967297",
        "@TuckrackIconMove 0 0 1",      "@TuckrackIconMove 3 0 1",       "@TuckrackIconMove 1x 0 1",
        "@TuckrackIconMove",            "@TuckrackIconmove 1 0 1",       "@TuckrackIconMoveToShelf 1 0 2",
        "@TuckrackIconMoveToShelf 1 0 1 0", "@TuckrackIconMoveToShelf 1 0 3 0", "@TuckrackIconMoveToShelf 1 0 0 0",
        "@TuckrackIconMoveToShelf 1 3 2 0", "@TuckrackIconMoveToShelf 1 0 2 2", "@TuckrackIconMoveToShelf 1 0 2 -1",
        "@TuckrackIconMoveToShelf 2 1 1 0", "@TuckrackIconMoveToShelf 1 0 2 0 0", "@TuckrackIconMoveToShelf 0 0 2 0",
    };
    for (const char* text : texts) {
        UpdateWindow(panel);
        UpdateWindow(other);
        bbhost::Broadcast(text);
        EXPECT_EQ(ReadFileText(ModuleSettings()), before) << text;
        EXPECT_FALSE(GetUpdateRect(panel, nullptr, FALSE)) << "repainted nothing: " << text;
        EXPECT_FALSE(GetUpdateRect(other, nullptr, FALSE)) << "repainted nothing: " << text;
    }
    EXPECT_EQ(NamesPainted(panel), "abc");
}

// A shelf whose position the file lost writes it before a change, but a
// move that is refused writes nothing at all.
TEST_F(IconMove, ARefusedMoveWritesNotEvenALostPosition) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start("abc", "x"));
    std::string text = ReadFileText(ModuleSettings());
    for (const char* key : {"tuckrack.shelf1.x: 0\r\n", "tuckrack.shelf2.x: 0\r\n"}) text.erase(text.find(key), strlen(key));
    WriteFileText(ModuleSettings(), text);
    for (const char* command : {"@TuckrackIconMove 1 0 3", "@TuckrackIconMove 1 3 0", "@TuckrackIconMoveToShelf 1 3 2 0",
                                "@TuckrackIconMoveToShelf 1 0 2 2", "@TuckrackIconMoveToShelf 2 1 1 0"}) {
        bbhost::Broadcast(command);
        EXPECT_EQ(ReadFileText(ModuleSettings()), text) << command;
    }
    bbhost::Broadcast("@TuckrackIconMove 1 0 2");
    EXPECT_EQ(NamesInFile(1), "bca");
    EXPECT_NE(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), "(none)") << "a move that is made writes it";
    bbhost::Broadcast("@TuckrackIconMoveToShelf 2 0 1 3");
    EXPECT_EQ(NamesInFile(1), "bcax");
    EXPECT_NE(FileValue(ModuleSettings(), "tuckrack.shelf2.x:"), "(none)");
}

// A move that cannot be written leaves the file and both panels as they
// were and says so once; the same move goes through once the file is free.
TEST_F(IconMove, AMoveThatCannotBeWrittenChangesNothingAndSaysSo) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(StartBothOpen("abc", "x"));
    const std::string before = ReadFileText(ModuleSettings());
    for (const char* command : {"@TuckrackIconMove 1 0 2", "@TuckrackIconMoveToShelf 1 0 2 1"}) {
        SCOPED_TRACE(command);
        HANDLE held = CreateFileA(ModuleSettings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        MessageBoxCatcher boxes;
        bbhost::Broadcast(command);
        CloseHandle(held);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        EXPECT_EQ(ReadFileText(ModuleSettings()), before);
        EXPECT_EQ(NamesPainted(first_), "abc");
        EXPECT_EQ(NamesPainted(second_), "x");
    }
    bbhost::Broadcast("@TuckrackIconMove 1 0 2");
    EXPECT_EQ(NamesInFile(1), "bca");
    EXPECT_EQ(NamesPainted(first_), "bca");
}

TEST_F(IconMove, ToAnotherShelfMovesAllItsKeysAndBothPanelsShowIt) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(StartBothOpen("abcd", "xy"));
    HWND first = first_, second = second_;
    const std::string others = OtherLines();
    const struct {
        const char* command;
        const char* first;
        const char* second;
    } steps[] = {
        {"@TuckrackIconMoveToShelf 1 2 2 0", "abd", "cxy"},  // to the front
        {"@TuckrackIconMoveToShelf 1 0 2 3", "bd", "cxya"},  // to the end
        {"@TuckrackIconMoveToShelf 2 1 1 1", "bxd", "cya"},  // back, into the middle
        {"@TuckrackIconMoveToShelf 2 0 1 3", "bxdc", "ya"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        bbhost::Broadcast(step.command);
        EXPECT_EQ(NamesInFile(1), step.first);
        EXPECT_EQ(NamesInFile(2), step.second);
        EXPECT_EQ(NamesPainted(first), step.first);
        EXPECT_EQ(NamesPainted(second), step.second);
        EXPECT_EQ(OtherLines(), others);
    }
    // To a closed shelf: the file, and its next opening.
    SendMessageA(TabOf(2), WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_EQ(PanelOf(2), nullptr);
    bbhost::Broadcast("@TuckrackIconMoveToShelf 1 0 2 1");
    EXPECT_EQ(NamesInFile(1), "xdc");
    EXPECT_EQ(NamesInFile(2), "yba");
    EXPECT_EQ(NamesPainted(first), "xdc");
    EXPECT_EQ(NamesPainted(Open(2)), "yba");
}

// Keys the count does not find as they are spelled (another letter case, a
// number past a gap) are no icon the shelf shows, before a move to it and
// after: they move one number up, spelled as they were, and stay unshown.
TEST_F(IconMove, ToAnotherShelfLeavesKeysItDoesNotShowUnshown) {
    WorkAreaScope area(kScreenAtZero);
    WriteShelves("ab", "x");
    const auto strays = [this](int cased, int gapped) {
        const std::string number = std::to_string(cased);
        return "tuckrack.Shelf2.Icon" + number + ".Command: " + CommandOf('y') + "\r\ntuckrack.Shelf2.Icon" + number +
               ".Image: " + ImageOf('y') + "\r\n" + Key(2, gapped, "command") + " " + CommandOf('d') + "\r\n" +
               Key(2, gapped, "image") + " " + ImageOf('d') + "\r\n";
    };
    std::string text = ReadFileText(ModuleSettings());
    text.insert(text.find("# the end"), strays(2, 3));
    WriteFileText(ModuleSettings(), text);
    ASSERT_EQ(Begin(), 0);
    first_ = Open(1);
    second_ = Open(2);
    ASSERT_TRUE(first_ && second_);
    ASSERT_EQ(NamesPainted(second_), "x");

    bbhost::Broadcast("@TuckrackIconMoveToShelf 1 0 2 1");
    EXPECT_EQ(NamesPainted(first_), "b");
    EXPECT_EQ(NamesPainted(second_), "xa");
    text = ReadFileText(ModuleSettings());
    EXPECT_NE(text.find(strays(3, 4)), std::string::npos) << text;
    SendMessageA(TabOf(2), WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_EQ(PanelOf(2), nullptr);
    EXPECT_EQ(NamesPainted(Open(2)), "xa") << "and at the next opening";
}

// Real mouse input, through the system's own queue as a hand gives it: the
// pointer moves there and the buttons go down and up. These hold the mouse,
// so they run alone.
class IconDrag : public IconMove {
protected:
    void TearDown() override {
        // A test that failed half-way leaves no button held.
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) SendButton(MOUSEEVENTF_LEFTUP);
        IconMove::TearDown();
    }

    // A nonzero time stamps the input with it, as the system would have.
    static void SendButton(DWORD flags, DWORD time = 0) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        input.mi.time = time;
        SendInput(1, &input, sizeof(input));
        PumpPending();
    }

    // Moves the pointer to a screen point in absolute coordinates of the
    // primary screen, and waits until the system has it there.
    static void MoveTo(POINT to) {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        // The system takes the pixel that the normalised coordinate falls in,
        // so each is rounded up to the pixel's first.
        input.mi.dx = static_cast<LONG>((to.x * 65536LL + width - 1) / width);
        input.mi.dy = static_cast<LONG>((to.y * 65536LL + height - 1) / height);
        SendInput(1, &input, sizeof(input));
        POINT at = {};
        bool reached = PumpUntil([&] {
            GetCursorPos(&at);
            return at.x == to.x && at.y == to.y;
        }, 1000);
        EXPECT_TRUE(reached) << "the pointer reached " << to.x << ", " << to.y << ", not " << at.x << ", " << at.y;
        PumpPending();
    }

    // Steps from one point to another, as a hand moves, so that every
    // window on the way sees the pointer.
    static void MoveAlong(POINT from, POINT to, int steps = 4) {
        for (int n = 1; n <= steps; ++n)
            MoveTo({from.x + (to.x - from.x) * n / steps, from.y + (to.y - from.y) * n / steps});
    }

    static POINT OnScreen(HWND window, int x, int y) {
        POINT point = {x, y};
        ClientToScreen(window, &point);
        return point;
    }
    static POINT CellCentre(HWND panel, int i) { return OnScreen(panel, kSpacing + i * kStep + 16, kSpacing + 16); }
    // The middle of the gap before cell g (g may be the count: after the last).
    static POINT GapPoint(HWND panel, int g) { return OnScreen(panel, g * kStep + 1, kSpacing + 16); }

    // Presses on cell `from` and drags past the drag distance: the drag holds the mouse.
    static void PressAndStart(HWND panel, int from) {
        MoveTo(CellCentre(panel, from));
        SendButton(MOUSEEVENTF_LEFTDOWN);
        ASSERT_TRUE(PumpUntil([panel] { return GetCapture() == panel; })) << "the press holds the mouse";
        POINT start = CellCentre(panel, from);
        MoveTo({start.x + GetSystemMetrics(SM_CXDRAG) + 2, start.y});
    }
    static void Release() {
        SendButton(MOUSEEVENTF_LEFTUP);
        EXPECT_TRUE(PumpUntil([] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !GetCapture(); }))
            << "the release lets the mouse go";
        PumpPending();
    }

    // Whether the insertion mark shows in the gap before cell g.
    static bool MarkShows(HWND panel, int g) {
        UpdateWindow(panel);
        Pixels centre = Capture(panel, g * kStep + 1, kSpacing + 16, 1, 1);
        const COLORREF mark = GetSysColor(COLOR_HIGHLIGHT);
        const uint32_t screen = (GetRValue(mark) << 16) | (GetGValue(mark) << 8) | GetBValue(mark);
        return !centre.empty() && centre[0] == screen;
    }
    static int MarksShown(HWND panel, int count) {
        int shown = 0;
        for (int g = 0; g <= count; ++g) shown += MarkShows(panel, g);
        return shown;
    }

    // Drags icon from of the panel to a screen point and lets it go there.
    static void DragTo(HWND panel, int from, POINT to) {
        ASSERT_NO_FATAL_FAILURE(PressAndStart(panel, from));
        POINT at = {};
        GetCursorPos(&at);
        MoveAlong(at, to);
        Release();
    }
};

TEST_F(IconDrag, ADragMovesToEachEndAndTheMiddleWithTheMarkOnTheWay) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start("abcd", "xy"));
    HWND panel = Open(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(NamesPainted(panel), "abcd");
    const std::string others = OtherLines();
    const struct {
        int from, gap;
        const char* names;
    } cases[] = {
        {0, 4, "bcda"},  // the first to the end
        {3, 0, "abcd"},  // the last to the front
        {0, 2, "bacd"},  // into the middle, forwards
        {3, 1, "bdac"},  // and backwards
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " to the gap before " + std::to_string(c.gap));
        bbhost::ClearRecords();
        ASSERT_NO_FATAL_FAILURE(PressAndStart(panel, c.from));
        POINT at = {};
        GetCursorPos(&at);
        MoveAlong(at, GapPoint(panel, c.gap));
        EXPECT_TRUE(MarkShows(panel, c.gap)) << "the insertion mark shows where the icon will land";
        EXPECT_EQ(MarksShown(panel, 4), 1) << "and only there";
        Release();
        EXPECT_EQ(NamesInFile(1), c.names);
        EXPECT_EQ(NamesPainted(panel), c.names);
        EXPECT_EQ(MarksShown(panel, 4), 0) << "the mark goes with the release";
        EXPECT_EQ(OtherLines(), others);
        EXPECT_TRUE(bbhost::GetRecords().executes.empty()) << "a drag launches nothing";
    }
}

std::string Hex(uint32_t colour) {
    char text[8];
    snprintf(text, sizeof(text), "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

uint32_t ScreenColour(COLORREF colour) {
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The mark in the highlight colour with edges in the highlight's text colour
// stands out from any one colour, the highlight's own too; moving it repaints
// just the two gaps.
TEST_F(IconDrag, TheMarkShowsOnEveryStyleAndAMoveOfItRepaintsOnlyTheTwoGaps) {
    WorkAreaScope area(kScreenAtZero);
    const uint32_t highlight = ScreenColour(GetSysColor(COLOR_HIGHLIGHT));
    const uint32_t edge = ScreenColour(GetSysColor(COLOR_HIGHLIGHTTEXT));
    const struct {
        const char* what;
        std::string style;
    } styles[] = {
        {"white", "toolbar: Flat Solid\ntoolbar.color: #ffffff\n"},
        {"black", "toolbar: Flat Solid\ntoolbar.color: #000000\n"},
        {"the highlight's own colour", "toolbar: Flat Solid\ntoolbar.color: " + Hex(highlight) + "\n"},
        {"the edges' own colour", "toolbar: Flat Solid\ntoolbar.color: " + Hex(edge) + "\n"},
        {"a raised gradient", "toolbar: Raised Gradient Vertical\ntoolbar.color: #e8a33d\ntoolbar.colorTo: #16263d\n"},
    };
    for (const auto& c : styles) {
        SCOPED_TRACE(c.what);
        WriteFileText(HostFolder() + "mark.style", c.style);
        bbhost::SetStyleFile(HostFolder() + "mark.style");
        WriteShelves("abcd", "x");
        Load();
        ASSERT_EQ(Begin(), 0);
        HWND panel = Open(1);
        ASSERT_NE(panel, nullptr);
        const LPARAM centre = MAKELPARAM(kSpacing + 16, kSpacing + 16);
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2 * kStep + 1, kSpacing + 16));
        UpdateWindow(panel);
        // The gap before cell 2 runs from 70 to 73; the mark reaches a pixel into each cell.
        Pixels row = Capture(panel, 2 * kStep - 2, kSpacing + 16, 7, 1);
        Pixels background = Capture(panel, kStep + 1, 1, 1, 1);  // an unmarked gap, at the margin
        ASSERT_EQ(row.size(), 7u);
        ASSERT_EQ(background.size(), 1u);
        EXPECT_EQ(row[1], edge);
        EXPECT_EQ(row[2], highlight);
        EXPECT_EQ(row[4], highlight);
        EXPECT_EQ(row[5], edge);
        EXPECT_TRUE(row[2] != background[0] || row[1] != background[0]) << "the mark differs from the panel";

        SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3 * kStep + 1, kSpacing + 16));
        EXPECT_EQ(Rect(PendingPaintBox(panel)), Rect({2 * kStep - 1, 0, 3 * kStep + kSpacing + 1, 38}))
            << "the old and the new mark";
        EXPECT_FALSE(PendingPaintAt(panel, 2 * kStep + 16, kSpacing + 16)) << "and not the cell between them";
        SendMessageA(panel, WM_CANCELMODE, 0, 0);
        EXPECT_EQ(GetCapture(), nullptr);
        End();
        Unload();
    }
}

TEST_F(IconDrag, EscALostMouseAndAReleaseOutsideWriteNothing) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start("abc", "x"));
    HWND panel = Open(1);
    ASSERT_NE(panel, nullptr);
    const std::string before = ReadFileText(ModuleSettings());
    const char* const ways[] = {"Esc", "the mouse taken", "a release on the desktop", "a release on its own tab"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        bbhost::ClearRecords();
        ASSERT_NO_FATAL_FAILURE(PressAndStart(panel, 0));
        MoveAlong(CellCentre(panel, 0), GapPoint(panel, 3));
        ASSERT_TRUE(MarkShows(panel, 3));
        const std::string text = way;
        if (text == "Esc") {
            PressKey(VK_ESCAPE);
            EXPECT_TRUE(PumpUntil([panel] { return GetCapture() != panel; })) << "Esc ends the drag";
            EXPECT_TRUE(PumpUntil([panel] { return !MarkShows(panel, 3); })) << "and takes the mark away";
            Release();
        } else if (text == "the mouse taken") {
            SetCapture(TabOf(2));
            EXPECT_FALSE(MarkShows(panel, 3)) << "the drag ended when it lost the mouse";
            ReleaseCapture();
            Release();
        } else if (text == "a release on the desktop") {
            MoveAlong(GapPoint(panel, 3), {600, 100});
            Release();
        } else {
            RECT tab = WindowRect(TabOf(1));
            MoveAlong(GapPoint(panel, 3), {tab.left + 5, tab.top + 10});
            Release();
        }
        EXPECT_EQ(ReadFileText(ModuleSettings()), before) << "nothing was written";
        EXPECT_EQ(NamesPainted(panel), "abc");
        EXPECT_EQ(MarksShown(panel, 3), 0);
        EXPECT_TRUE(bbhost::GetRecords().executes.empty()) << "nothing was launched";
        ASSERT_EQ(PanelOf(1), panel) << "the panel stays open";
    }
}

TEST_F(IconDrag, AClickThatStaysWithinTheDragDistanceLaunchesInBothModes) {
    WorkAreaScope area(kScreenAtZero);
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double-click mode" : "single-click mode");
        WriteShelves("abc", "x", ModeLine(doubleClick));
        Load();
        ASSERT_EQ(Begin(), 0);
        HWND panel = Open(1);
        ASSERT_NE(panel, nullptr);
        const std::string before = ReadFileText(ModuleSettings());
        bbhost::ClearRecords();
        POINT centre = CellCentre(panel, 1);
        MoveTo(centre);
        for (int click = 0; click < (doubleClick ? 2 : 1); ++click) {
            SendButton(MOUSEEVENTF_LEFTDOWN);
            if (click == 0) {
                EXPECT_TRUE(PumpUntil([panel] { return GetCapture() == panel; }))
                    << "a press on an icon holds the mouse, so that it can become a drag";
            }
            // Within the drag distance the press stays a click.
            MoveTo({centre.x + GetSystemMetrics(SM_CXDRAG), centre.y + GetSystemMetrics(SM_CYDRAG)});
            SendButton(MOUSEEVENTF_LEFTUP);
            MoveTo(centre);
        }
        ASSERT_TRUE(PumpUntil([] { return bbhost::GetRecords().executes.size() == 1; })) << "one launch";
        EXPECT_EQ(bbhost::GetRecords().executes[0].file, CommandOf('b'));
        EXPECT_EQ(ReadFileText(ModuleSettings()), before);
        EXPECT_EQ(GetCapture(), nullptr) << "the mouse is let go";
        End();
        Unload();
    }
}

TEST_F(IconDrag, ToAnotherShelfsPanelAtTheMarkAndToItsTabAtTheEnd) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(StartBothOpen("abcd", "xy"));
    HWND first = first_, second = second_;
    const std::string others = OtherLines();

    ASSERT_NO_FATAL_FAILURE(PressAndStart(first, 1));
    POINT at = {};
    GetCursorPos(&at);
    MoveAlong(at, GapPoint(second, 1), 6);
    EXPECT_TRUE(MarkShows(second, 1)) << "the other panel shows where the icon will land";
    EXPECT_EQ(MarksShown(first, 4), 0) << "and this one shows none";
    Release();
    EXPECT_EQ(NamesInFile(1), "acd");
    EXPECT_EQ(NamesInFile(2), "xby");
    EXPECT_EQ(NamesPainted(first), "acd");
    EXPECT_EQ(NamesPainted(second), "xby");
    EXPECT_EQ(MarksShown(second, 3), 0) << "the other panel's mark goes with the release";

    // Onto the other shelf's tab: its end, with its panel open or closed.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "its panel open" : "its panel closed");
        if (!open) SendMessageA(TabOf(2), WM_NCLBUTTONUP, HTCAPTION, 0);
        ASSERT_EQ(PanelOf(2) != nullptr, open);
        RECT tab = WindowRect(TabOf(2));
        ASSERT_NO_FATAL_FAILURE(PressAndStart(first, 0));
        GetCursorPos(&at);
        MoveAlong(at, {tab.left + 5, tab.top + 10}, 6);
        Release();
    }
    EXPECT_EQ(NamesInFile(1), "d");
    EXPECT_EQ(NamesInFile(2), "xbyac");
    EXPECT_EQ(NamesPainted(first), "d");
    EXPECT_EQ(NamesPainted(Open(2)), "xbyac");
    EXPECT_EQ(OtherLines(), others);
}

// However a drag ends before its release, the release launches nothing:
// not the icon the pointer is let go over, and in double-click mode not the
// icon pressed again at once where the drag began, which the system reports
// as the second press of a double click.

// However a drag ends, its release launches nothing: not the icon the
// pointer is let go over, and in double-click mode not the icon pressed
// again at once where the drag began, which the system reports as the
// second press of a double click.
TEST_F(IconDrag, ADragLaunchesNothingHoweverItEndsInBothModes) {
    WorkAreaScope area(kScreenAtZero);
    enum Way { Dropped, Esc, HandEdit, OwnShelfRemoved, ShelfBeforeRemoved };
    const struct {
        const char* what;
        Way way;
        int shelf;  // the drag's
    } ways[] = {
        {"dropped in a gap", Dropped, 1},
        {"ended by Esc", Esc, 1},
        {"ended by a hand edit read again", HandEdit, 1},
        {"ended by the removal of its shelf", OwnShelfRemoved, 2},
        {"ended by the removal of the shelf before, which renumbers its own", ShelfBeforeRemoved, 2},
    };
    for (bool doubleClick : {false, true})
        for (const auto& c : ways) {
            SCOPED_TRACE(std::string(c.what) + (doubleClick ? ", double-click mode" : ", single-click mode"));
            WriteShelves("abc", "xy", ModeLine(doubleClick));
            ASSERT_EQ(Begin(), 0);
            HWND first = Open(1), second = Open(2);
            ASSERT_TRUE(first && second);
            HWND dragged = c.shelf == 1 ? first : second;
            bbhost::ClearRecords();
            const DWORD pressTime = GetTickCount();
            const POINT start = CellCentre(dragged, 1);
            MoveTo(start);
            SendButton(MOUSEEVENTF_LEFTDOWN, pressTime);
            ASSERT_TRUE(PumpUntil([dragged] { return GetCapture() == dragged; })) << "the press holds the mouse";
            MoveAlong(start, GapPoint(dragged, 0));
            ASSERT_TRUE(MarkShows(dragged, 0)) << "the drag is on";
            switch (c.way) {
                case Dropped:
                    break;
                case Esc:
                    PressKey(VK_ESCAPE);
                    break;
                case HandEdit:
                    WriteShelves("abcd", "xy", ModeLine(doubleClick));
                    EXPECT_TRUE(PumpUntil([first] { return ToolCount(first) == 4; })) << "the edit shows";
                    break;
                case OwnShelfRemoved:
                case ShelfBeforeRemoved: {
                    MessageBoxCatcher boxes(IDYES);
                    bbhost::Broadcast(c.way == OwnShelfRemoved ? "@TuckrackRemoveShelf 2" : "@TuckrackRemoveShelf 1");
                    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the removal asked first";
                    break;
                }
            }
            POINT over = GapPoint(dragged, 0);
            if (c.way != Dropped) {
                EXPECT_TRUE(PumpUntil([dragged] { return GetCapture() != dragged; })) << "the drag ended";
                over = CellCentre(c.way == OwnShelfRemoved ? first : dragged, 0);
                MoveAlong(GapPoint(dragged, 0), over);
            }
            Release();
            if (c.way == Dropped) {
                EXPECT_EQ(NamesInFile(1), "bac") << "the drop moved the icon";
            }
            if (doubleClick && IsWindow(dragged)) {
                MoveAlong(over, start);
                SendButton(MOUSEEVENTF_LEFTDOWN, pressTime + 100);
                Release();
            }
            EXPECT_EQ(OpenedFiles(), std::vector<std::string>()) << "nothing was launched";
            End();
            Unload();
        }
}

// A press on one icon let go over the next within the drag distance, across
// the gap between them, is a click of neither; in double-click mode a second
// press on the first is no double click of it.
TEST_F(IconDrag, APressOnOneIconLetGoOverTheNextLaunchesNothingInBothModes) {
    WorkAreaScope area(kScreenAtZero);
    for (bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double-click mode" : "single-click mode");
        WriteShelves("abc", "x", ModeLine(doubleClick));
        ASSERT_EQ(Begin(), 0);
        HWND panel = Open(1);
        ASSERT_NE(panel, nullptr);
        const int edge = kSpacing + 31, next = edge + GetSystemMetrics(SM_CXDRAG);  // a's last column, and
        ASSERT_GE(next, kSpacing + kStep) << "within the drag distance lies b's cell";
        bbhost::ClearRecords();
        const DWORD pressTime = GetTickCount();
        MoveTo(OnScreen(panel, edge, kSpacing + 16));
        SendButton(MOUSEEVENTF_LEFTDOWN, pressTime);
        ASSERT_TRUE(PumpUntil([panel] { return GetCapture() == panel; })) << "the press holds the mouse";
        MoveTo(OnScreen(panel, next, kSpacing + 16));
        Release();
        if (doubleClick) {
            MoveTo(OnScreen(panel, edge, kSpacing + 16));
            SendButton(MOUSEEVENTF_LEFTDOWN, pressTime + 100);
            Release();
        }
        EXPECT_EQ(OpenedFiles(), std::vector<std::string>()) << "nothing was launched";
        EXPECT_EQ(NamesInFile(1), "abc") << "nothing moved";
        End();
        Unload();
    }
}

}  // namespace
