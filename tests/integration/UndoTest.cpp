// Undo from the tab menu, carried out by the real DLL on a real file: each
// undo puts back the exact bytes from before the last change, the open
// panel shows them at once, the menu names what an undo would take back,
// and a file changed since that change is never overwritten.
#include "Harness.h"

namespace {

const RECT kScreenAtZero = {0, 0, 800, 600};

std::string IconKey(int shelf, int icon, const char* name) {
    return "tuckrack.shelf" + std::to_string(shelf) + ".icon" + std::to_string(icon) + "." + name + ":";
}

// Shelf 1 upright on the left edge with its icons, shelf 2 lying on the top
// edge with two icons of its own; lines end in CR LF and in LF alike, one
// line is the user's own, and the last line has no end.
std::string ShelfFile(int icons) {
    std::string text = "# my shelves\r\ntuckrack.shelf1.x: 0\r\ntuckrack.shelf1.y: 100\n"
                       "tuckrack.shelf1.maxWidth: false\r\n"
                       "tuckrack.shelf2.x: 300\ntuckrack.shelf2.y: 0\n";
    for (int n = 1; n <= icons; ++n) {
        const char* end = n % 2 ? "\r\n" : "\n";
        text += IconKey(1, n, "command") + " C:\\apps\\tool" + std::to_string(n) + ".exe" + end;
        text += IconKey(1, n, "tooltip") + " Tool " + std::to_string(n) + end;
        if (n % 3 == 0) text += IconKey(1, n, "params") + " -n " + std::to_string(n) + end;
    }
    text += IconKey(2, 1, "command") + " C:\\other\\one.exe\r\n" + IconKey(2, 2, "command") + " C:\\other\\two.exe";
    return text;
}

// The icons the panel shows, by the texts of its tooltip's tools, in order.
std::vector<std::string> ShownTooltips(HWND panel) {
    std::vector<std::string> texts;
    for (int id = 0, count = ToolCount(panel); id < count; ++id) texts.push_back(ToolOf(panel, id).text);
    return texts;
}

// The submenu of the tab menu that an item of that label opens.
Menu* SubmenuOf(Menu* menu, const std::string& label) {
    for (const auto& item : bbhost::MenuItems(menu))
        if (item.label == label) return item.submenu;
    return nullptr;
}

// What the shelves show of the settings: the tab's place, shape, band and
// transparency, and those of its panel, when open.
std::string Shown(HWND tab) {
    std::string shown = Rect(WindowRect(tab)) + (Layered(tab) ? " layered" : "") + (Topmost(tab) ? " topmost" : "");
    for (HWND panel : WindowsOfClass("Tuckrack-Shelf"))
        shown += ", panel " + Rect(WindowRect(panel)) + (Layered(panel) ? " layered" : "");
    return shown;
}

// The file's last-write time.
ULONGLONG WrittenAt(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 | data.ftLastWriteTime.dwLowDateTime;
}

// Gives the file a last-write time this many seconds later than it has.
void MakeLater(const std::string& path, int seconds) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME written = {};
    GetFileTime(file, nullptr, nullptr, &written);
    ULARGE_INTEGER later = {{written.dwLowDateTime, written.dwHighDateTime}};
    later.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    written = {later.LowPart, later.HighPart};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

class Undo : public PluginTest {
protected:
    void Start(int icons, const std::string& file = "") {
        WriteFileText(ModuleSettings(), file.empty() ? ShelfFile(icons) : file);
        ASSERT_EQ(Begin(), 0);
        tabs_ = TabsInOrder();
        ASSERT_EQ(tabs_.size(), 2u);
        SendMessageA(tabs_[0], WM_NCLBUTTONUP, HTCAPTION, 0);
        auto panels = WindowsOfClass("Tuckrack-Shelf");
        ASSERT_EQ(panels.size(), 1u);
        panel_ = panels[0];
        ASSERT_EQ(ShownTooltips(panel_).size(), static_cast<size_t>(icons));
        bbhost::ClearRecords();
    }
    void Stop() {
        End();
        Unload();
    }
    std::string File() const { return ReadFileText(ModuleSettings()); }
    void Delete(int position) { bbhost::Broadcast("@TuckrackIconDelete 1 " + std::to_string(position)); }

