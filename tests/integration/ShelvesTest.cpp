// Arranging the shelves from the shelves themselves, with the real DLL:
// files dropped on a tab, a new shelf beside a tab, a removed shelf and the
// renumbering behind it, each checked on the windows and in the file.
#include "Harness.h"

namespace {

const RECT kScreen = {0, 0, 800, 600};

std::string IconKey(int shelf, int icon, const char* name) {
    return "tuckrack.shelf" + std::to_string(shelf) + ".icon" + std::to_string(icon) + "." + name + ":";
}

std::vector<HWND> Panels() { return WindowsOfClass("Tuckrack-Shelf"); }

class Shelves : public PluginTest {
protected:
    std::string Value(const std::string& key) { return FileValue(ModuleSettings(), key); }
    void Drop(HWND window, const std::vector<std::string>& files) {
        SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files)), 0);
    }
    void ClickTab(HWND tab) { SendMessageA(tab, WM_NCLBUTTONUP, HTCAPTION, 0); }
};

// A drop on a tab, closed or open, adds to the end of its shelf with the
// checks of a drop on its panel: a refused name writes nothing and the
// files after it still come in order.
TEST_F(Shelves, FilesDroppedOnATabJoinTheEndOfItsShelf) {
    WorkAreaScope area(kScreen);
    const std::string refusedTooLong = "C:\\" + std::string(300, 'x') + ".exe";
    const std::string refusedControl = "C:\\dropped\\bad\x01name.exe";
    const struct {
        const char* what;
        bool open;
    } cases[] = {{"closed tab", false}, {"open tab", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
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
            ASSERT_EQ(ToolCount(panel), 1);
        }
        const std::string before = ReadFileText(ModuleSettings());
        Drop(tabs[0], {"C:\\dropped\\first.exe", refusedTooLong, refusedControl, "C:\\dropped\\second.txt"});
        EXPECT_EQ(Value(IconKey(1, 1, "command")), "C:\\apps\\one.exe");
        EXPECT_EQ(Value(IconKey(1, 2, "command")), "C:\\dropped\\first.exe");
        EXPECT_EQ(Value(IconKey(1, 3, "command")), "C:\\dropped\\second.txt");
        EXPECT_EQ(Value(IconKey(1, 4, "command")), "(none)") << "the refused names wrote nothing";
        EXPECT_EQ(ReadFileText(ModuleSettings()).find("bad"), std::string::npos);
        EXPECT_EQ(Value(IconKey(2, 2, "command")), "(none)") << "the other shelf is untouched";
        EXPECT_EQ(ReadFileText(ModuleSettings()).compare(0, before.size(), before), 0)
            << "every earlier line stays as it was";
        if (c.open) {
            EXPECT_EQ(Panels(), std::vector<HWND>{panel}) << "the panel stays open";
            EXPECT_EQ(ToolCount(panel), 3) << "and shows the dropped files at once";
            EXPECT_EQ(Rect(WindowRect(panel)), "(15, 300, 108, 38)");
        } else {
            EXPECT_TRUE(Panels().empty()) << "a drop opens no panel";
            ClickTab(tabs[0]);
            ASSERT_EQ(Panels().size(), 1u);
            EXPECT_EQ(ToolCount(Panels()[0]), 3) << "the next opening shows them";
        }
        End();
        Unload();
    }
}

TEST_F(Shelves, ATabTakesDroppedFiles) {
    WriteFileText(ModuleSettings(), "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\n");
    ASSERT_EQ(Begin(), 0);
    for (HWND tab : TabsInOrder()) EXPECT_TRUE(GetWindowLongA(tab, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

}  // namespace
