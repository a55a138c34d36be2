#include <string>

#include <gtest/gtest.h>

#include "settings/SettingsLines.h"

namespace {

using namespace std::string_literals;

TEST(SettingsLines, SplitKeepsEveryByteAndLineEnd) {
    const struct {
        const char* what;
        std::string bytes;
        SettingsLines lines;
    } cases[] = {
        {"empty", "", {}},
        {"LF", "a: 1\nb: 2\n", {"a: 1\n", "b: 2\n"}},
        {"CRLF", "a: 1\r\nb: 2\r\n", {"a: 1\r\n", "b: 2\r\n"}},
        {"mixed, last without end", "a\r\nb\nc", {"a\r\n", "b\n", "c"}},
        {"Ctrl-Z, NUL and a lone CR are bytes", "a\x1a\n\0b\rc\n"s, {"a\x1a\n", "\0b\rc\n"s}},
        {"empty lines", "\n\n\r\n", {"\n", "\n", "\r\n"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitLines(c.bytes), c.lines) << c.what;
        EXPECT_EQ(JoinLines(SplitLines(c.bytes)), c.bytes) << c.what;
    }
}

TEST(SettingsLines, IconKeysAreMatchedAsTheHostMatchesThem) {
    const struct {
        std::string line;
        bool matches;
        int shelf = 0, icon = 0;
        IconKeyName name = IconKeyName::Command;
        size_t length = 0;
    } cases[] = {
        {"tuckrack.shelf1.icon2.command: x", true, 1, 2, IconKeyName::Command, 30},
        {"TUCKRACK.Shelf12.ICON345.Tooltip:", true, 12, 345, IconKeyName::Tooltip, 33},
        {"tuckrack.shelf1.icon2.rollover:\r\n", true, 1, 2, IconKeyName::Rollover, 31},
        {"tuckrack.shelf1.icon02.command: x", false},
        {"tuckrack.shelf1.icon0.command: x", false},
        {"tuckrack.shelf1.icon2.commandx: x", false},
        {"tuckrack.shelf1.icon2.command x", false},
        {" tuckrack.shelf1.icon2.command: x", false},
        {"tuckrack.shelf1.x: 0", false},
        {"tuckrack.shelf1.icon99999999999.command: x", false},
    };
    for (const auto& c : cases) {
        IconKeyAt key;
        ASSERT_EQ(ParseIconKey(c.line, key), c.matches) << c.line;
        if (!c.matches) continue;
        EXPECT_EQ(key.shelf, c.shelf) << c.line;
        EXPECT_EQ(key.icon, c.icon) << c.line;
        EXPECT_EQ(key.name, c.name) << c.line;
        EXPECT_EQ(key.length, c.length) << c.line;
    }
    EXPECT_EQ(IconKeyText(3, 14, IconKeyName::Image), "tuckrack.shelf3.icon14.image:");
}

TEST(SettingsLines, DeleteRenumbersInPlaceAndKeepsEveryOtherLine) {
    const struct {
        const char* what;
        std::string before;
        int deleted, last;
        std::string after;
    } cases[] = {
        {"2 of 3, LF, bystanders kept byte for byte",
         "# top\x1a\ntuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon2.command: b\n"
         "tuckrack.shelf2.icon2.command: other\ntuckrack.shelf1.icon2.tooltip: B\n"
         "note: tuckrack.shelf1.icon2.command: in a value\ntuckrack.shelf1.icon3.command: c\n"
         "tuckrack.shelf1.icon3.params: -c\n\0tail"s,
         2, 3,
         "# top\x1a\ntuckrack.shelf1.icon1.command: a\ntuckrack.shelf2.icon2.command: other\n"
         "note: tuckrack.shelf1.icon2.command: in a value\ntuckrack.shelf1.icon2.command: c\n"
         "tuckrack.shelf1.icon2.params: -c\n\0tail"s},
        {"a moved empty optional key goes, an empty command stays",
         "tuckrack.shelf1.icon1.command: a\r\ntuckrack.shelf1.icon2.command:\r\ntuckrack.shelf1.icon2.tooltip:  \r\n",
         1, 2, "tuckrack.shelf1.icon1.command:\r\n"},
        {"icons above the gap stay", "tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon3.command: c",
         1, 1, "tuckrack.shelf1.icon3.command: c"},
        {"a later duplicate of a moved key goes; the deleted icon's all go",
         "tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon2.command: b\ntuckrack.shelf1.icon1.command: a2\n"
         "TUCKRACK.SHELF1.ICON2.COMMAND: b2\n",
         1, 2, "tuckrack.shelf1.icon1.command: b\n"},
        {"the last line without an end keeps having none",
         "tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon2.image: x,1", 1, 2,
         "tuckrack.shelf1.icon1.image: x,1"},
    };
    for (const auto& c : cases) {
        SettingsLines lines = SplitLines(c.before);
        EXPECT_TRUE(DeleteIconLines(lines, 1, c.deleted, c.last)) << c.what;
        EXPECT_EQ(JoinLines(lines), c.after) << c.what;
    }
    for (int outside : {0, 3, -1}) {
        SettingsLines lines = SplitLines("tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon2.command: b\n");
        EXPECT_FALSE(DeleteIconLines(lines, 1, outside, 2)) << outside;
        EXPECT_EQ(lines.size(), 2u);
    }
}

TEST(SettingsLines, RemoveLinesAnswersWhetherAnyWent) {
    SettingsLines lines = SplitLines("keep\ndrop 1\nkeep 2\ndrop");
    EXPECT_FALSE(RemoveLines(lines, [](const std::string& line) { return line.find("zzz") != std::string::npos; }));
    EXPECT_TRUE(RemoveLines(lines, [](const std::string& line) { return line.find("drop") != std::string::npos; }));
    EXPECT_EQ(JoinLines(lines), "keep\nkeep 2\n");
}

}  // namespace

namespace {

TEST(SettingsLines, IconTextsAreReadAsTheHostReadsThem) {
    const std::string file =
        "tuckrack.shelf1.icon1.command:   C:\\a.exe \t\r\n"
        "TUCKRACK.SHELF1.ICON1.TOOLTIP: first\n"
        "tuckrack.shelf1.icon1.tooltip: second\n"
        "tuckrack.shelf2.icon1.command: other shelf\n"
        "tuckrack.shelf1.icon2.command:C:\\b.exe\n"
        "tuckrack.shelf1.icon2.params: -x\0hidden\n"s
        "tuckrack.shelf1.icon3.command: beyond the count\n";
    const std::vector<IconTexts> icons = ReadIconTexts(SplitLines(file), 1, 2);
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0], (IconTexts{"C:\\a.exe", "", "", "", "first"}));
    EXPECT_EQ(icons[1], (IconTexts{"C:\\b.exe", "-x", "", "", ""}));
    EXPECT_TRUE(ReadIconTexts(SplitLines(file), 1, 0).empty());
}

}  // namespace
