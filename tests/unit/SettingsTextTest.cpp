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

TEST(SettingsText, ShelvesAreCountedAsAStartCountsThem) {
    const struct {
        const char* what;
        std::string content;
        int shelves;
    } cases[] = {
        {"empty", "", 0},
        {"cut before shelf 1's x", "tuckrack.alpha: 160\r\ntuckrack.shelf1.y: 0\r\ntuckrack.shelf1.", 0},
        {"shelf 1's x in other letters", "Tuckrack.Shelf1.X: 0\n", 0},
        {"shelf 1's x cut from its value", "tuckrack.shelf1.x:", 1},
        {"a gap ends the run", "tuckrack.shelf1.x: 0\ntuckrack.shelf3.x: 0\n", 1},
        {"in any order", "tuckrack.shelf2.x: 0\r\n# note\r\ntuckrack.shelf1.x: 5", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(CountShelvesIn(c.content), c.shelves) << c.what;
}

}  // namespace
