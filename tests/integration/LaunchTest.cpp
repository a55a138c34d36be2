// Launching an icon of the real DLL's open panel: broadcasts, folders, batch
// files that really run, everything else opened through the host, and
// positions that name no icon.
#include "Harness.h"
#include "panel/ShelfPanel.h"

namespace {

// A cell starts every 35 pixels after a margin of 3, and a click lands 16 further in. Position 2
// is therefore hit at x = 3 + 2 * 35 + 16 = 89, y = 19.
constexpr int kSpacing = 3;
constexpr int kStep = 35;

struct Icon {
    std::string command, params;
};

// Builds the settings text for one narrow shelf on the left edge. Keys count icons from 1, while
// ClickIcon and the @TuckrackIconExecute broadcasts count positions from 0, so icons[0] is written
// as icon1 and clicked as position 0. An icon with empty parameters gets no params line at all.
std::string ShelfText(const std::vector<Icon>& icons) {
    std::string text = "tuckrack.shelf1.x: 0\ntuckrack.shelf1.y: 300\ntuckrack.shelf1.maxWidth: false\n";
    for (size_t n = 0; n < icons.size(); ++n) {
        std::string key = "tuckrack.shelf1.icon" + std::to_string(n + 1) + ".";
        text += key + "command: " + icons[n].command + "\n";
        if (!icons[n].params.empty()) text += key + "params: " + icons[n].params + "\n";
    }
    return text;
}

// The echo in a batch file ends its output with a line break, which has to go before the text is
// compared. A file holding nothing but blanks and line breaks comes back empty, and the wait for
// the batch files counts on that. Testing for empty first keeps back() off an empty string.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

class Launch : public PluginTest {
protected:
    // The settings are written before Begin so that the plugin starts with these icons. The result
    // is null if the start fails or if there is not exactly one panel afterwards, so callers check
    // it before they click.
    HWND OpenShelf(const std::vector<Icon>& icons) {
        WriteFileText(ModuleSettings(), ShelfText(icons));
        if (Begin() != 0) return nullptr;
        // Releasing the button on the tab's caption opens the shelf. SendMessageA returns only
        // after the message is handled, so the panel can be looked up on the next line.
        SendMessageA(Tabs().at(0), WM_NCLBUTTONUP, HTCAPTION, 0);
        auto panels = WindowsOfClass("Tuckrack-Shelf");
        return panels.size() == 1 ? panels[0] : nullptr;
    }
    void ClickIcon(HWND panel, int position) {
        LPARAM point = MAKELPARAM(kSpacing + position * kStep + 16, kSpacing + 16);
        SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageA(panel, WM_LBUTTONUP, 0, point);
    }
    // A batch file that writes its first two parameters to a marker file.
    std::string MakeBatch(const std::string& path, const std::string& marker) {
        // %~1 strips the quotes around the first parameter and %2 is taken as it is: "two words"
        // second gives [two words] [second], and a missing parameter leaves empty brackets. The
        // marker's path is quoted because a redirection would otherwise end at a blank.
        WriteFileText(path, "@echo off\r\necho [%~1] [%2]>\"" + marker + "\"\r\n");
        return path;
    }
};

TEST_F(Launch, EachKindOfCommandGoesItsWay) {
    ASSERT_TRUE(MakeFolder(Folder() + "tools"));
    ASSERT_TRUE(MakeFolder(Folder() + "x.bat"));
    ASSERT_TRUE(MakeFolder(Folder() + "tools.d"));
    // Neither file has .bat as its final extension: prog has its only dot in the folder's name,
    // and notes.bat.txt carries .bat in the middle. Both must be opened, not run as batch files.
    WriteFileText(Folder() + "tools.d\\prog", "");
    WriteFileText(Folder() + "notes.bat.txt", "");
    const struct {
        const char* what;
        Icon icon;
        const char* verb;  // null: a broadcast
    } cases[] = {
        {"a broadcast command, unchanged", {"@TuckrackRedraw 0", ""}, nullptr},
        {"a broadcast command keeps its parameters' place", {"@BBShowPlugins", "ignored"}, nullptr},
        {"a folder with a trailing backslash", {Folder() + "tools\\", "-v"}, "explore"},
        {"a folder without", {Folder() + "tools", ""}, "explore"},
        {"a folder named like a batch file", {Folder() + "x.bat", ""}, "explore"},
        {"a further extension after .bat", {Folder() + "notes.bat.txt", "a b"}, "open"},
        {"the only dot in a folder name", {Folder() + "tools.d\\prog", ""}, "open"},
        {"no dot at all", {"notepad", "C:\\some file.txt"}, "open"},
        {"a folder that is not there", {"C:\\nowhere at all\\", ""}, "open"},
        {"a program", {"C:\\apps\\tool.exe", "-x \"y z\""}, "open"},
    };
    // All cases share one shelf in table order, so the index of a case is also the position of its
    // icon.
    std::vector<Icon> icons;
    for (const auto& c : cases) icons.push_back(c.icon);
    HWND panel = OpenShelf(icons);
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        // Cleared before each click, so the counts below belong to this icon alone.
        bbhost::ClearRecords();
        ClickIcon(panel, i);
        const auto& records = bbhost::GetRecords();
        if (!c.verb) {
            // Exactly one broadcast with the bare command: the parameters of the second case do
            // not appear in it.
            EXPECT_EQ(records.broadcasts, std::vector<std::string>{c.icon.command});
            EXPECT_TRUE(records.executes.empty());
            continue;
        }
        EXPECT_TRUE(records.broadcasts.empty());
        // An ASSERT, since the next line reads element 0.
        ASSERT_EQ(records.executes.size(), 1u);
        const auto& call = records.executes[0];
        EXPECT_EQ(call.owner, GetBBWnd());
        EXPECT_EQ(call.verb, c.verb);
        // The path arrives as configured, so a folder written with a trailing backslash keeps it.
        EXPECT_EQ(call.file, c.icon.command);
        EXPECT_EQ(call.args, c.icon.params);
        EXPECT_EQ(call.dir, "") << "no working folder";
        EXPECT_EQ(call.show, SW_SHOWNORMAL);
        EXPECT_FALSE(call.noErrorMessages);
    }
}

