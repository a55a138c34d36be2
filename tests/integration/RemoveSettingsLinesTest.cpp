// The plugin's own rewrite of the settings file, against real files.
#include "Harness.h"
#include "settings/SettingsFile.h"

namespace {

class RemoveSettingsLinesTest : public PluginTest {
protected:
    std::string Path() const { return HostFolder() + "Tuckrack.rc"; }
};

TEST_F(RemoveSettingsLinesTest, RemovesEveryLineHoldingTheTextAndKeepsTheRest) {
    const std::string longLine(5000, 'k');
    const struct {
        const char* what;
        std::string before, text, after;
    } cases[] = {
        {"text nowhere: all lines stay, the last gets its newline", "a: 1\nb: 2", "zzz", "a: 1\r\nb: 2\r\n"},
        {"one key", "tuckrack.shelf1.icon1.command: x\ntuckrack.shelf1.icon2.command: y\n",
         "tuckrack.shelf1.icon1.command:", "tuckrack.shelf1.icon2.command: y\r\n"},
        {"several lines, also inside a value", "k1: drop\nkeep: 1\nother: has drop inside\nkeep: 2\n", "drop",
         "keep: 1\r\nkeep: 2\r\n"},
        {"CRLF input", "a: 1\r\nb: 2\r\n", "a:", "b: 2\r\n"},
        {"long lines in pieces", longLine + "\nz: 1\n", "z:",
         longLine.substr(0, 4095) + "\r\n" + longLine.substr(4095) + "\r\n"},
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
    RemoveSettingsLines("", "x");
    RemoveSettingsLines(nullptr, "x");
}

}  // namespace
