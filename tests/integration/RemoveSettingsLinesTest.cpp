// The plugin's own rewrite of the settings file, against real files.
#include "Harness.h"
#include "settings/SettingsEdit.h"
#include "settings/SettingsFile.h"

namespace {

// Calls the settings functions directly, without loading or starting the DLL. PluginTest supplies
// the folders and the file helpers.
class RemoveSettingsLinesTest : public PluginTest {
protected:
    // In the host folder, which holds nothing else here, so a listing with more than this one name
    // gives away a leftover temporary file.
    std::string Path() const { return HostFolder() + "Tuckrack.rc"; }
};

// The text may stand anywhere in a line, and the line goes together with its own line end, so the
// other lines keep theirs, be it LF, CRLF or none. The explicit lengths carry the bytes past the
// NULs into the strings. In the Ctrl-Z case the removed line is "d: x", a lone CR, "drop" and LF:
// 10 bytes, which takes 35 down to 25 and shows that a CR alone does not end a line.
TEST_F(RemoveSettingsLinesTest, RemovesEveryLineHoldingTheTextAndKeepsTheRest) {
    const std::string longLine(5000, 'k');
    const struct {
        const char* what;
        std::string before, text, after;
    } cases[] = {
        {"text nowhere: the file stays byte for byte", "a: 1\nb: 2", "zzz", "a: 1\nb: 2"},
        {"one key", "tuckrack.shelf1.icon1.command: x\ntuckrack.shelf1.icon2.command: y\n",
         "tuckrack.shelf1.icon1.command:", "tuckrack.shelf1.icon2.command: y\n"},
        {"several lines, also inside a value", "k1: drop\nkeep: 1\nother: has drop inside\nkeep: 2\n", "drop",
         "keep: 1\nkeep: 2\n"},
        {"CRLF input", "a: 1\r\nb: 2\r\n", "a:", "b: 2\r\n"},
        {"mixed line ends and a last line without one", "a: 1\r\nb: 2\nc: 3\r\nd: 4", "c:", "a: 1\r\nb: 2\nd: 4"},
        {"long lines stay whole", longLine + "\nz: 1\n", "z:", longLine + "\n"},
        {"Ctrl-Z, NUL and CR are ordinary bytes",
         std::string("a: 1\n\x1a\nb: 2\x1a\r\n\0c: 3\nd: x\rdrop\ne: 5\n", 35), "drop",
         std::string("a: 1\n\x1a\nb: 2\x1a\r\n\0c: 3\ne: 5\n", 25)},
        {"a text behind a NUL is found", std::string("a: 1\nx\0drop\nb: 2\n", 17), "drop", "a: 1\nb: 2\n"},
        {"empty file", "", "x", ""},
    };
    for (const auto& c : cases) {
        WriteFileText(Path(), c.before);
        RemoveSettingsLines(Path().c_str(), c.text.c_str());
        EXPECT_EQ(ReadFileText(Path()), c.after) << c.what;
        EXPECT_EQ(FolderEntries(HostFolder()), std::vector<std::string>{"Tuckrack.rc"}) << c.what;
    }
}

TEST_F(RemoveSettingsLinesTest, LeavesTheFileAsItWasWhenItCannotBeReplaced) {
    const std::string content = "keep: 1\ndrop: 2\nkeep: 3";
    WriteFileText(Path(), content);
    // Held open without delete sharing, the file cannot be replaced.
    HANDLE held = CreateFileA(Path().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // If the open failed, nothing would block the replacement and the test would prove nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    RemoveSettingsLines(Path().c_str(), "drop");
    CloseHandle(held);
    EXPECT_EQ(ReadFileText(Path()), content);
    EXPECT_EQ(FolderEntries(HostFolder()), std::vector<std::string>{"Tuckrack.rc"}) << "temporary file removed";
}

TEST_F(RemoveSettingsLinesTest, MissingFileOrFolderChangesNothing) {
    RemoveSettingsLines(Path().c_str(), "x");
    EXPECT_TRUE(FolderEntries(HostFolder()).empty());
    RemoveSettingsLines((HostFolder() + "missing\\Tuckrack.rc").c_str(), "x");
    EXPECT_TRUE(FolderEntries(HostFolder()).empty());
    // No result to compare: an empty or null path passes if the call simply returns.
    RemoveSettingsLines("", "x");
    RemoveSettingsLines(nullptr, "x");
}

}  // namespace

// The counts read the file through the same reader: one that is not there,
// or no path at all, counts nothing.
TEST_F(RemoveSettingsLinesTest, AMissingFileCountsNoKeys) {
    // Builds the key for a number, colon included. The counter asks for 1, 2 and so on until one
    // is missing.
    const auto shelfKey = [](int n) { return "tuckrack.shelf" + std::to_string(n) + ".x:"; };
    EXPECT_EQ(CountNumberedKeys((HostFolder() + "no-such-folder\\no-such-file.rc").c_str(), shelfKey), 0);
    EXPECT_EQ(CountNumberedKeys("", shelfKey), 0);
    EXPECT_EQ(CountNumberedKeys(nullptr, shelfKey), 0);
    WriteFileText(Path(), "tuckrack.shelf2.x: 0\ntuckrack.shelf1.x: 0\n");
    // Key 2 stands above key 1 and both count, so the file is not just read once from top to
    // bottom for the next number.
    EXPECT_EQ(CountNumberedKeys(Path().c_str(), shelfKey), 2);
}