TEST_F(Launch, BatchFilesRunThroughTheInterpreterWithTheirParameters) {
    ASSERT_TRUE(MakeFolder(Folder() + "with blanks"));
    const struct {
        const char* what;
        std::string batch, params, written;
    } cases[] = {
        {"in a folder with blanks", Folder() + "with blanks\\say it.bat", "\"two words\" second",
         "[two words] [second]"},
        {"in capitals, no parameters", Folder() + "LOUD.BAT", "", "[] []"},
        {"in mixed case", Folder() + "Mixed.Bat", "one", "[one] []"},
        // Each has a neighbour named as the expanded name would be, which
        // must not run instead.
        {"a percent name is never expanded", Folder() + "x%OS%y.bat", "%OS%", "[Windows_NT] []"},
        {"nor one with exclamation marks", Folder() + "x!OS!y.bat", "!OS!", "[!OS!] []"},
        {"nor one with a caret and an ampersand", Folder() + "a^&b (1).bat", "one", "[one] []"},
    };
    std::vector<Icon> icons;
    std::vector<std::string> markers;
    for (size_t n = 0; n < std::size(cases); ++n) {
        markers.push_back(Folder() + "marker" + std::to_string(n) + ".txt");
        // MakeBatch hands back the path unchanged, so the icon's command is the very name the file
        // was created under, with its percent signs, carets and blanks.
        icons.push_back({MakeBatch(cases[n].batch, markers[n]), cases[n].params});
    }
    // All neighbours write to this one file, so a single look at the end tells whether one of them
    // ran. With OS set to Windows_NT, x%OS%y.bat would expand to xWindows_NTy.bat, which exists
    // for this purpose.
    const std::string decoy = Folder() + "decoy.txt";
    for (const char* neighbour : {"xWindows_NTy.bat", "xWindows_NTy", "x.bat"})
        MakeBatch(Folder() + neighbour, decoy);
    HWND panel = OpenShelf(icons);
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        bbhost::ClearRecords();
        ClickIcon(panel, i);
        EXPECT_TRUE(bbhost::GetRecords().executes.empty()) << "not through the host";
        const std::string& marker = markers[i];
        // The batch file runs in a process of its own, so its output comes some time after the
        // click. The redirection creates the marker before echo has written to it; waiting for
        // text, not just for the file, avoids reading it too early.
        EXPECT_TRUE(PumpUntil([&] { return !Trimmed(ReadFileText(marker)).empty(); }, 20000))
            << "the batch file ran and wrote " << marker;
        EXPECT_EQ(Trimmed(ReadFileText(marker)), c.written);
    }
    EXPECT_FALSE(PathExists(decoy)) << "no neighbour ran";
}

