// Arranging the shelves from the shelves themselves, with the real DLL:
// files dropped on a tab, a new shelf beside a tab, a removed shelf and the
// renumbering behind it, each checked on the windows and in the file.
#include "Harness.h"

namespace {

// The fixed work area of 800 by 600 makes the expected coordinates exact: a tab 15 thick stands at
// x 785 on the right edge and at y 585 on the bottom one.
const RECT kScreen = {0, 0, 800, 600};

// Icons count from 1 here, as in the file, while the broadcast commands count them from 0: icon1
// of shelf 2 is "2 0" in a command. The closing colon belongs to the key, so callers that build a
// line add a blank and the value behind it.
std::string IconKey(int shelf, int icon, const char* name) {
    return "tuckrack.shelf" + std::to_string(shelf) + ".icon" + std::to_string(icon) + "." + name + ":";
}

// A closed shelf has no window of this class, so the size of the list tells how many shelves are
// open.
std::vector<HWND> Panels() { return WindowsOfClass("Tuckrack-Shelf"); }

std::string ShelfKey(int shelf, const char* name) { return "tuckrack.shelf" + std::to_string(shelf) + "." + name + ":"; }

// IntersectRect counts the right and bottom sides as outside, so two tabs that merely touch do not
// overlap: one ending at 341 and one starting at 341 give an empty intersection and FALSE.
bool Overlap(RECT a, RECT b) {
    RECT both = {};
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Asks without taking: the null rectangle and FALSE leave the update region as it is, so the
// question can be repeated and the paint still comes once messages are pumped.
bool NeedsPaint(HWND window) { return GetUpdateRect(window, nullptr, FALSE) != FALSE; }

// The helpers stand in for the mouse by sending the tab the messages a click or a drop would
// bring. SendMessageA returns after the tab has handled the message, so a test may look at the
// windows and the file on the next line.
class Shelves : public PluginTest {
protected:
    // The items of the menu a right-click on the tab shows.
    std::vector<bbhost::MenuItemModel> TabMenu(HWND tab) {
        // HTCAPTION goes with the non-client message as the part that was hit. The menu is shown
        // inside this call, which is why the last shown menu read next is the one of this tab.
        SendMessageA(tab, WM_NCRBUTTONUP, HTCAPTION, 0);
        return bbhost::MenuItems(bbhost::LastShownMenu());
    }
    // Shows a fresh menu and picks the item by its label. The result is false when the item cannot
    // be chosen, as with a greyed one, so callers check it before they look for effects.
    bool Choose(HWND tab, const char* label) {
        SendMessageA(tab, WM_NCRBUTTONUP, HTCAPTION, 0);
        return bbhost::ChooseMenuItem(bbhost::LastShownMenu(), label);
    }
    void SettlePaints() {
        // Pumps messages until no tab and no panel has an update region left. The window lists are
        // taken anew on each try, so a window that comes or goes meanwhile does no harm. ASSERT
        // leaves just this function, and callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
        // well.
        ASSERT_TRUE(PumpUntil([] {
            for (HWND w : WindowsOfClass("Tuckrack"))
                if (NeedsPaint(w)) return false;
            for (HWND w : Panels())
                if (NeedsPaint(w)) return false;
            return true;
        })) << "every window painted what waited";
    }
    // Looks in the settings file, not in the plugin's memory, so it shows what was really written.
    // The tests expect "(none)" for a key the file does not hold.
    std::string Value(const std::string& key) { return FileValue(ModuleSettings(), key); }
    void Drop(HWND window, const std::vector<std::string>& files) {
        SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
    }
    // The same click opens a closed shelf and closes an open one, so a test must know which state
    // it starts from.
    void ClickTab(HWND tab) { SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0); }
    // Starts with two shelves in the file and chooses New Shelf from shelf
    // 1's tab: the new tab stands at once, the others keep their windows,
    // and no two tabs overlap.
    void NewShelfBesideTheFirst(const std::string& file, std::vector<HWND>& before, std::vector<HWND>& after) {
        // The file must stand before Begin, which makes the tabs from it. The two lists go back
        // through references because a function that uses ASSERT has to return void.
        WriteFileText(ModuleSettings(), file);
        ASSERT_EQ(Begin(), 0);
        before = TabsInOrder();
        ASSERT_EQ(before.size(), 2u);
        ASSERT_TRUE(Choose(before[0], "New Shelf"));
        after = TabsInOrder();
        ASSERT_EQ(after.size(), 3u) << "the new tab stands at once";
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]) << "the other tabs keep their windows";
        EXPECT_TRUE(IsWindowVisible(after[2]));
        // Starting b behind a compares each pair once and no tab with itself: for three tabs 0 and
        // 1, 0 and 2, 1 and 2.
        for (size_t a = 0; a < after.size(); ++a)
            for (size_t b = a + 1; b < after.size(); ++b)
                EXPECT_FALSE(Overlap(WindowRect(after[a]), WindowRect(after[b]))) << a << " and " << b;
    }
};