    // The tab menu's undo item, as a right-click on the shelf's tab shows it.
    bbhost::MenuItemModel UndoItem(int shelf = 1) {
        SendMessageA(TabsInOrder().at(shelf - 1), WM_NCRBUTTONUP, HTCAPTION, 0);
        for (const auto& item : bbhost::MenuItems(bbhost::LastShownMenu()))
            if (item.label.rfind("Undo", 0) == 0) return item;
        return {};
    }
    // Chooses the undo item of the shelf's tab menu, as the user does.
    void ChooseUndo(int shelf = 1) {
        const std::string label = UndoItem(shelf).label;
        ASSERT_FALSE(label.empty()) << "the tab menu has an undo item";
        ASSERT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), label));
    }
    // Chooses an item of the shelf's tab menu by its label (submenus too).
    void ChooseFromTabMenu(const std::string& label, int shelf = 1) {
        SendMessageA(TabsInOrder().at(shelf - 1), WM_NCRBUTTONUP, HTCAPTION, 0);
        ASSERT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), label)) << label;
    }
    // Opens or closes shelf 1's panel with a click on its tab.
    void ShowPanel(bool open) {
        if (WindowsOfClass("Tuckrack-Shelf").empty() == open) SendMessageA(tabs_[0], WM_NCLBUTTONUP, HTCAPTION, 0);
        ASSERT_EQ(WindowsOfClass("Tuckrack-Shelf").size(), open ? 1u : 0u);
    }
    void ExpectGreyedUndo(int shelf = 1) {
        const bbhost::MenuItemModel item = UndoItem(shelf);
        EXPECT_EQ(item.label, "Undo");
        EXPECT_EQ(item.command, "") << "an item without a command shows greyed";
    }

    std::vector<HWND> tabs_;
    HWND panel_ = nullptr;
};

TEST_F(Undo, TakesBackADeleteByteForByteAndTheOpenPanelShowsTheIconsAgain) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(4));
    const std::string original = File();
    const std::vector<std::string> shown = ShownTooltips(panel_);
    ASSERT_EQ(shown, (std::vector<std::string>{"Tool 1", "Tool 2", "Tool 3", "Tool 4"}));
    const RECT rect = WindowRect(panel_);
    ASSERT_TRUE(WaitForPictures(panel_));
    const Pixels painted = Capture(panel_, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
    ASSERT_FALSE(painted.empty());

    Delete(1);
    ASSERT_EQ(ShownTooltips(panel_), (std::vector<std::string>{"Tool 1", "Tool 3", "Tool 4"}));
    const bbhost::MenuItemModel item = UndoItem();
    EXPECT_EQ(item.label, "Undo Delete Icon");
    EXPECT_EQ(item.command, "@TuckrackUndo 1");

    ASSERT_NO_FATAL_FAILURE(ChooseUndo());
    EXPECT_EQ(File(), original) << "the bytes from before the delete, every line end and the other shelf's lines";
    EXPECT_EQ(WindowsOfClass("Tuckrack-Shelf"), std::vector<HWND>{panel_}) << "the panel stays open";
    EXPECT_EQ(ShownTooltips(panel_), shown) << "the panel shows the icons the file holds again";
    EXPECT_EQ(Rect(WindowRect(panel_)), Rect(rect));
    ASSERT_TRUE(WaitForPictures(panel_));
    EXPECT_EQ(Capture(panel_, 0, 0, rect.right - rect.left, rect.bottom - rect.top), painted)
        << "the panel paints what it painted before the delete";
    EXPECT_EQ(FolderEntries(ModuleFolder()), (std::vector<std::string>{"Tuckrack.dll", "Tuckrack.rc"}));
    ExpectGreyedUndo();
}

TEST_F(Undo, SeveralUndosInARowGoBackToTheStart) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(6));
    std::vector<std::string> states = {File()};
    for (int position : {0, 3, 1, 2}) {
        Delete(position);
        ASSERT_NE(File(), states.back()) << "delete at " << position;
        states.push_back(File());
    }
    for (size_t undone = 1; undone < states.size(); ++undone) {
        SCOPED_TRACE("undo " + std::to_string(undone));
        EXPECT_EQ(UndoItem().label, "Undo Delete Icon");
        ASSERT_NO_FATAL_FAILURE(ChooseUndo());
        const size_t back = states.size() - 1 - undone;
        ASSERT_EQ(File(), states[back]);
        EXPECT_EQ(ShownTooltips(panel_).size(), 6 - back);
    }
    EXPECT_EQ(ShownTooltips(panel_), (std::vector<std::string>{"Tool 1", "Tool 2", "Tool 3", "Tool 4", "Tool 5",
                                                               "Tool 6"}));
    ExpectGreyedUndo();
}

