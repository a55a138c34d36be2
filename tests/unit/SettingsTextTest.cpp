/*
 * Checks the two line filters: each returns the matching lines joined in file order, with their
 * own letter case and line ends kept. A match must begin at the first character of a line, so the
 * indented icon2 line is dropped.
 */
#include <string>

#include <gtest/gtest.h>

#include "settings/SettingsText.h"

namespace {

TEST(SettingsText, IconLinesOfAShelfAreItsOwnWhateverTheCaseAndLineEnd) {
    const std::string content =
        "tuckrack.shelf1.x: 0\r\n"
        "tuckrack.shelf1.icon1.command: a.exe\r\n"
        "tuckrack.shelf10.icon1.command: ten.exe\n"
        "  tuckrack.shelf1.icon2.command: indented.exe\n"
        "TUCKRACK.SHELF1.ICON2.tooltip: Upper\n"
        "tuckrack.shelf2.icon1.command: b.exe\n"
        "tuckrack.shelf1.icon3.image: last.ico";
    const struct {
        int shelf;
        std::string expected;
    } cases[] = {
        {1, "tuckrack.shelf1.icon1.command: a.exe\r\nTUCKRACK.SHELF1.ICON2.tooltip: Upper\n"
            "tuckrack.shelf1.icon3.image: last.ico"},
        {2, "tuckrack.shelf2.icon1.command: b.exe\n"},
        {10, "tuckrack.shelf10.icon1.command: ten.exe\n"},
        {3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(IconLinesOfShelf(content, c.shelf), c.expected) << "shelf " << c.shelf;
}

// The prefix must not be compared past the end of a short line into the next one, and empty lines
// are skipped rather than returned.
TEST(SettingsText, EmptyContentAndAPrefixLongerThanEveryLineMatchNothing) {
    EXPECT_EQ(LinesStartingWith("", "tuckrack."), "");
    EXPECT_EQ(LinesStartingWith("tuck\ntuckrack\n", "tuckrack.shelf"), "");
    EXPECT_EQ(LinesStartingWith("\n\nab\n", "a"), "ab\n");
}

}  // namespace