// A drop on a tab, closed or open, adds to the end of its shelf with the
// checks of a drop on its panel: a refused name writes nothing and the
// files after it still come in order.
TEST_F(Shelves, FilesDroppedOnATabJoinTheEndOfItsShelf) {
    WorkAreaScope area(kScreen);
    // Three characters of drive, 300 of name and four of extension make 307, more than the 260 of
    // MAX_PATH.
    const std::string refusedTooLong = "C:\\" + std::string(300, 'x') + ".exe";
    // The hex escape ends at the n, which is no hex digit. A name going on with a letter from a to
    // f would be swallowed by the escape and give another character.
    const std::string refusedControl = "C:\\dropped\\bad\x01name.exe";
    const struct {
        const char* what;
        bool open;
    } cases[] = {{"closed tab", false}, {"open tab", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With maxWidth off, shelf 1's panel is as long as its icons, so its rectangle shows how
        // many it holds. Shelf 2 has one icon, so a drop that went to the wrong shelf would show
        // up as its icon2.
        WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n"
                                        "tuckrack.shelf1.maxWidth: false\n"
                                        "tuckrack.shelf1.icon1.command: C:\\apps\\one.exe\n"
                                        "tuckrack.shelf2.x: 400\ntuckrack.shelf2.y: 0\n"
                                        "tuckrack.shelf2.icon1.command: C:\\apps\\other.exe\n");
        ASSERT_EQ(Begin(), 0);
        auto tabs = TabsInOrder();
        ASSERT_EQ(tabs.size(), 2u);
        HWND panel = nullptr;
        if (c.open) {
            ClickTab(tabs[0]);
            ASSERT_EQ(Panels().size(), 1u);
            panel = Panels()[0];
            // One tool before the drop makes the three expected afterwards mean two added, not a
            // panel that was already full.
            ASSERT_EQ(ToolCount(panel), 1);
        }
        // Read after the panel was opened, so that the comparison below covers what the drop
        // writes and nothing the opening may have written.
        const std::string before = ReadFileText(ModuleSettings());
        // The two refused names stand between the two good ones. Were the drop to stop at the
        // first refusal, second.txt would be missing; were a refused name to use up a number,
        // second.txt would land on icon 4 or 5 instead of 3.
        Drop(tabs[0], {"C:\\dropped\\first.exe", refusedTooLong, refusedControl, "C:\\dropped\\second.txt"});
        EXPECT_EQ(Value(IconKey(1, 1, "command")), "C:\\apps\\one.exe");
        EXPECT_EQ(Value(IconKey(1, 2, "command")), "C:\\dropped\\first.exe");
        EXPECT_EQ(Value(IconKey(1, 3, "command")), "C:\\dropped\\second.txt");
        EXPECT_EQ(Value(IconKey(1, 4, "command")), "(none)") << "the refused names wrote nothing";
        // No other line in this file contains "bad", so the search finds even a shortened or
        // altered form of the refused name under whatever key it was written.
        EXPECT_EQ(ReadFileText(ModuleSettings()).find("bad"), std::string::npos);
        EXPECT_EQ(Value(IconKey(2, 2, "command")), "(none)") << "the other shelf is untouched";
        // Compares just as many characters as the file had before: new lines may follow them, but
        // none may come between or change the earlier ones.
        EXPECT_EQ(ReadFileText(ModuleSettings()).compare(0, before.size(), before), 0)
            << "every earlier line stays as it was";
        if (c.open) {
            EXPECT_EQ(Panels(), std::vector<HWND>{panel}) << "the panel stays open";
            EXPECT_EQ(ToolCount(panel), 3) << "and shows the dropped files at once";
            // The panel starts at 15, where the tab's thickness ends. Its length for three icons
            // is 3 + 3 * 35 = 108, and it is as high as the tab is long, 38.
            EXPECT_EQ(Rect(WindowRect(panel)), "(15, 300, 108, 38)");
        } else {
            EXPECT_TRUE(Panels().empty()) << "a drop opens no panel";
            ClickTab(tabs[0]);
            ASSERT_EQ(Panels().size(), 1u);
            EXPECT_EQ(ToolCount(Panels()[0]), 3) << "the next opening shows them";
        }
        // Each case ends the plugin and unloads the DLL, so the next one starts from its own file
        // without tabs, panels or loaded settings from the last.
        End();
        Unload();
    }
}