// Three icons occupy positions 0 to 2. The commands try the first positions past the end, negative
// ones, and numbers close to both limits of a 32-bit int, where arithmetic on the position could
// wrap round into the valid range.
TEST_F(Launch, PositionsThatNameNoIconLaunchNothing) {
    HWND panel = OpenShelf({{"C:\\a.exe", ""}, {"C:\\b.exe", ""}, {"@TuckrackRedraw 0", ""}});
    ASSERT_NE(panel, nullptr);
    for (const char* command : {"@TuckrackIconExecute 1 3", "@TuckrackIconExecute 1 4", "@TuckrackIconExecute 1 -1",
                                "@TuckrackIconExecute 1 -2", "@TuckrackIconExecute 1 -2147483647",
                                "@TuckrackIconExecute 1 2147483646"}) {
        SCOPED_TRACE(command);
        bbhost::ClearRecords();
        bbhost::Broadcast(command);
        EXPECT_TRUE(bbhost::GetRecords().executes.empty());
        // The host records the test's own broadcast too, so one entry means that nothing followed
        // it.
        EXPECT_EQ(bbhost::GetRecords().broadcasts, std::vector<std::string>{command}) << "only the command itself";
    }
    bbhost::ClearRecords();
    bbhost::Broadcast("@TuckrackIconExecute 1 2");
    // Position 2 holds a broadcast icon, whose command is recorded after the one that triggered
    // it. This shows that the commands above failed because of their positions and not their form.
    EXPECT_EQ(bbhost::GetRecords().broadcasts, (std::vector<std::string>{"@TuckrackIconExecute 1 2", "@TuckrackRedraw 0"}))
        << "the last icon does";
}

TEST_F(Launch, IconsThatRunEachOtherStopAfterAFewRounds) {
    // Icon 0 runs icon 1, which runs icon 0 again: without a limit the
    // broadcasts would nest until the host crashed.
    HWND panel = OpenShelf({{"@TuckrackIconExecute 1 1", ""}, {"@TuckrackIconExecute 1 0", ""}});
    ASSERT_NE(panel, nullptr);
    bbhost::ClearRecords();
    ClickIcon(panel, 0);
    const auto& broadcasts = bbhost::GetRecords().broadcasts;
    // The click broadcasts icon 0's command, which runs icon 1, whose command is the second
    // record. Fewer than two would mean that icons cannot run each other at all; more than eight,
    // that the chain is not cut off soon enough.
    EXPECT_GE(broadcasts.size(), 2u) << "a chain of icons still runs";
    EXPECT_LE(broadcasts.size(), 8u);
    EXPECT_TRUE(IsWindow(panel));
}

// The folder test on its own: a file search, with one trailing backslash
// taken off first.
TEST_F(Launch, IsDirectoryAsksTheFileSearch) {
    ASSERT_TRUE(MakeFolder(Folder() + "wildcard"));
    WriteFileText(Folder() + "plain.txt", "");
    // The search accepts wildcards, so "wild*" counts as a folder because it finds wildcard. With
    // its backslash taken off, "plain.txt\" finds the file, which is still no folder. No shelf is
    // opened here, as the function is called directly.
    const struct {
        std::string path;
        bool directory;
    } cases[] = {
        {Folder() + "wildcard", true},
        {Folder() + "wildcard\\", true},
        {Folder() + "wild*", true},
        {Folder() + "wildcar?", true},
        {Folder() + "plain.txt", false},
        {Folder() + "plain.txt\\", false},
        {Folder() + "nothing", false},
        {"", false},
        {"\\", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsDirectory(c.path.c_str()), c.directory) << "'" << c.path << "'";
}

}  // namespace