TEST_F(Undo, TheTwentyFirstChangePushesTheOldestOut) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(24));
    std::vector<std::string> states = {File()};
    for (int n = 0; n < 21; ++n) {
        Delete(0);
        states.push_back(File());
    }
    for (int n = 0; n < 20; ++n) ASSERT_NO_FATAL_FAILURE(ChooseUndo()) << "undo " << n + 1;
    EXPECT_EQ(File(), states[1]) << "twenty changes came back; the first of the 21 stays";
    EXPECT_EQ(ShownTooltips(panel_).size(), 23u);
    ExpectGreyedUndo();
    MessageBoxCatcher boxes;
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(File(), states[1]);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Undo, WithNothingToUndoTheItemIsGreyedAndTheCommandDoesNothing) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(2));
    const std::string original = File();
    MessageBoxCatcher boxes;
    ExpectGreyedUndo();
    ExpectGreyedUndo(2);
    bbhost::ClearRecords();
    EXPECT_FALSE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), "Undo")) << "a greyed item cannot be chosen";
    EXPECT_TRUE(bbhost::GetRecords().broadcasts.empty()) << "it sends nothing";
    for (const char* command : {"@TuckrackUndo 1", "@TuckrackUndo 0", "@TuckrackUndo"}) bbhost::Broadcast(command);
    EXPECT_EQ(File(), original);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(bbhost::GetRecords().writes.empty());
    EXPECT_EQ(ShownTooltips(panel_).size(), 2u);
}