TEST_F(Shelves, ATabTakesDroppedFiles) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n");
    ASSERT_EQ(Begin(), 0);
    // Windows sends WM_DROPFILES to a window that carries this style. The other tests send the
    // message themselves and would pass without it, so the style needs a check of its own.
    for (HWND tab : TabsInOrder()) EXPECT_TRUE(GetWindowLongA(tab, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

// A new shelf's tab stands beside the right-clicked one on its edge, past
// any tab in the way, and the file gains exactly its position keys.
TEST_F(Shelves, NewShelfStandsBesideTheTabOnItsEdgeOverlappingNone) {
    WorkAreaScope area(kScreen);
    // A tab is 38 long and the gap between neighbours is 3, so the next place after 300 is 300 +
    // 38 + 3 = 341, and after a tab standing there 341 + 38 + 3 = 382. From 540 the next place
    // would be 581 and end at 619, beyond the 600 of the screen, so the tab goes before the first
    // one: 540 - 3 - 38 = 499.
    const struct {
        const char* what;
        int x, y;          // shelf 1, the right-clicked one
        int otherX, otherY;  // shelf 2
        const char* placed;
    } cases[] = {
        {"left edge", 0, 300, 400, 0, "(0, 341, 15, 38)"},
        {"right edge", 785, 300, 400, 0, "(785, 341, 15, 38)"},
        {"top edge", 400, 0, 0, 300, "(441, 0, 38, 15)"},
        {"bottom edge", 400, 585, 0, 300, "(441, 585, 38, 15)"},
        {"left edge, past a tab in the way", 0, 300, 0, 341, "(0, 382, 15, 38)"},
        {"left edge, no room below", 0, 540, 400, 0, "(0, 499, 15, 38)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The first line belongs to no shelf and the last one to an icon, so the comparison below
        // also notices a rewrite that touches lines other than positions.
        const std::string before = "tuckrack.alpha: 200\n" + ShelfKey(1, "x") + " " + std::to_string(c.x) + "\n" +
                                   ShelfKey(1, "y") + " " + std::to_string(c.y) + "\n" + ShelfKey(2, "x") + " " +
                                   std::to_string(c.otherX) + "\n" + ShelfKey(2, "y") + " " +
                                   std::to_string(c.otherY) + "\n" + IconKey(2, 1, "command") + " C:\\two.exe\n";
        std::vector<HWND> tabs, after;
        ASSERT_NO_FATAL_FAILURE(NewShelfBesideTheFirst(before, tabs, after));
        EXPECT_EQ(Rect(WindowRect(after[2])), c.placed);
        // The expected keys are built from where the window really stands, so the file and the
        // screen must agree and not merely each look plausible.
        const RECT placed = WindowRect(after[2]);
        EXPECT_EQ(ReadFileText(ModuleSettings()), before + ShelfKey(3, "x") + " " + std::to_string(placed.left) +
                                                      "\n" + ShelfKey(3, "y") + " " + std::to_string(placed.top) +
                                                      "\n")
            << "one rewrite: the new keys behind every line as it was";
        // Comes after the file was compared, because the size command writes a key of its own.
        bbhost::Broadcast("@TuckrackSize48 3");
        EXPECT_EQ(Value(ShelfKey(3, "iconSize")), "48") << "the new shelf obeys its number";
        End();
        Unload();
    }
}

// Shelf 3's position was deleted by hand, but its size and an icon were
// left: the new shelf that takes number 3 has none of them, its tab of the
// usual size fits the gap beside shelf 1 clear of shelf 2, and Undo puts the
// file back whole, the keys left behind among it.
TEST_F(Shelves, NewShelfOverKeysAnOldShelfLeftStartsCleanAndUndoTakesItAllBack) {
    // The tab between shelves 1 and 2 has from 341 to 382 to itself. With the usual length of 38
    // it ends at 379 and leaves the gap of 3. With the old icon size of 64 it would be 70 long,
    // end at 411 and lie over shelf 2.
    WorkAreaScope area(kScreen);
    // The keys left under number 3 stand in the middle of the file, so Undo has to bring them back
    // to their old place and cannot just append them.
    const std::string before = ShelfKey(1, "x") + " 0\n" + ShelfKey(1, "y") + " 300\n" + ShelfKey(3, "iconSize") +
                               " 64\n" + IconKey(3, 1, "command") + " C:\\three.exe\n" + ShelfKey(2, "x") +
                               " 0\n" + ShelfKey(2, "y") + " 382\n";
    std::vector<HWND> tabs, after;
    ASSERT_NO_FATAL_FAILURE(NewShelfBesideTheFirst(before, tabs, after));
    EXPECT_EQ(Rect(WindowRect(after[2])), "(0, 341, 15, 38)") << "beside shelf 1, in the gap before shelf 2";
    EXPECT_EQ(ReadFileText(ModuleSettings()), ShelfKey(1, "x") + " 0\n" + ShelfKey(1, "y") + " 300\n" +
                                                  ShelfKey(2, "x") + " 0\n" + ShelfKey(2, "y") + " 382\n" +
                                                  ShelfKey(3, "x") + " 0\n" + ShelfKey(3, "y") + " 341\n")
        << "the keys left under number 3 went in the same rewrite";
    ClickTab(after[2]);
    // Passes whether an empty shelf opens an empty panel or none. What matters is that the old
    // icon1 does not come back.
    EXPECT_TRUE(Panels().empty() || ToolCount(Panels()[0]) == 0) << "the new shelf holds no icon";

    // The command comes from the menu of the very tab that it destroys, so the tab's own handling
    // must outlive the loss of its window.
    ASSERT_TRUE(Choose(after[2], "Undo New Shelf"));
    EXPECT_EQ(ReadFileText(ModuleSettings()), before) << "one undo puts back the file whole";
    EXPECT_EQ(TabsInOrder(), tabs);
    EXPECT_FALSE(IsWindow(after[2]));
}

// Shelf 2 of three goes: its keys go, shelf 3's become shelf 2's byte for
// byte, and the tab of shelf 3 answers as shelf 2 from then on: commands,
// its open panel, its hot key, its name.
TEST_F(Shelves, RemoveShelfRenumbersTheShelvesBehindAndTheirTabs) {
    WorkAreaScope area(kScreen);
    // Line ends of both kinds are mixed on purpose, CR LF and bare LF, so a rewrite that made them
    // alike would fail the byte comparison.
    const std::string head = "tuckrack.alpha: 200\r\n"
                             "tuckrack.shelf1.x: 0\r\ntuckrack.shelf1.y: 100\r\n"
                             "tuckrack.shelf1.hotKey: Ctrl+Alt+F7\r\n";
    const std::string middle = "tuckrack.shelf2.x: 0\r\ntuckrack.shelf2.y: 300\r\n"
                               "tuckrack.shelf2.hotKey: Ctrl+Alt+F8\r\n"
                               "tuckrack.shelf2.icon1.command: C:\\two\\a.exe\r\n"
                               "tuckrack.shelf2.icon2.command: C:\\two\\b.exe\r\n";
    // Stands between shelf 2 and shelf 3: the removal must take lines before it and rename lines
    // behind it while this one stays.
    const std::string global = "tuckrack.border: false\n";
    // Builds the same block for a given number: written with 3 before the removal and expected
    // with 2 after it, so the shelf number is the one difference allowed. The extra blanks around
    // Three show whether values are trimmed on the way.
    const auto third = [](int n) {
        const std::string k = "tuckrack.shelf" + std::to_string(n);
        return k + ".x: 785\r\n" + k + ".y: 300\r\n" + k + ".maxWidth: false\n" + k +
               ".hotKey: Ctrl+Alt+F9\r\n" + k + ".icon1.command: C:\\three\\a.exe\r\n" + k +
               ".icon1.tooltip:  Three  \r\n";
    };
    WriteFileText(ModuleSettings(), head + middle + global + third(3));
    ASSERT_EQ(Begin(), 0);
    const auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 3u);
    // Shelf 3 is opened before the removal, so its panel has to take the new number while it is
    // open.
    ClickTab(tabs[2]);
    ASSERT_EQ(Panels().size(), 1u);
    HWND panel = Panels()[0];

    {
        // The catcher stands before the choice because the question comes up while the command
        // runs. The block ends its life before the next one, with the other answer, is made.
        MessageBoxCatcher boxes(IDNO);
        ASSERT_TRUE(Choose(tabs[1], "Remove Shelf"));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        // The number in the question is that of the removed shelf: middle holds two icon commands,
        // third only one.
        EXPECT_NE(boxes.Boxes()[0].text.find("2 icons"), std::string::npos) << boxes.Boxes()[0].text;
        EXPECT_EQ(ReadFileText(ModuleSettings()), head + middle + global + third(3)) << "No writes nothing";
        EXPECT_EQ(TabsInOrder(), tabs);
    }
    {
        MessageBoxCatcher boxes(IDYES);
        ASSERT_TRUE(Choose(tabs[1], "Remove Shelf"));
        for (const auto& box : boxes.Boxes()) SCOPED_TRACE(box.text);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << boxes.Boxes().back().text;
    }
    EXPECT_EQ(ReadFileText(ModuleSettings()), head + global + third(2)) << "every other line byte for byte";
    EXPECT_FALSE(IsWindow(tabs[1])) << "the removed shelf's tab is gone";
    EXPECT_EQ(TabsInOrder(), (std::vector<HWND>{tabs[0], tabs[2]})) << "the others keep their windows";
    EXPECT_EQ(Panels(), std::vector<HWND>{panel}) << "and the open panel stays open";

    // Forgets what was recorded so far, so that the one execution counted below can come only from
    // the next command.
    bbhost::ClearRecords();
    // Shelf 2 now means the former shelf 3, and 0 is its first icon, icon1 in the file.
    bbhost::Broadcast("@TuckrackIconExecute 2 0");
    ASSERT_EQ(bbhost::GetRecords().executes.size(), 1u) << "the open panel answers to its new number";
    EXPECT_EQ(bbhost::GetRecords().executes[0].file, "C:\\three\\a.exe");
    bbhost::Broadcast("@TuckrackSize48 2");
    // An icon size of 48 gives a tab 48 + 6 = 54 long. The position and the thickness of 15 stay.
    EXPECT_EQ(Rect(WindowRect(tabs[2])), "(785, 300, 15, 54)") << "the tab answers to its new number";
    EXPECT_EQ(Value(ShelfKey(2, "iconSize")), "48");
    EXPECT_EQ(Value(ShelfKey(3, "iconSize")), "(none)");
    // Had a tab still answered to 3, it would be 64 + 6 = 70 long now.
    bbhost::Broadcast("@TuckrackSize64 3");
    EXPECT_EQ(Rect(WindowRect(tabs[2])), "(785, 300, 15, 54)") << "no tab answers to 3 any more";

    // Windows grants a key combination to one holder at a time, so a successful registration shows
    // that it was free. The test gives it back at once, which also frees id 1 for the next try.
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, VK_F8)) << "the removed shelf's hot key is free";
    UnregisterHotKey(nullptr, 1);
    // Must come before the tab's keys are released below, since afterwards this registration would
    // succeed and say nothing about the tab.
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, VK_F9)) << "shelf 3's hot key still held";
    // A hot key is known by its window and an id, and the tabs use the shelf number as the id. The
    // old id must fail and the new one work, or the key would be held but under the wrong number.
    EXPECT_FALSE(UnregisterHotKey(tabs[2], 3)) << "not under its old number";
    EXPECT_TRUE(UnregisterHotKey(tabs[2], 2)) << "but under its new one";
    EXPECT_TRUE(UnregisterHotKey(tabs[0], 1)) << "shelf 1 keeps its own";
}

// Undo takes back a drop on a tab, a new shelf and a removed one, byte for
// byte, and the tabs, their numbers and hot keys follow the restored file.
TEST_F(Shelves, UndoTakesBackADropANewShelfAndARemovedShelf) {
    // Hot keys are held for the whole desktop: keys no other test of this
    // suite holds, since the suite runs its tests side by side.
    WorkAreaScope area(kScreen);
    // F5 and F6 here, F7 to F9 in the renumbering test: the two do not share a combination.
    const std::string original = "tuckrack.shelf1.x: 0\r\ntuckrack.shelf1.y: 100\r\n"
                                 "tuckrack.shelf2.x: 0\r\ntuckrack.shelf2.y: 300\r\n"
                                 "tuckrack.shelf2.hotKey: Ctrl+Alt+F5\r\n"
                                 "tuckrack.shelf2.icon1.command: C:\\two.exe\r\n"
                                 "tuckrack.shelf3.x: 785\r\ntuckrack.shelf3.y: 300\r\n"
                                 "tuckrack.shelf3.hotKey: Ctrl+Alt+F6\r\n";
    WriteFileText(ModuleSettings(), original);
    ASSERT_EQ(Begin(), 0);
    const auto tabs = TabsInOrder();
    ASSERT_EQ(tabs.size(), 3u);
    // Shows the menu anew on each call, since the label names the change that would be undone at
    // that moment. The search is tied to position 0, so it matches labels that begin with Undo.
    // The fallback is spelled as a std::string because both returns of a lambda must have one
    // type.
    const auto undoLabel = [&] {
        for (const auto& item : TabMenu(tabs[0]))
            if (item.label.rfind("Undo", 0) == 0) return item.label;
        return std::string("(no undo item)");
    };

    // Shelf 1 has no icon yet, so the dropped file becomes icon1 and not icon2.
    Drop(tabs[0], {"C:\\dropped\\one.exe"});
    ASSERT_EQ(Value(IconKey(1, 1, "command")), "C:\\dropped\\one.exe");
    EXPECT_EQ(undoLabel(), "Undo Drop");
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(ReadFileText(ModuleSettings()), original) << "the drop taken back";

    ASSERT_TRUE(Choose(tabs[0], "New Shelf"));
    ASSERT_EQ(TabsInOrder().size(), 4u);
    // The handle is kept before the undo, as afterwards the list no longer holds it.
    const HWND added = TabsInOrder()[3];
    EXPECT_EQ(undoLabel(), "Undo New Shelf");
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(ReadFileText(ModuleSettings()), original) << "the new shelf taken back";
    EXPECT_EQ(TabsInOrder(), tabs);
    EXPECT_FALSE(IsWindow(added));

    {
        MessageBoxCatcher boxes(IDYES);
        ASSERT_TRUE(Choose(tabs[1], "Remove Shelf"));
    }
    ASSERT_EQ(TabsInOrder().size(), 2u);
    EXPECT_EQ(undoLabel(), "Undo Remove Shelf");
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(ReadFileText(ModuleSettings()), original) << "the removed shelf back byte for byte";
    // The list is read again because the removed shelf's old window is gone. Its tab is therefore
    // judged by place and number, not by its old handle.
    const auto restored = TabsInOrder();
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_EQ(Rect(WindowRect(restored[1])), "(0, 300, 15, 38)") << "shelf 2 where it was";
    EXPECT_EQ(Rect(WindowRect(restored[2])), "(785, 300, 15, 38)") << "shelf 3 where it was";
    // Comes after the byte comparison because it writes an icon size. The answer of the right-edge
    // tab shows that the number went back from 2 to 3.
    bbhost::Broadcast("@TuckrackSize48 3");
    EXPECT_EQ(Rect(WindowRect(restored[2])), "(785, 300, 15, 54)") << "shelf 3 answers to 3 again";
    for (UINT key : {VK_F5, VK_F6}) {
        EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL | MOD_ALT, key)) << "held again: F" << key - VK_F1 + 1;
        // Releases the key in case the registration succeeded against expectation, so that id 1 is
        // free for the next round.
        UnregisterHotKey(nullptr, 1);
    }
    EXPECT_TRUE(UnregisterHotKey(restored[1], 2)) << "shelf 2's key under its number";
    EXPECT_TRUE(UnregisterHotKey(restored[2], 3)) << "shelf 3's key under its number";
}