// Each kind of change made from the shelves, through its command or its
// window, is taken back byte for byte under its own name, and the shelves
// show the file at once: the tabs it holds, the icons of the open panel.
TEST_F(Undo, EveryKindOfChangeIsTakenBackByteForByteUnderItsName) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(4));
    const std::string original = File();
    const std::vector<std::string> shown = ShownTooltips(panel_);
    const std::vector<HWND> tabs = TabsInOrder();
    const struct {
        const char* label;
        std::function<void()> change;
        int undoFrom;  // the shelf whose menu takes it back
    } cases[] = {
        {"Delete Icon", [] { bbhost::Broadcast("@TuckrackIconDelete 1 2"); }, 1},
        {"Move Icon", [] { bbhost::Broadcast("@TuckrackIconMove 1 0 3"); }, 1},
        {"Move Icon", [] { bbhost::Broadcast("@TuckrackIconMoveToShelf 1 1 2 0"); }, 2},
        {"Edit Icon",
         [] {
             bbhost::Broadcast("@TuckrackIconEdit 1 1");
             HWND editor = IconEditorWindow();
             ASSERT_NE(editor, nullptr);
             SetDlgItemTextA(editor, kEditorTooltipField, "Renamed");
             SendMessageA(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
             ASSERT_EQ(IconEditorWindow(), nullptr);
         },
         1},
        {"Drop",
         [this] {
             HGLOBAL drop = MakeDrop({"C:\\new\\one.exe", "C:\\new\\two.exe"});
             SendMessageA(panel_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
         },
         1},
        // Taken back from the new shelf's own tab, which goes with it.
        {"New Shelf", [] { bbhost::Broadcast("@TuckrackNewShelf 2"); }, 3},
        {"Remove Shelf",
         [] {
             MessageBoxCatcher yes(IDYES);
             bbhost::Broadcast("@TuckrackRemoveShelf 2");
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(c.change());
        ASSERT_NE(File(), original) << "the change was made";
        EXPECT_EQ(UndoItem(c.undoFrom).label, std::string("Undo ") + c.label);
        ASSERT_NO_FATAL_FAILURE(ChooseUndo(c.undoFrom));
        EXPECT_EQ(File(), original);
        EXPECT_EQ(TabsInOrder().size(), 2u) << "the shelves the file holds";
        EXPECT_EQ(TabsInOrder().at(0), tabs[0]) << "the tab that was not touched keeps its window";
        EXPECT_EQ(WindowsOfClass("Tuckrack-Shelf"), std::vector<HWND>{panel_});
        EXPECT_EQ(ShownTooltips(panel_), shown) << "the open panel shows the icons again";
        ExpectGreyedUndo();
    }
}

// A drop of several files is one rewrite the plugin makes itself, with no
// key written through the host, and one change: a single Undo Drop takes all
// of it back. A shortcut that cannot be resolved adds nothing and leaves no
// hole.
TEST_F(Undo, ADropOfSeveralFilesIsOneRewriteTakenBackByOneUndoDrop) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(2));
    const std::string broken = HostFolder() + "broken.lnk";
    WriteFileText(broken, "this is not a shortcut");
    const std::string original = File();
    HGLOBAL drop = MakeDrop({"C:\\new\\one.exe", broken, "C:\\new\\two.exe", "C:\\new\\three.txt"});
    SendMessageA(panel_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_TRUE(bbhost::GetRecords().writes.empty()) << "no key written through the host";
    EXPECT_EQ(File(), original + "\r\ntuckrack.shelf1.icon3.command: C:\\new\\one.exe\r\n"
                                 "tuckrack.shelf1.icon4.command: C:\\new\\two.exe\r\n"
                                 "tuckrack.shelf1.icon5.command: C:\\new\\three.txt\r\n");
    EXPECT_EQ(ShownTooltips(panel_), (std::vector<std::string>{"Tool 1", "Tool 2", "one.exe", "two.exe", "three.txt"}));
    EXPECT_EQ(UndoItem().label, "Undo Drop");
    ASSERT_NO_FATAL_FAILURE(ChooseUndo());
    EXPECT_EQ(File(), original) << "one undo takes back every file of the drop";
    ExpectGreyedUndo();
    EXPECT_EQ(ShownTooltips(panel_).size(), 2u);
}

// However the shelf number is given, the one change is taken back once,
// though every tab hears the command; a command that names no shelf
// changes nothing.
TEST_F(Undo, TheCommandUndoesOnceWhicheverTabHearsIt) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(8));
    for (const char* command : {"@TuckrackUndo 1", "@TuckrackUndo 2", "@TuckrackUndo 0", "@TuckrackUndo",
                                "@tuckrackUNDO  2 "}) {
        SCOPED_TRACE(command);
        const std::string before = File();
        Delete(0);
        Delete(0);
        const std::string once = ReadFileText(ModuleSettings());
        Delete(0);
        bbhost::Broadcast(command);
        EXPECT_EQ(File(), once) << "one change back, not two";
        bbhost::Broadcast(command);
        bbhost::Broadcast(command);
        ASSERT_EQ(File(), before);
    }
    Delete(0);
    const std::string deleted = File();
    MessageBoxCatcher boxes;
    for (const char* command : {"@TuckrackUndo 3", "@TuckrackUndo -1", "@TuckrackUndo x", "@TuckrackUndo 2x",
                                "@TuckrackUndo 1 1", "@TuckrackUndo 0 junk", "@TuckrackUndo 4294967297",
                                "@TuckrackUndo1", "@TuckrackUndone 1", "TuckrackUndo 1"}) {
        bbhost::Broadcast(command);
        EXPECT_EQ(File(), deleted) << command;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(UndoItem().label, "Undo Delete Icon") << "the change can still be taken back";
}

// A change of the file since the last change, by hand or by any other
// program, is never undone: the user is told and nothing is written.
TEST_F(Undo, AnUndoAfterAHandEditIsRefusedAndWritesNothing) {
    WorkAreaScope area(kScreenAtZero);
    const struct {
        const char* what;
        std::function<void(const std::string& path, const std::string& deleted)> edit;
    } cases[] = {
        {"another line", [](const std::string& path, const std::string& deleted) {
             WriteFileText(path, deleted + "\r\ntuckrack.shelf1.icon9.command: C:\\mine.exe\r\n");
         }},
        {"the same size", [](const std::string& path, const std::string& deleted) {
             std::string edited = deleted;
             edited[edited.find("tool")] = 'T';
             WriteFileText(path, edited);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Start(3));
        Delete(1);
        const std::string deleted = File();
        ASSERT_NO_FATAL_FAILURE(c.edit(ModuleSettings(), deleted));
        const std::string edited = File();
        MessageBoxCatcher boxes;
        ASSERT_NO_FATAL_FAILURE(ChooseUndo());
        EXPECT_EQ(File(), edited) << "nothing was written";
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        EXPECT_EQ(boxes.Boxes()[0].text,
                  "\"Delete Icon\" cannot be undone: the settings file has changed since. Nothing was written.");
        EXPECT_EQ(boxes.Boxes()[0].owner, GetBBWnd());
        EXPECT_EQ(FolderEntries(ModuleFolder()), (std::vector<std::string>{"Tuckrack.dll", "Tuckrack.rc"}));
        ExpectGreyedUndo();
        bbhost::Broadcast("@TuckrackUndo 1");
        EXPECT_EQ(File(), edited);
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "a change that cannot come back is not offered again";
        Stop();
    }
}

// A watch that could not get its window or timer sees no edits from
// elsewhere; an undo still shows at once.
TEST_F(Undo, WithoutAWatchTheShelvesStillShowTheUndoneFile) {
    WorkAreaScope area(kScreenAtZero);
    {
        CreateWindowFailer noWatch("Tuckrack-Watch", 1);
        ASSERT_NO_FATAL_FAILURE(Start(3));
    }
    const std::string original = File();
    Delete(0);
    ASSERT_EQ(ShownTooltips(panel_).size(), 2u);
    ASSERT_NO_FATAL_FAILURE(ChooseUndo());
    EXPECT_EQ(File(), original);
    EXPECT_EQ(ShownTooltips(panel_), (std::vector<std::string>{"Tool 1", "Tool 2", "Tool 3"}));
}

// Undo after the shelf was closed and opened again, and from the other
// shelf's menu: the change is the plugin's, not the panel's.
TEST_F(Undo, AnyTabTakesBackTheChangeAndAClosedShelfOpensWithTheRestoredIcons) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(3));
    const std::string original = File();
    Delete(2);
    SendMessageA(tabs_[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_TRUE(WindowsOfClass("Tuckrack-Shelf").empty());
    EXPECT_EQ(UndoItem(2).label, "Undo Delete Icon");
    ASSERT_NO_FATAL_FAILURE(ChooseUndo(2));
    EXPECT_EQ(File(), original);
    SendMessageA(tabs_[0], WM_NCLBUTTONUP, HTCAPTION, 0);
    auto panels = WindowsOfClass("Tuckrack-Shelf");
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(ShownTooltips(panels[0]), (std::vector<std::string>{"Tool 1", "Tool 2", "Tool 3"}));
}

// Every toggle of the tab menu's Configuration, a size and a moved tab are
// changes of their own: each is taken back in turn under the name the menu
// gives it, byte for byte, with the shelves showing the file at once, until
// the delete before them can be taken back too.
TEST_F(Undo, EachToggleSizeAndTabMoveIsTakenBackInTurnUnderItsMenuName) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(4));
    const std::string original = File();
    Delete(1);
    SendMessageA(tabs_[0], WM_NCRBUTTONUP, HTCAPTION, 0);
    Menu* menu = bbhost::LastShownMenu();
    Menu* configuration = SubmenuOf(menu, "Configuration");
    Menu* sizes = SubmenuOf(menu, "Change Size");
    ASSERT_NE(configuration, nullptr);
    ASSERT_NE(sizes, nullptr);
    const std::string sizeName = bbhost::MenuTitle(sizes);

    struct Step {
        std::string name;
        std::function<void()> make;
        bool panelOpen;
    };
    // The tab is moved while its panel is closed, as a user can move it.
    std::vector<Step> steps = {
        {"Move Shelf",
         [this] { SetWindowPos(tabs_[0], nullptr, 300, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         false},
    };
    for (const auto& item : bbhost::MenuItems(configuration)) {
        if (item.command.rfind("@TuckrackEditSettings", 0) == 0) continue;
        const std::string label = item.label;
        steps.push_back({label, [this, label] { ChooseFromTabMenu(label); }, true});
    }
    ASSERT_EQ(steps.size(), 9u) << "eight toggles";
    for (const char* size : {"64 x 64", "16 x 16"})
        steps.push_back({sizeName, [this, size] { ChooseFromTabMenu(size); }, true});

    MessageBoxCatcher boxes;
    std::vector<std::string> files, shown;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(ShowPanel(step.panelOpen));
        files.push_back(File());
        shown.push_back(Shown(tabs_[0]));
        ASSERT_NO_FATAL_FAILURE(step.make());
        ASSERT_NE(File(), files.back()) << "the change was written";
        EXPECT_EQ(UndoItem().label, "Undo " + step.name);
    }
    for (size_t n = steps.size(); n-- > 0;) {
        SCOPED_TRACE("undo " + steps[n].name);
        ASSERT_NO_FATAL_FAILURE(ShowPanel(steps[n].panelOpen));
        EXPECT_EQ(UndoItem().label, "Undo " + steps[n].name);
        ASSERT_NO_FATAL_FAILURE(ChooseUndo());
        EXPECT_EQ(File(), files[n]) << "the bytes from before it";
        EXPECT_EQ(Shown(tabs_[0]), shown[n]) << "the shelf shows the file";
    }
    ASSERT_NO_FATAL_FAILURE(ShowPanel(true));
    EXPECT_EQ(UndoItem().label, "Undo Delete Icon");
    ASSERT_NO_FATAL_FAILURE(ChooseUndo());
    EXPECT_EQ(File(), original);
    EXPECT_EQ(ShownTooltips(WindowsOfClass("Tuckrack-Shelf").at(0)).size(), 4u);
    ExpectGreyedUndo();
    EXPECT_TRUE(boxes.Boxes().empty()) << "no undo was refused";
}

// A larger size that pushes the tab back from the corner writes the new
// place and the size: one choice, one change, taken back whole.
TEST_F(Undo, ASizeThatMovesTheTabIsOneChange) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(2, "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 100\n"
                                     "tuckrack.shelf1.icon1.command: C:\\a.exe\n"
                                     "tuckrack.shelf1.icon2.command: C:\\b.exe\n"
                                     "tuckrack.shelf2.x: 740\ntuckrack.shelf2.y: 585\n"));
    const std::string original = File();
    const std::string shown = Shown(tabs_[1]);
    ASSERT_EQ(Rect(WindowRect(tabs_[1])), "(740, 585, 38, 15)") << "lying on the bottom edge";
    ASSERT_NO_FATAL_FAILURE(ChooseFromTabMenu("64 x 64", 2));
    ASSERT_EQ(Rect(WindowRect(tabs_[1])), "(730, 585, 70, 15)") << "longer, and pushed back from the right";
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf2.x:"), "730");
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf2.iconSize:"), "64");
    EXPECT_EQ(UndoItem(2).label, "Undo Icon Size");
    ASSERT_NO_FATAL_FAILURE(ChooseUndo(2));
    EXPECT_EQ(File(), original);
    EXPECT_EQ(Shown(tabs_[1]), shown);
    ExpectGreyedUndo(2);
}