TEST_F(Shelves, TheLastShelfCannotBeRemoved) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n");
    ASSERT_EQ(Begin(), 0);
    HWND tab = TabsInOrder()[0];
    // Stands from the start, so a question raised by the menu or by the broadcast would be
    // counted.
    MessageBoxCatcher boxes;
    // Without this flag a menu that had no such item at all would pass the loop unchecked.
    bool found = false;
    for (const auto& item : TabMenu(tab)) {
        if (item.label != "Remove Shelf") continue;
        found = true;
        EXPECT_EQ(item.command, "") << "greyed: it carries no command";
    }
    EXPECT_TRUE(found);
    EXPECT_FALSE(Choose(tab, "Remove Shelf")) << "a greyed item cannot be chosen";
    // Sends the command past the greyed item, so the refusal must lie in the command itself and
    // not just in the menu.
    bbhost::Broadcast("@TuckrackRemoveShelf 1");
    EXPECT_TRUE(boxes.Boxes().empty()) << "not even asked";
    EXPECT_EQ(ReadFileText(ModuleSettings()), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n");
    EXPECT_TRUE(IsWindow(tab));
}

// With two shelves, 3 is the first number beyond the end. The list also has a missing number,
// zero, negatives, words, a number too large for 32 bits and names that are merely close to a
// command.
TEST_F(Shelves, BadArgumentsChangeNothingAndRepaintNothing) {
    const std::string settings = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf2.x: 400\n"
                                 "tuckrack.shelf2.y: 0\ntuckrack.shelf2.icon1.command: C:\\a.exe\n";
    WriteFileText(ModuleSettings(), settings);
    ASSERT_EQ(Begin(), 0);
    const auto tabs = TabsInOrder();
    // Opens shelf 2 so that the repaint check below has a panel to look at.
    ClickTab(tabs[1]);
    MessageBoxCatcher boxes;
    for (const char* command :
         {"@TuckrackNewShelf", "@TuckrackNewShelf 0", "@TuckrackNewShelf 3", "@TuckrackNewShelf -1",
          "@TuckrackNewShelf x", "@TuckrackNewShelf 99999999999", "@TuckrackRemoveShelf", "@TuckrackRemoveShelf 0",
          "@TuckrackRemoveShelf 3", "@TuckrackRemoveShelf -2", "@TuckrackRemoveShelf two",
          "@Tuckrackremoveshelves 2", "@TuckrackNewShelfs 1"}) {
        SCOPED_TRACE(command);
        // Needed before each command: a paint still waiting from earlier would look as if the
        // command had asked for it.
        ASSERT_NO_FATAL_FAILURE(SettlePaints());
        bbhost::Broadcast(command);
        EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
        EXPECT_EQ(TabsInOrder(), tabs);
        for (HWND tab : tabs) EXPECT_FALSE(NeedsPaint(tab));
        for (HWND panel : Panels()) EXPECT_FALSE(NeedsPaint(panel));
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The other commands the shelves gained (Undo, the editor, the focus) are as
// deaf to bad words: no write, no box, no window, no repaint, and the change
// waiting to be taken back is still there.
TEST_F(Shelves, UndoEditAndFocusIgnoreBadArgumentsAndRepaintNothing) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.icon1.command: "
                                    "C:\\a.exe\ntuckrack.shelf1.icon2.command: C:\\b.exe\ntuckrack.shelf2.x: 400\n"
                                    "tuckrack.shelf2.y: 0\ntuckrack.shelf2.icon1.command: C:\\c.exe\n");
    ASSERT_EQ(Begin(), 0);
    const auto tabs = TabsInOrder();
    ClickTab(tabs[1]);
    ASSERT_EQ(Panels().size(), 1u);
    const HWND panel = Panels()[0];
    // Swaps the two icons of shelf 1, whose panel is closed, and so leaves one change that can be
    // undone.
    bbhost::Broadcast("@TuckrackIconMove 1 0 1");
    // Taken after the move, so the commands below are measured against the changed file. A bad
    // Undo that worked after all would bring back the old order and differ from it.
    const std::string settings = ReadFileText(ModuleSettings());
    ASSERT_EQ(Value(IconKey(1, 1, "command")), "C:\\b.exe") << "a change waits to be taken back";
    MessageBoxCatcher boxes;
    // Shelf 2 has one icon, so index 1 is already beyond its end. "1 0" names an icon that exists,
    // but on a shelf that is closed.
    for (const char* command :
         {"@TuckrackUndo 3", "@TuckrackUndo -1", "@TuckrackUndo x", "@TuckrackUndo 1 1", "@TuckrackUndo1",
          "@TuckrackIconEdit 2 1", "@TuckrackIconEdit 2 -1", "@TuckrackIconEdit 2 x", "@TuckrackIconEdit 2",
          "@TuckrackIconEdit 3 0", "@TuckrackIconEdit 1 0", "@TuckrackIconEdit 2 99999999999", "@TuckrackFocus 0",
          "@TuckrackFocus 3", "@TuckrackFocus -1", "@TuckrackFocus x", "@TuckrackFocusing 2"}) {
        SCOPED_TRACE(command);
        ASSERT_NO_FATAL_FAILURE(SettlePaints());
        bbhost::Broadcast(command);
        EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
        EXPECT_EQ(TabsInOrder(), tabs);
        EXPECT_EQ(Panels(), std::vector<HWND>{panel});
        EXPECT_EQ(IconEditorWindow(), nullptr);
        for (HWND tab : tabs) EXPECT_FALSE(NeedsPaint(tab));
        EXPECT_FALSE(NeedsPaint(panel));
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    // The same command with a good number works, which shows that the refusals above came from
    // their arguments and did not use up the change.
    bbhost::Broadcast("@TuckrackUndo 1");
    EXPECT_EQ(Value(IconKey(1, 1, "command")), "C:\\a.exe") << "the move is still taken back";
}

// A file that cannot be read or replaced stays exactly as it was, and the
// user is told once.
TEST_F(Shelves, AFailedNewOrRemoveLeavesTheFileAsItWasWithAMessage) {
    const std::string settings = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf2.x: 400\n"
                                 "tuckrack.shelf2.y: 0\n";
    WriteFileText(ModuleSettings(), settings);
    ASSERT_EQ(Begin(), 0);
    const auto tabs = TabsInOrder();
    for (const char* command : {"@TuckrackNewShelf 1", "@TuckrackRemoveShelf 2"}) {
        SCOPED_TRACE(command);
        // A share mode of 0 keeps others from opening the file to read, write or delete while this
        // handle is open, even within the same process. That makes both the reading and the
        // replacing fail.
        HANDLE held = CreateFileA(ModuleSettings().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // If the file could not be held, the command would succeed and the test would be about
        // something else.
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        // Yes lets a removal go on, should it ask first, so that a refusal by the user cannot be
        // what left the file alone.
        MessageBoxCatcher boxes(IDYES);
        bbhost::Broadcast(command);
        // Must be closed before the file is read below, since the handle would shut out the test's
        // own reading too.
        CloseHandle(held);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
        if (!boxes.Boxes().empty()) {
            EXPECT_EQ(boxes.Boxes()[0].caption, "Tuckrack");
        }
        EXPECT_EQ(ReadFileText(ModuleSettings()), settings);
        EXPECT_EQ(TabsInOrder(), tabs);
    }
}

}  // namespace