// A tab placed anew for a work area that changed corrects its place in the
// file without a change of its own: the change before it can still be taken
// back, and the tab then goes where the restored file puts it in the new area.
TEST_F(Undo, AfterTheWorkAreaMovedTheTabTheLastChangeCanStillBeUndone) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(3));
    std::string expected = File();
    Delete(1);
    WorkAreaScope taskBar({60, 20, 800, 580});
    SendMessageA(tabs_[0], WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    ASSERT_EQ(WindowRect(tabs_[0]).left, 60) << "the tab went to the new area's edge";
    ASSERT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), "60");
    EXPECT_EQ(UndoItem().label, "Undo Delete Icon") << "no change of the user's";
    MessageBoxCatcher boxes;
    ASSERT_NO_FATAL_FAILURE(ChooseUndo());
    EXPECT_TRUE(boxes.Boxes().empty()) << "the undo was not refused";
    const std::string left = "tuckrack.shelf1.x: ";
    expected.replace(expected.find(left) + left.size(), 1, "60");
    EXPECT_EQ(File(), expected) << "the icons from before the delete, the place in the new area";
    EXPECT_EQ(ShownTooltips(panel_), (std::vector<std::string>{"Tool 1", "Tool 2", "Tool 3"}));
    EXPECT_EQ(WindowRect(tabs_[0]).left, 60);
    ExpectGreyedUndo();
}

// A toggle is remembered like any change: a hand edit after it is never
// overwritten, whichever change an undo would take back.
TEST_F(Undo, AnUndoAfterAToggleAndAHandEditIsRefused) {
    WorkAreaScope area(kScreenAtZero);
    ASSERT_NO_FATAL_FAILURE(Start(3));
    Delete(1);
    ASSERT_NO_FATAL_FAILURE(ChooseFromTabMenu("Transparency"));
    const std::string edited = File() + "\r\n# mine\r\n";
    WriteFileText(ModuleSettings(), edited);
    MessageBoxCatcher boxes;
    ASSERT_NO_FATAL_FAILURE(ChooseUndo());
    EXPECT_EQ(File(), edited) << "nothing was written";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "\"Transparency\" cannot be undone: the settings file has changed since. Nothing was written.");
    ExpectGreyedUndo();
}

// A file saved again with exactly the bytes the last change left (an
// editor's save without a change) still holds that change: Undo takes it
// back. Choosing the size already checked writes nothing at all.
TEST_F(Undo, AFileSavedAgainWithTheSameBytesCanStillBeUndone) {
    WorkAreaScope area(kScreenAtZero);
    const struct {
        const char* what;
        std::function<void(const std::string& deleted)> save;
    } cases[] = {
        {"rewritten with its bytes at a later time",
         [this](const std::string& deleted) {
             WriteFileText(ModuleSettings(), deleted);
             ASSERT_NO_FATAL_FAILURE(MakeLater(ModuleSettings(), 30));
         }},
        {"its time changed only",
         [this](const std::string&) { ASSERT_NO_FATAL_FAILURE(MakeLater(ModuleSettings(), 30)); }},
        {"the checked size chosen again",
         [this](const std::string&) {
             const ULONGLONG written = WrittenAt(ModuleSettings());
             SendMessageA(tabs_[0], WM_NCRBUTTONUP, HTCAPTION, 0);
             Menu* sizes = SubmenuOf(bbhost::LastShownMenu(), "Change Size");
             ASSERT_NE(sizes, nullptr);
             bool checked = false;
             for (const auto& item : bbhost::MenuItems(sizes))
                 if (item.checked) {
                     checked = true;
                     ASSERT_TRUE(bbhost::ChooseMenuItem(bbhost::LastShownMenu(), item.label));
                 }
             ASSERT_TRUE(checked) << "one size is checked";
             EXPECT_EQ(WrittenAt(ModuleSettings()), written) << "nothing was written";
             EXPECT_EQ(UndoItem().label, "Undo Delete Icon") << "nothing was remembered";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Start(3));
        const std::string original = File();
        Delete(1);
        const std::string deleted = File();
        ASSERT_NO_FATAL_FAILURE(c.save(deleted));
        ASSERT_EQ(File(), deleted);
        MessageBoxCatcher boxes;
        ASSERT_NO_FATAL_FAILURE(ChooseUndo());
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(File(), original);
        EXPECT_EQ(ShownTooltips(panel_), (std::vector<std::string>{"Tool 1", "Tool 2", "Tool 3"}));
        Stop();
    }
}

// A hand's drag of a tab, through the system's input. The system's move runs
// a loop of its own on the test's thread from the press until the release,
// so the pointer is moved from a thread beside it, each step waiting until
// the tab has followed. These hold the mouse, so they run alone.
class UndoDrag : public Undo {
protected:
    void TearDown() override {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) Send(MOUSEEVENTF_LEFTUP);
        if (GetAsyncKeyState(VK_CONTROL) & 0x8000) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
        Undo::TearDown();
    }

    static void Send(DWORD flags, POINT to = {}) {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        // The system takes the pixel that the normalised coordinate falls in,
        // so each is rounded up to the pixel's first.
        input.mi.dx = static_cast<LONG>((to.x * 65536LL + width - 1) / width);
        input.mi.dy = static_cast<LONG>((to.y * 65536LL + height - 1) / height);
        SendInput(1, &input, sizeof(input));
    }

    // Until the condition holds, for a thread that has no messages to run.
    static bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
        const DWORD start = GetTickCount();
        while (!condition()) {
            if (GetTickCount() - start >= timeoutMs) return condition();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

    // The shelf's place in the file, read with every sharing allowed, so
    // that the plugin's rewrite of the file never meets this read.
    static std::string PlaceInFile(const std::string& path) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return "(unreadable)";
        std::string text(65536, '\0');
        DWORD read = 0;
        ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
        CloseHandle(file);
        text.resize(read);
        std::string place;
        for (const char* key : {"tuckrack.shelf1.x: ", "tuckrack.shelf1.y: "}) {
            const size_t at = text.find(key);
            place += at == std::string::npos ? "(none) " : text.substr(at, text.find('\n', at) - at) + " ";
        }
        return place;
    }

    struct Drag {
        DWORD mover = 0;   // the thread that runs the system's move
        HWND tab = nullptr;
        std::vector<POINT> path;
        std::string settings;
        // What the moving thread saw: the failure that stopped it, if any,
        // and every place the file held during the move.
        std::string failure;
        std::vector<std::string> placesSaved;
        bool done = false;
    };

    static DWORD WINAPI Move(void* data) {
        Drag& drag = *static_cast<Drag*>(data);
        Send(MOUSEEVENTF_LEFTDOWN);
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof(gui);
        if (!WaitFor([&] { return GetGUIThreadInfo(drag.mover, &gui) && (gui.flags & GUI_INMOVESIZE); }))
            drag.failure = "the press started no move";
        for (size_t n = 0; drag.failure.empty() && n < drag.path.size(); ++n) {
            const RECT before = WindowRect(drag.tab);
            Send(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, drag.path[n]);
            if (!WaitFor([&] { return Rect(WindowRect(drag.tab)) != Rect(before); }))
                drag.failure = "the tab did not follow step " + std::to_string(n);
            const std::string place = PlaceInFile(drag.settings);
            if (drag.placesSaved.empty() || drag.placesSaved.back() != place) drag.placesSaved.push_back(place);
        }
        Send(MOUSEEVENTF_LEFTUP);
        if (!WaitFor([&] { return GetGUIThreadInfo(drag.mover, &gui) && !(gui.flags & GUI_INMOVESIZE); }) &&
            drag.failure.empty())
            drag.failure = "the release ended no move";
        drag.done = true;
        return 0;
    }

    // Presses Ctrl, drags the closed tab along the path and lets go.
    void CtrlDrag(HWND tab, const std::vector<POINT>& path, Drag& drag) {
        const RECT rect = WindowRect(tab);
        SetCursorPos(rect.left + 5, rect.top + 5);
        PumpPending();
        ASSERT_NO_FATAL_FAILURE(PressControl(true));
        drag.mover = GetCurrentThreadId();
        drag.tab = tab;
        drag.path = path;
        drag.settings = ModuleSettings();
        HANDLE thread = CreateThread(nullptr, 0, Move, &drag, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        const bool ended = PumpUntil([&] { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }, 30000);
        if (!ended) WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        ASSERT_TRUE(ended) << "the drag ended";
        ASSERT_NO_FATAL_FAILURE(PressControl(false));
        ASSERT_EQ(drag.failure, "");
    }
};

// However often the tab saves its place while it is dragged, the drag is one
// "Move Shelf", and its undo puts back the place from before it.
TEST_F(UndoDrag, ACtrlDragIsOneMoveShelfHoweverOftenItSavesThePlace) {
    WorkAreaScope area(kScreenAtZero);
    // The window follows the pointer at every step, as most desktops show a drag.
    BOOL fullDrag = FALSE;
    SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
    SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
    ASSERT_NO_FATAL_FAILURE(Start(3));
    Delete(0);
    const std::string deleted = File();
    ASSERT_NO_FATAL_FAILURE(ShowPanel(false));
    const std::string shown = Shown(tabs_[0]);
    Drag drag;
    ASSERT_NO_FATAL_FAILURE(CtrlDrag(tabs_[0], {{40, 300}, {200, 400}, {400, 420}, {500, 590}}, drag));
    SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, fullDrag, nullptr, 0);
    EXPECT_GE(drag.placesSaved.size(), 3u) << "the place was saved at several steps of the move";
    const RECT moved = WindowRect(tabs_[0]);
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.x:"), std::to_string(moved.left));
    EXPECT_EQ(FileValue(ModuleSettings(), "tuckrack.shelf1.y:"), std::to_string(moved.top));
    EXPECT_EQ(moved.bottom, 600) << "glued to the bottom edge";

    EXPECT_EQ(UndoItem().label, "Undo Move Shelf");
    MessageBoxCatcher boxes;
    ASSERT_NO_FATAL_FAILURE(ChooseUndo());
    EXPECT_TRUE(boxes.Boxes().empty()) << "the undo was not refused";
    EXPECT_EQ(File(), deleted) << "one undo puts back the place from before the drag";
    EXPECT_EQ(Shown(tabs_[0]), shown) << "and the tab stands there again";
    EXPECT_EQ(UndoItem().label, "Undo Delete Icon");
}

}  // namespace
