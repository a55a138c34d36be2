/*
 * Exercises the functions that edit a settings file as a list of lines, with keys such as
 * tuckrack.shelf1.icon2.command:. Most tests follow one path: SplitLines turns bytes into lines,
 * one function reads or edits them, and JoinLines gives the bytes to compare, so a changed line
 * end or a lost NUL shows. Shelves and icons count from 1, and an edit that renumbers is told the
 * last number in use. Edits answer whether they changed something. Later tests look up an icon or
 * shelf seen earlier, and wrap one edit in another.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/SettingsLines.h"

namespace {

using namespace std::string_literals;

// Only LF closes a line, and the line keeps its own end, so a CR before the LF stays with the text
// and a lone CR splits nothing: "b\rc\n" is one line. A last line without LF is a line of its own,
// but a file that ends in LF gets no empty line after it.
TEST(SettingsLines, SplitKeepsEveryByteAndLineEnd) {
    const struct {
        const char* what;
        // A std::string, because some rows hold a NUL. Those need the s suffix: it carries the
        // literal's full length, where a plain literal would be cut at its first NUL.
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
        // Joining is plain concatenation, so splitting and joining must give back the same bytes
        // even when line ends are mixed.
        EXPECT_EQ(JoinLines(SplitLines(c.bytes)), c.bytes) << c.what;
    }
}

// A key starts at the first character of its line, matches in any letter case and ends in a colon
// right after its name. Its numbers start at 1 and have no leading zero, so icon0 and icon02 are
// no keys, and neither is a number too large for int.
TEST(SettingsLines, IconKeysAreMatchedAsTheHostMatchesThem) {
    const struct {
        std::string line;
        bool matches;
        int shelf = 0, icon = 0;
        IconKeyName name = IconKeyName::Command;
        // Length of the key with its colon, which is also the offset where the value part begins:
        // "tuckrack." is 9, "shelf1." 7, "icon2." 6 and "command:" 8, together 30.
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
        // For a line that is no key, nothing is asked of what the parser left in key.
        if (!c.matches) continue;
        EXPECT_EQ(key.shelf, c.shelf) << c.line;
        EXPECT_EQ(key.icon, c.icon) << c.line;
        EXPECT_EQ(key.name, c.name) << c.line;
        EXPECT_EQ(key.length, c.length) << c.line;
    }
    // Built keys are in lower case and end in the colon, without a blank behind it.
    EXPECT_EQ(IconKeyText(3, 14, IconKeyName::Image), "tuckrack.shelf3.icon14.image:");
}

// The deleted icon's lines go and the icons behind it, up to last, drop by one; deleting 2 of 3
// turns icon 3 into icon 2. Lines keep their places. A moved key is also tidied: a later duplicate
// goes, and so does an optional key without a value. An empty command stays, since without that
// line the icon would be gone from the count.
TEST(SettingsLines, DeleteRenumbersInPlaceAndKeepsEveryOtherLine) {
    const struct {
        const char* what;
        std::string before;
        // Keys numbered above last belong to no counted icon and keep their number, as icon3 does
        // when icon 1 of 1 is deleted.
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
        {"a key past the last in other letters stays as it is",
         "tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon2.command: b\nTUCKRACK.SHELF1.ICON3.COMMAND: c\n", 1, 2,
         "tuckrack.shelf1.icon1.command: b\nTUCKRACK.SHELF1.ICON3.COMMAND: c\n"},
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
    // The icons are 1 and 2, so these numbers name none, and the edit must refuse before it
    // touches a line.
    for (int outside : {0, 3, -1}) {
        SettingsLines lines = SplitLines("tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon2.command: b\n");
        EXPECT_FALSE(DeleteIconLines(lines, 1, outside, 2)) << outside;
        EXPECT_EQ(lines.size(), 2u);
    }
}

// Shorthand for an icon key of the tests below.
std::string K(int shelf, int icon, const char* name) {
    // No blank follows the colon; callers add it with the value, or leave it out to get a key
    // without a value.
    return "tuckrack.shelf" + std::to_string(shelf) + ".icon" + std::to_string(icon) + "." + name + ":";
}

// The lines stay where they are and only the numbers in their keys change, which is why comments
// and other shelves' lines between them hold their places. Unlike a delete, a move drops nothing:
// duplicates and an empty rollover go along with their icon, in the order they had.
TEST(SettingsLines, MoveWithinAShelfRenumbersOnlyTheIconsBetween) {
    const struct {
        const char* what;
        std::string before;
        // From 1 to 3 turns icon 1 into 3, 2 into 1 and 3 into 2. From 4 to 2 turns 4 into 2, 2
        // into 3 and 3 into 4, while icon 1, outside that span, keeps its number. A key above last
        // keeps its number as well.
        int from, to, last;
        std::string after;
    } cases[] = {
        {"first to last; the tooltip stays with its icon; bystanders byte for byte",
         "# top\x1a\n" + K(1, 1, "command") + " a\n" + K(1, 1, "tooltip") + " A\n" + K(2, 1, "command") + " other\n" +
             K(1, 2, "command") + " b\n" + "note: " + K(1, 2, "command") + " in a value\n" + K(1, 3, "command") +
             " c\n" + K(1, 3, "params") + " -c\n\0tail"s,
         1, 3, 3,
         "# top\x1a\n" + K(1, 3, "command") + " a\n" + K(1, 3, "tooltip") + " A\n" + K(2, 1, "command") + " other\n" +
             K(1, 1, "command") + " b\n" + "note: " + K(1, 2, "command") + " in a value\n" + K(1, 2, "command") +
             " c\n" + K(1, 2, "params") + " -c\n\0tail"s},
        {"last to first, CRLF, the last line without an end keeps having none",
         K(1, 1, "command") + " a\r\n" + K(1, 2, "command") + " b\r\n" + K(1, 3, "command") + " c\r\n" +
             K(1, 3, "image") + " x,1",
         3, 1, 3,
         K(1, 2, "command") + " a\r\n" + K(1, 3, "command") + " b\r\n" + K(1, 1, "command") + " c\r\n" +
             K(1, 1, "image") + " x,1"},
        {"to the middle: icons outside the span and beyond the last stay",
         K(1, 1, "command") + " a\n" + K(1, 2, "command") + " b\n" + K(1, 3, "command") + " c\n" +
             K(1, 4, "command") + " d\n" + K(1, 6, "tooltip") + " not an icon\n",
         4, 2, 4,
         K(1, 1, "command") + " a\n" + K(1, 3, "command") + " b\n" + K(1, 4, "command") + " c\n" +
             K(1, 2, "command") + " d\n" + K(1, 6, "tooltip") + " not an icon\n"},
        {"neighbours swap; keys in any case and duplicates move with their icon, in their order",
         "TUCKRACK.SHELF1.ICON1.COMMAND: a\n" + K(1, 2, "command") + " b\n" + K(1, 1, "command") + " a2\n" +
             K(1, 1, "rollover") + "\n",
         1, 2, 2,
         K(1, 2, "command") + " a\n" + K(1, 1, "command") + " b\n" + K(1, 2, "command") + " a2\n" +
             K(1, 2, "rollover") + "\n"},
        {"a key past the last in other letters stays as it is",
         K(1, 1, "command") + " a\n" + K(1, 2, "command") + " b\nTuckrack.Shelf1.Icon3.Command: c\n", 2, 1, 2,
         K(1, 2, "command") + " a\n" + K(1, 1, "command") + " b\nTuckrack.Shelf1.Icon3.Command: c\n"},
    };
    for (const auto& c : cases) {
        SettingsLines lines = SplitLines(c.before);
        EXPECT_TRUE(MoveIconLines(lines, 1, c.from, c.to, c.last)) << c.what;
        EXPECT_EQ(JoinLines(lines), c.after) << c.what;
        // A move only permutes the numbers 1 to last, so the run of commands must still be
        // unbroken. The count looks for the lower case spelling, and renumbered keys are written
        // that way even if they stood in capitals.
        EXPECT_EQ(CountIconCommands(lines, 1), c.last) << c.what;
    }
    // Two icons, so 1 and 2 are the valid numbers on either side. A move to the icon's own place
    // is refused like one out of range, because it would change nothing.
    const std::string two = K(1, 1, "command") + " a\n" + K(1, 2, "command") + " b\n";
    const struct {
        int from, to;
    } refused[] = {{1, 1}, {0, 1}, {1, 0}, {3, 1}, {1, 3}, {-1, 2}};
    for (const auto& r : refused) {
        SettingsLines lines = SplitLines(two);
        EXPECT_FALSE(MoveIconLines(lines, 1, r.from, r.to, 2)) << r.from << " to " << r.to;
        EXPECT_EQ(JoinLines(lines), two);
    }
}

// The source shelf closes its gap while the other shelf opens one. In the first row icon 2 of 3
// goes to place 1 of a shelf of two: shelf 1's icon 3 becomes 2, shelf 2's icons 1 and 2 become 2
// and 3, and the moved lines take shelf 2, icon 1. They go behind the other shelf's icon lines,
// else behind its own keys, and stay in place if it has no keys.
TEST(SettingsLines, MoveToAnotherShelfRenumbersBothShelvesInOneEdit) {
    // Three icons, the second with a tooltip, so the tests can tell whether a whole icon moves or
    // just its command.
    const std::string shelf1 = K(1, 1, "command") + " a\n" + K(1, 2, "command") + " b\n" + K(1, 2, "tooltip") +
                               " B\n" + K(1, 3, "command") + " c\n";
    const struct {
        const char* what;
        std::string before;
        // The place may be one more than otherLast, which appends: place 2 on a shelf of one icon.
        // On the other shelf, keys past otherLast also go up by one, so a gap stays a gap and a
        // stray tooltip doesn't end up on the icon that joins. The source shelf's keys past last
        // keep their numbers.
        int from, last, otherShelf, to, otherLast;
        std::string after;
    } cases[] = {
        {"to the front of the other shelf: its lines follow the other's icons",
         "tuckrack.shelf2.x: 5\n" + shelf1 + K(2, 1, "command") + " x\n" + K(2, 2, "command") + " y\n# end\n", 2, 3,
         2, 1, 2,
         "tuckrack.shelf2.x: 5\n" + K(1, 1, "command") + " a\n" + K(1, 2, "command") + " c\n" + K(2, 2, "command") +
             " x\n" + K(2, 3, "command") + " y\n" + K(2, 1, "command") + " b\n" + K(2, 1, "tooltip") + " B\n# end\n"},
        {"to the end of the other shelf; an icon without a tooltip takes none",
         shelf1 + K(2, 1, "command") + " x\n" + K(2, 1, "tooltip") + " X\n", 3, 3, 2, 2, 1,
         K(1, 1, "command") + " a\n" + K(1, 2, "command") + " b\n" + K(1, 2, "tooltip") + " B\n" +
             K(2, 1, "command") + " x\n" + K(2, 1, "tooltip") + " X\n" + K(2, 2, "command") + " c\n"},
        {"into the middle, CRLF; the other's last line gains the file's line end",
         K(1, 1, "command") + " a\r\n" + K(2, 1, "command") + " x\r\n" + K(2, 2, "command") + " y", 1, 1, 2, 2, 2,
         K(2, 1, "command") + " x\r\n" + K(2, 3, "command") + " y\r\n" + K(2, 2, "command") + " a\r\n"},
        {"an empty shelf: after its own keys",
         "tuckrack.shelf2.x: 0\ntuckrack.shelf2.y: 9\nother: 1\n" + shelf1, 1, 3, 2, 1, 0,
         "tuckrack.shelf2.x: 0\ntuckrack.shelf2.y: 9\n" + K(2, 1, "command") + " a\nother: 1\n" +
             K(1, 1, "command") + " b\n" + K(1, 1, "tooltip") + " B\n" + K(1, 2, "command") + " c\n"},
        {"a shelf without keys: in place, the last line without an end kept so",
         "top\n" + K(1, 1, "command") + " a\n" + K(1, 2, "command") + " b", 2, 2, 3, 1, 0,
         "top\n" + K(1, 1, "command") + " a\n" + K(3, 1, "command") + " b"},
        {"an icon of the other shelf past a gap stays past it",
         K(1, 1, "command") + " a\n" + K(2, 1, "command") + " x\n" + K(2, 3, "command") + " gap\n", 1, 1, 2, 1, 1,
         K(2, 2, "command") + " x\n" + K(2, 1, "command") + " a\n" + K(2, 4, "command") + " gap\n"},
        {"a key of no icon just past the other's last is no icon's afterwards",
         K(1, 1, "command") + " a\n" + K(2, 1, "command") + " x\n" + K(2, 2, "tooltip") + " stray\n", 1, 1, 2, 2, 1,
         K(2, 1, "command") + " x\n" + K(2, 2, "command") + " a\n" + K(2, 3, "tooltip") + " stray\n"},
        {"keys past the other's last keep their letters, so the count still finds none of them",
         K(1, 1, "command") + " a\n" + K(2, 1, "command") + " x\ntuckrack.Shelf2.Icon2.Command: hidden.exe\n" +
             K(2, 3, "command") + " y\nTUCKRACK.SHELF2.ICON9.TOOLTIP: Y\n",
         1, 1, 2, 2, 1,
         K(2, 1, "command") + " x\n" + K(2, 2, "command") + " a\ntuckrack.Shelf2.Icon3.Command: hidden.exe\n" +
             K(2, 4, "command") + " y\nTUCKRACK.SHELF2.ICON10.TOOLTIP: Y\n"},
        {"keys of the shown icons in any letter case move with them; the source's past its last stay",
         K(1, 1, "command") + " a\nTUCKRACK.SHELF1.ICON1.TOOLTIP: A\nTuckrack.Shelf1.Icon2.Command: b\n" +
             K(2, 1, "command") + " x\nTuckrack.Shelf2.Icon1.Tooltip: X\n",
         1, 1, 2, 1, 1,
         "Tuckrack.Shelf1.Icon2.Command: b\n" + K(2, 2, "command") + " x\n" + K(2, 2, "tooltip") + " X\n" +
             K(2, 1, "command") + " a\n" + K(2, 1, "tooltip") + " A\n"},
    };
    for (const auto& c : cases) {
        SettingsLines lines = SplitLines(c.before);
        EXPECT_TRUE(MoveIconLinesToShelf(lines, 1, c.from, c.last, c.otherShelf, c.to, c.otherLast)) << c.what;
        EXPECT_EQ(JoinLines(lines), c.after) << c.what;
        // One command leaves shelf 1 and one joins the other shelf. This also holds where other
        // letter cases lie just past the last icon: such keys keep their spelling when renumbered,
        // because writing them in lower case would make the count go on into them.
        EXPECT_EQ(CountIconCommands(lines, 1), c.last - 1) << c.what;
        EXPECT_EQ(CountIconCommands(lines, c.otherShelf), c.otherLast + 1) << c.what;
    }
    // In order: the same shelf, icon 0, icon 4 of 3, place 0, and place 3 where one icon allows
    // places 1 and 2.
    const struct {
        int from, otherShelf, to;
    } refused[] = {{1, 1, 1}, {0, 2, 1}, {4, 2, 1}, {1, 2, 0}, {1, 2, 3}};
    for (const auto& r : refused) {
        SettingsLines lines = SplitLines(shelf1);
        // The other shelf's last is passed as 1 although these lines hold no key of it; the
        // allowed places follow from the number passed.
        EXPECT_FALSE(MoveIconLinesToShelf(lines, 1, r.from, 3, r.otherShelf, r.to, 1))
            << r.from << " to shelf " << r.otherShelf << " at " << r.to;
        EXPECT_EQ(JoinLines(lines), shelf1);
    }
}

// The expected number isn't written in the table but taken from CountNumberedKeys, which asks for
// one exact key text after another. The two counts must agree on files with gaps, other orders,
// capitals, leading zeros and numbers that don't fit an int.
TEST(SettingsLines, CountIconCommandsCountsAsCountNumberedKeysDoes) {
    const std::string files[] = {
        "",
        K(1, 1, "command") + " a\n" + K(1, 2, "command") + "\n" + K(1, 3, "command") + " c",
        K(1, 2, "command") + " b\n" + K(1, 1, "command") + " a\n",  // any order
        K(1, 1, "command") + " a\n" + K(1, 3, "command") + " c\n",  // a gap ends the run
        K(1, 1, "tooltip") + " no command\n" + K(2, 1, "command") + " another shelf\n",
        "TUCKRACK.SHELF1.ICON1.COMMAND: capitals\n" + K(1, 2, "command") + " b\n",
        "tuckrack.shelf1.icon01.command: a\ntuckrack.shelf1.icon1.commandx: a\ntuckrack.shelf1.icon1.command:",
        "tuckrack.shelf1.icon1.command\n tuckrack.shelf1.icon1.command: indented\n",
        "tuckrack.shelf1.icon99999999999.command: x\n" + K(1, 1, "command") + "\n" + K(11, 2, "command") + "\n",
        "tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon2.command: b\ntuckrack.shelf1.icon3.command: c\n"
        "tuckrack.shelf1.icon4.command: d\n",
    };
    for (const std::string& file : files) {
        const SettingsLines lines = SplitLines(file);
        // Shelf 11 guards against a match by prefix: a file that holds keys of shelves 1 and 11
        // must not lend one shelf's icons to the other.
        for (int shelf : {1, 2, 11}) {
            // The lambda gives the key text for number n on this shelf, in the spelling that
            // IconKeyText uses too.
            const int expected =
                CountNumberedKeys(lines, [shelf](int n) { return std::string(K(shelf, n, "command")); });
            EXPECT_EQ(CountIconCommands(lines, shelf), expected) << "shelf " << shelf << " of " << file;
        }
    }
}

// The first call matches no line and must answer false. The second takes two of the four, among
// them the last one without a line end; the lines left keep their order and ends.
TEST(SettingsLines, RemoveLinesAnswersWhetherAnyWent) {
    SettingsLines lines = SplitLines("keep\ndrop 1\nkeep 2\ndrop");
    EXPECT_FALSE(RemoveLines(lines, [](const std::string& line) { return line.find("zzz") != std::string::npos; }));
    EXPECT_TRUE(RemoveLines(lines, [](const std::string& line) { return line.find("drop") != std::string::npos; }));
    EXPECT_EQ(JoinLines(lines), "keep\nkeep 2\n");
}

}  // namespace

namespace {

// The first line of a key wins, whatever its letter case, so the tooltip is "first" and not
// "second". Blanks, tabs and the line end around a value go, and a value ends at a NUL:
// "-x\0hidden" reads as "-x".
TEST(SettingsLines, IconTextsAreReadAsTheHostReadsThem) {
    // The s suffix on one piece holds for the whole joined literal, so the NUL in the params line
    // doesn't cut the file short.
    const std::string file =
        "tuckrack.shelf1.icon1.command:   C:\\a.exe \t\r\n"
        "TUCKRACK.SHELF1.ICON1.TOOLTIP: first\n"
        "tuckrack.shelf1.icon1.tooltip: second\n"
        "tuckrack.shelf2.icon1.command: other shelf\n"
        "tuckrack.shelf1.icon2.command:C:\\b.exe\n"
        "tuckrack.shelf1.icon2.params: -x\0hidden\n"s
        "tuckrack.shelf1.icon3.command: beyond the count\n";
    // The count is the caller's: with 2, icon 3 is left out although its command is in the file.
    const std::vector<IconTexts> icons = ReadIconTexts(SplitLines(file), 1, 2);
    ASSERT_EQ(icons.size(), 2u);
    // A key that the file doesn't have reads as an empty text, so the five places are filled for
    // an icon with just a command.
    EXPECT_EQ(icons[0], (IconTexts{"C:\\a.exe", "", "", "", "first"}));
    EXPECT_EQ(icons[1], (IconTexts{"C:\\b.exe", "-x", "", "", ""}));
    EXPECT_TRUE(ReadIconTexts(SplitLines(file), 1, 0).empty());
}

}  // namespace

namespace {

using Key = IconKeyName;

// An existing line keeps its key's spelling, the gap behind the colon and its line end; just the
// value is replaced, along with blanks that trailed it. Of a duplicated key the first line
// changes, as that is the one read. A key not yet there goes in after the icon's last line, in the
// order of the values. An optional key set to empty loses all its lines, but an emptied command
// keeps its line so that the icon remains.
TEST(SettingsLines, SettingIconValuesChangesOnlyTheLinesTheHostReadsForThem) {
    const std::string icon1 = "tuckrack.shelf1.icon1.command: C:\\a.exe\n";
    // The same icon number on another shelf, and the edited icon's own key inside another line's
    // text. Neither may be taken for the key itself.
    const std::string bystanders = "tuckrack.shelf2.icon2.tooltip: other shelf\nnote: tuckrack.shelf1.icon2.tooltip: x\n";
    const struct {
        const char* what;
        std::string before;
        std::vector<IconValue> values;
        std::string after;
    } cases[] = {
        {"a value in place; the key's spelling, the gap and the line end stay",
         icon1 + "TUCKRACK.Shelf1.Icon2.Command:\tC:\\b.exe  \r\n" + bystanders + "tuckrack.shelf1.icon2.tooltip: B\n",
         {{Key::Command, "C:\\new.exe"}},
         icon1 + "TUCKRACK.Shelf1.Icon2.Command:\tC:\\new.exe\r\n" + bystanders + "tuckrack.shelf1.icon2.tooltip: B\n"},
        {"a value glued to its key stays glued",
         icon1 + "tuckrack.shelf1.icon2.command:C:\\b.exe\n", {{Key::Command, "C:\\c.exe"}},
         icon1 + "tuckrack.shelf1.icon2.command:C:\\c.exe\n"},
        {"a key without a value gets one blank before its new value",
         icon1 + "tuckrack.shelf1.icon2.command:\n", {{Key::Command, "C:\\c.exe"}},
         icon1 + "tuckrack.shelf1.icon2.command: C:\\c.exe\n"},
        {"only the first line of a duplicated key changes",
         icon1 + "tuckrack.shelf1.icon2.command: b\ntuckrack.shelf1.icon2.params: first\n" + bystanders +
             "tuckrack.shelf1.icon2.params: second\n",
         {{Key::Params, "-x"}},
         icon1 + "tuckrack.shelf1.icon2.command: b\ntuckrack.shelf1.icon2.params: -x\n" + bystanders +
             "tuckrack.shelf1.icon2.params: second\n"},
        {"a missing key goes after the icon's last line, with that line's end",
         icon1 + "tuckrack.shelf1.icon2.command: b\r\n" + bystanders + "tuckrack.shelf1.icon2.params: -b\r\n" +
             "tuckrack.shelf1.icon3.command: c\r\n",
         {{Key::Image, "shell32.dll,4"}, {Key::Tooltip, "Bee"}},
         icon1 + "tuckrack.shelf1.icon2.command: b\r\n" + bystanders + "tuckrack.shelf1.icon2.params: -b\r\n" +
             "tuckrack.shelf1.icon2.image: shell32.dll,4\r\ntuckrack.shelf1.icon2.tooltip: Bee\r\n" +
             "tuckrack.shelf1.icon3.command: c\r\n"},
        {"after a last line without an end, the file's own line end comes first",
         "a: 1\r\ntuckrack.shelf1.icon2.command: b", {{Key::Tooltip, "Bee"}},
         "a: 1\r\ntuckrack.shelf1.icon2.command: b\r\ntuckrack.shelf1.icon2.tooltip: Bee\r\n"},
        {"an emptied optional key goes, every line of it, and nothing else",
         icon1 + "tuckrack.shelf1.icon2.command: b\ntuckrack.shelf1.icon2.params: -b\n" + bystanders +
             "Tuckrack.shelf1.icon2.PARAMS: again\ntuckrack.shelf1.icon2.tooltip: B",
         {{Key::Params, ""}},
         icon1 + "tuckrack.shelf1.icon2.command: b\n" + bystanders + "tuckrack.shelf1.icon2.tooltip: B"},
        {"an emptied command stays, empty, so the icon still exists",
         icon1 + "tuckrack.shelf1.icon2.command: b\n", {{Key::Command, ""}},
         icon1 + "tuckrack.shelf1.icon2.command: \n"},
        {"a NUL and a lone CR in the old value go with it; Ctrl-Z elsewhere stays",
         icon1 + "\x1a\ntuckrack.shelf1.icon2.command: b\rc\0d\n"s + "tuckrack.shelf1.icon2.rollover: r\n",
         {{Key::Command, "C:\\b.exe"}},
         icon1 + "\x1a\ntuckrack.shelf1.icon2.command: C:\\b.exe\n" + "tuckrack.shelf1.icon2.rollover: r\n"},
        {"keys of icon 20 and shelf 12 are other keys",
         icon1 + "tuckrack.shelf1.icon2.command: b\ntuckrack.shelf1.icon20.tooltip: twenty\n"
                 "tuckrack.shelf12.icon2.tooltip: twelve\n",
         {{Key::Tooltip, "two"}},
         icon1 + "tuckrack.shelf1.icon2.command: b\ntuckrack.shelf1.icon2.tooltip: two\n"
                 "tuckrack.shelf1.icon20.tooltip: twenty\ntuckrack.shelf12.icon2.tooltip: twelve\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLines lines = SplitLines(c.before);
        // Read before the edit, so the check below has icon 1's texts and the edited icon's
        // untouched keys to compare with.
        const std::vector<IconTexts> before = ReadIconTexts(lines, 1, 2);
        EXPECT_TRUE(SetIconValues(lines, 1, 2, c.values));
        EXPECT_EQ(JoinLines(lines), c.after);
        // The host reads back exactly the values given, and icon 1 as it was.
        const std::vector<IconTexts> after = ReadIconTexts(lines, 1, 2);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[0], before[0]);
        // What icon 2 should read as: its old texts with the given values laid over them.
        IconTexts wanted = before[1];
        // An IconKeyName's number is the place of its text in IconTexts.
        for (const IconValue& value : c.values) wanted[static_cast<size_t>(value.name)] = value.value;
        EXPECT_EQ(after[1], wanted);
    }
}

// False has to mean that the lines are as they were. Setting a value that is already there counts
// as no change, and so does emptying an optional key that has no line.
TEST(SettingsLines, SettingIconValuesThatAreAlreadySoOrOfAMissingIconChangesNothing) {
    // Icon 2 has a tooltip but no command, and a command line is what makes an icon, so it can't
    // be edited any more than icon 3, which has no lines.
    const std::string file = "tuckrack.shelf1.icon1.command: a\ntuckrack.shelf1.icon1.tooltip: A\n"
                             "tuckrack.shelf1.icon2.tooltip: no command\n";
    const struct {
        const char* what;
        int icon;
        std::vector<IconValue> values;
    } cases[] = {
        {"the same values", 1, {{Key::Command, "a"}, {Key::Tooltip, "A"}}},
        {"an optional key emptied that is missing", 1, {{Key::Params, ""}}},
        {"nothing to set", 1, {}},
        {"an icon without a command line", 2, {{Key::Tooltip, "x"}}},
        {"an icon not in the file", 3, {{Key::Command, "x"}}},
    };
    for (const auto& c : cases) {
        SettingsLines lines = SplitLines(file);
        EXPECT_FALSE(SetIconValues(lines, 1, c.icon, c.values)) << c.what;
        EXPECT_EQ(JoinLines(lines), file) << c.what;
    }
}

}  // namespace

namespace {

// What follows the number doesn't matter as long as it starts with a dot, so position, hot key and
// icon keys alike name their shelf. The line must begin with the key, in any letter case.
TEST(SettingsLines, ShelfOfLineReadsTheShelfOfAnyShelfKey) {
    const struct {
        std::string line;
        // 0 stands for no shelf, which is free to use because shelves count from 1: shelf0,
        // shelf02 and a number too large for int all give it.
        int shelf;
    } cases[] = {
        {"tuckrack.shelf1.x: 0\n", 1},
        {"TUCKRACK.Shelf12.icon3.command: x", 12},
        {"tuckrack.shelf7.hotKey: Ctrl+Alt+7\r\n", 7},
        {"tuckrack.shelf02.x: 0", 0},
        {"tuckrack.shelf0.x: 0", 0},
        {"tuckrack.shelf2x: 0", 0},
        {"tuckrack.shelf2", 0},
        {" tuckrack.shelf2.x: 0", 0},
        {"tuckrack.alpha: 160", 0},
        {"tuckrack.shelf99999999999.x: 0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ShelfOfLine(c.line), c.shelf) << c.line;
}

// Three shelves with keys of every kind, global keys among them, CR LF and
// LF ends, a key with other letter case, and keys of a shelf past the run.
const std::string kThreeShelves =
    "tuckrack.alpha: 200\r\n"
    "tuckrack.shelf1.x: 0\r\n"
    "tuckrack.shelf1.y: 100\r\n"
    "tuckrack.shelf2.x: 0\r\n"
    "# a comment about tuckrack.shelf2\n"
    "tuckrack.shelf2.y: 200\r\n"
    "tuckrack.shelf2.icon1.command: C:\\two.exe\r\n"
    "tuckrack.border: false\n"
    "tuckrack.shelf3.x: 785\r\n"
    "TUCKRACK.Shelf3.Y: 300\n"
    "tuckrack.shelf3.hotKey: Ctrl+Alt+3\r\n"
    "tuckrack.shelf3.icon1.command: C:\\three.exe\r\n"
    "tuckrack.shelf3.icon1.tooltip: \tThree \r\n"
    "tuckrack.shelf5.y: 500\r\n"
    "tuckrack.dblClick: true";

// The shelf's own lines go and those of the shelves behind it, up to last, get a number one lower.
// Just the digits in the key change: "TUCKRACK.Shelf3.Y" becomes "TUCKRACK.Shelf2.Y", and the hot
// key value Ctrl+Alt+3 keeps its 3. Shelf 5 lies past the run of three and stays 5, and a comment
// that names shelf 2 is no key and stays too.
TEST(SettingsLines, RemovingAShelfMovesTheShelvesBehindItOneNumberDown) {
    const struct {
        const char* what;
        // The removed number must lie in 1 to last. 0, 4 and -1 with a last of 3 answer false and
        // leave the bytes as they are.
        int removed, last;
        bool changed;
        std::string after;
    } cases[] = {
        {"the middle shelf", 2, 3, true,
         "tuckrack.alpha: 200\r\n"
         "tuckrack.shelf1.x: 0\r\n"
         "tuckrack.shelf1.y: 100\r\n"
         "# a comment about tuckrack.shelf2\n"
         "tuckrack.border: false\n"
         "tuckrack.shelf2.x: 785\r\n"
         "TUCKRACK.Shelf2.Y: 300\n"
         "tuckrack.shelf2.hotKey: Ctrl+Alt+3\r\n"
         "tuckrack.shelf2.icon1.command: C:\\three.exe\r\n"
         "tuckrack.shelf2.icon1.tooltip: \tThree \r\n"
         "tuckrack.shelf5.y: 500\r\n"
         "tuckrack.dblClick: true"},
        {"the first shelf", 1, 3, true,
         "tuckrack.alpha: 200\r\n"
         "tuckrack.shelf1.x: 0\r\n"
         "# a comment about tuckrack.shelf2\n"
         "tuckrack.shelf1.y: 200\r\n"
         "tuckrack.shelf1.icon1.command: C:\\two.exe\r\n"
         "tuckrack.border: false\n"
         "tuckrack.shelf2.x: 785\r\n"
         "TUCKRACK.Shelf2.Y: 300\n"
         "tuckrack.shelf2.hotKey: Ctrl+Alt+3\r\n"
         "tuckrack.shelf2.icon1.command: C:\\three.exe\r\n"
         "tuckrack.shelf2.icon1.tooltip: \tThree \r\n"
         "tuckrack.shelf5.y: 500\r\n"
         "tuckrack.dblClick: true"},
        {"the last shelf", 3, 3, true,
         "tuckrack.alpha: 200\r\n"
         "tuckrack.shelf1.x: 0\r\n"
         "tuckrack.shelf1.y: 100\r\n"
         "tuckrack.shelf2.x: 0\r\n"
         "# a comment about tuckrack.shelf2\n"
         "tuckrack.shelf2.y: 200\r\n"
         "tuckrack.shelf2.icon1.command: C:\\two.exe\r\n"
         "tuckrack.border: false\n"
         "tuckrack.shelf5.y: 500\r\n"
         "tuckrack.dblClick: true"},
        {"no shelf 0", 0, 3, false, kThreeShelves},
        {"no shelf past the run", 4, 3, false, kThreeShelves},
        {"a negative number", -1, 3, false, kThreeShelves},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLines lines = SplitLines(kThreeShelves);
        EXPECT_EQ(RemoveShelfLines(lines, c.removed, c.last), c.changed);
        EXPECT_EQ(JoinLines(lines), c.after);
    }
}

TEST(SettingsLines, RemovingAShelfKeepsNulCtrlZAndLoneCrBytes) {
    // Three lines: shelf 1's, one of odd bytes, and shelf 2's with a NUL inside its value. The
    // middle one belongs to no shelf and stays; the third becomes shelf 1's, with the NUL and what
    // follows it intact.
    SettingsLines lines = SplitLines("tuckrack.shelf1.x: 0\n\x1a\0\rtail\ntuckrack.shelf2.x: 1\0z\r\n"s);
    EXPECT_TRUE(RemoveShelfLines(lines, 1, 2));
    EXPECT_EQ(JoinLines(lines), "\x1a\0\rtail\ntuckrack.shelf1.x: 1\0z\r\n"s);
}

// What the user saw at number `shown`, found again among numbers 1 to 4
// that stand for what the file holds now.
TEST(SettingsLines, FindAgainPrefersTheNumberShownElseTheOneNumberThatMatches) {
    const struct {
        const char* what;
        std::vector<bool> matching;  // numbers 1 to 4
        // The number shown wins if it still matches, even when others match too. Otherwise the
        // match must be the only one; two candidates give 0, the same as none, so a wrong one is
        // never picked. A shown number out of range, such as 6 or 0, leaves just the search among
        // 1 to 4.
        int shown, found;
    } cases[] = {
        {"still at its number", {false, true, false, false}, 2, 2},
        {"at its number and elsewhere too", {true, true, false, false}, 2, 2},
        {"moved up", {false, false, true, false}, 2, 3},
        {"moved down", {true, false, false, false}, 2, 1},
        {"gone", {false, false, false, false}, 2, 0},
        {"at two other numbers", {true, false, true, false}, 2, 0},
        {"shown past the count, now within it", {false, false, false, true}, 6, 4},
        {"shown at no number", {false, true, false, false}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts the calls, so that asking for the shown number first and again in the search
        // would be noticed.
        int asked = 0;
        const int found = FindAgain(4, c.shown, [&](int number) {
            EXPECT_GE(number, 1);
            EXPECT_LE(number, 4);
            ++asked;
            // Numbers start at 1 and the vector at 0. The checked access throws if a number out of
            // range gets this far, since the EXPECTs above don't stop the call.
            return c.matching.at(static_cast<size_t>(number) - 1);
        });
        EXPECT_EQ(found, c.found);
        EXPECT_LE(asked, 4) << "each number is asked at most once";
    }
    // The predicate would say yes to any number, so the 0 can come only from the count.
    EXPECT_EQ(FindAgain(0, 1, [](int) { return true; }), 0) << "nothing to find among no numbers";
}

TEST(SettingsLines, AnIconIsFoundAgainByItsTexts) {
    const std::string a = "C:\\a.exe\n", b = "C:\\b.exe\n", mine = "C:\\mine.exe\n";
    // The command passed in brings its own line end, so the lines can be strung together as they
    // are.
    const auto icon = [](int shelf, int n, const std::string& command) {
        return "tuckrack.shelf" + std::to_string(shelf) + ".icon" + std::to_string(n) + ".command: " + command;
    };
    const struct {
        const char* what;
        std::string now;
        int found;
    } cases[] = {
        {"the file as shown", icon(1, 1, a) + icon(1, 2, b), 2},
        {"an icon put in front", icon(1, 1, mine) + icon(1, 2, a) + icon(1, 3, b), 3},
        {"the icon in front of it deleted", icon(1, 1, b), 1},
        {"its texts changed", icon(1, 1, a) + icon(1, 2, b) + "tuckrack.shelf1.icon2.tooltip: Mine\n", 0},
        {"twice, neither at its number", icon(1, 1, b) + icon(1, 2, mine) + icon(1, 3, b), 0},
        {"only in another shelf", icon(1, 1, a) + icon(2, 2, b), 0},
    };
    // Icon 2 as it was shown: this command and four empty texts. They are compared whole, so a
    // tooltip added since makes it a different icon.
    const IconTexts seen = {"C:\\b.exe", "", "", "", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsLines lines = SplitLines(c.now);
        // Counted in the lines as they are now, not as they were shown. With an icon put in front
        // there are three, and the one sought is found at 3.
        const int count = CountIconCommands(lines, 1);
        // The 2 is the number at which the icon was shown; it decides only if the icon there still
        // has these texts.
        EXPECT_EQ(FindIconAgain(lines, 1, count, 2, [&](const IconTexts& texts) { return texts == seen; }), c.found);
    }
}

// Strips the part up to the shelf's number and the line end, and keeps the rest as written: ".Y"
// stays a capital and the tooltip keeps its tab and trailing blank. What is left can be compared
// between shelves of different numbers and between files with different line ends.
TEST(SettingsLines, AShelfsLinesReadWithoutItsNumber) {
    EXPECT_EQ(UnnumberedShelfLines(SplitLines(kThreeShelves), 3),
              (SettingsLines{".x: 785", ".Y: 300", ".hotKey: Ctrl+Alt+3", ".icon1.command: C:\\three.exe",
                             ".icon1.tooltip: \tThree "}));
    // Shelf 5 is read although no shelf 4 comes before it; the lines are picked by number alone.
    EXPECT_EQ(UnnumberedShelfLines(SplitLines(kThreeShelves), 5), SettingsLines{".y: 500"});
    EXPECT_TRUE(UnnumberedShelfLines(SplitLines(kThreeShelves), 4).empty());
    // Shelf 1's line must not be taken for shelf 12's, though the one number begins the other.
    EXPECT_EQ(UnnumberedShelfLines(SplitLines("tuckrack.shelf12.x: 1\r\ntuckrack.shelf1.x: 2"), 12),
              SettingsLines{".x: 1"});
}

// kThreeShelves as the user saw it, and the file changed by hand since.
TEST(SettingsLines, AShelfIsFoundAgainByItsLines) {
    const SettingsLines before = SplitLines(kThreeShelves);
    // Shelves of kThreeShelves in the order listed, numbered from first on, with LF ends.
    const auto numbered = [&](const std::vector<int>& shelves, int first = 1) {
        SettingsLines lines;
        // The place in the list gives the new number: {1, 3} from 1 on makes the old shelf 3 the
        // new shelf 2.
        for (size_t n = 0; n < shelves.size(); ++n)
            for (const std::string& line : UnnumberedShelfLines(before, shelves[n]))
                lines.push_back("tuckrack.shelf" + std::to_string(first + static_cast<int>(n)) + line + "\n");
        return lines;
    };
    // A new shelf takes number 1 and the old 1, 2 and 3 become 2, 3 and 4, so what was shown at 2
    // is now at 3.
    SettingsLines inFront = {"tuckrack.shelf1.x: 400\n", "tuckrack.shelf1.y: 0\n"};
    for (const std::string& line : numbered({1, 2, 3}, 2)) inFront.push_back(line);
    SettingsLines secondChanged = before;
    // The line before this one has no end, which does no harm here because these lists are
    // compared as lines and not joined.
    secondChanged.push_back("tuckrack.shelf2.iconSize: 48\n");
    SettingsLines otherChanged = before;
    otherChanged.push_back("tuckrack.shelf1.iconSize: 64\n");
    const struct {
        const char* what;
        SettingsLines now;
        // Here last is the number of shelves in the file now. It may be below the number shown:
        // with shelf 2 removed, the one shown at 3 is found at 2 of 2.
        int last, shown, found;
    } cases[] = {
        {"the file as shown", before, 3, 2, 2},
        {"another shelf's lines changed", otherChanged, 3, 2, 2},
        {"every line end changed", numbered({1, 2, 3}), 3, 2, 2},
        {"a shelf put in front", inFront, 4, 2, 3},
        {"the last one behind a new first", inFront, 4, 3, 4},
        {"the shelf in front of it removed", numbered({1, 3}), 2, 3, 2},
        {"removed itself", numbered({1, 3}), 2, 2, 0},
        {"its lines changed", secondChanged, 3, 2, 0},
        {"twice, neither at its number", numbered({2, 3, 2}), 3, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The texts to look for come from the old lines at the number shown, as the user saw them.
        EXPECT_EQ(FindShelfAgain(c.now, c.shown, c.last, UnnumberedShelfLines(before, c.shown)), c.found);
    }
}

// A key not yet there is added at the end of the file, x before y, with the line end of the first
// line, or CR LF if that line has none or the file is empty. A last line without an end gets one
// first, or the new key would be glued to its value.
TEST(SettingsLines, ShelfPositionKeysAreSetAsTheHostWritesThem) {
    const struct {
        const char* what;
        std::string before;
        int shelf, x, y;
        // False only if both lines already read as they would be written. In the row with a y of
        // 9, the first y line is rewritten in lower case with its own CR LF, the second y stays,
        // and just x is added.
        bool changed;
        std::string after;
    } cases[] = {
        {"added with the first line's LF", "tuckrack.alpha: 1\ntuckrack.shelf1.x: 0\r\n", 2, 785, 40, true,
         "tuckrack.alpha: 1\ntuckrack.shelf1.x: 0\r\ntuckrack.shelf2.x: 785\ntuckrack.shelf2.y: 40\n"},
        {"added with CR LF", "tuckrack.shelf1.x: 0\r\n", 2, -1280, 0, true,
         "tuckrack.shelf1.x: 0\r\ntuckrack.shelf2.x: -1280\r\ntuckrack.shelf2.y: 0\r\n"},
        {"a last line without an end gets one", "tuckrack.shelf1.x: 0", 2, 5, 6, true,
         "tuckrack.shelf1.x: 0\r\ntuckrack.shelf2.x: 5\r\ntuckrack.shelf2.y: 6\r\n"},
        {"an empty file", "", 1, 0, 0, true, "tuckrack.shelf1.x: 0\r\ntuckrack.shelf1.y: 0\r\n"},
        {"the line the host reads is rewritten, its end kept",
         "TUCKRACK.SHELF2.Y: 9\r\nx\ntuckrack.shelf2.y: 10\n", 2, 3, 4, true,
         "tuckrack.shelf2.y: 4\r\nx\ntuckrack.shelf2.y: 10\ntuckrack.shelf2.x: 3\r\n"},
        {"values already there", "tuckrack.shelf2.x: 3\ntuckrack.shelf2.y: 4", 2, 3, 4, false,
         "tuckrack.shelf2.x: 3\ntuckrack.shelf2.y: 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLines lines = SplitLines(c.before);
        EXPECT_EQ(SetShelfPosition(lines, c.shelf, c.x, c.y), c.changed);
        EXPECT_EQ(JoinLines(lines), c.after);
    }
}

// Unlike SetIconValues, this writes the whole line anew as the key, one blank and the value, and
// keeps just the line end. So "tuckrack.dblClick:true" counts as changed although the value is the
// same, and a key in capitals takes the spelling passed in.
TEST(SettingsLines, AKeyIsSetInTheLineTheHostReadsOrAddedAsTheHostAddsIt) {
    const struct {
        const char* what;
        std::string before;
        // Passed with its colon, which closes the match. What follows it is all value: for
        // "tuckrack.shelf1.x:y: 5" that is "y: 5", and it goes as a whole. Bytes behind a NUL in
        // the old value go as well.
        const char* key;
        const char* value;
        bool changed;
        std::string after;
    } cases[] = {
        {"the value changes, the line end stays", "# mine\r\ntuckrack.shelf1.transparent: false\nz: 1\r\n",
         "tuckrack.shelf1.transparent:", "true", true, "# mine\r\ntuckrack.shelf1.transparent: true\nz: 1\r\n"},
        {"only the first line of the key, in any case, spelled as passed",
         "TuckRack.Border:  true \r\ntuckrack.border: true\n", "tuckrack.border:", "false", true,
         "tuckrack.border: false\r\ntuckrack.border: true\n"},
        {"a key without a value", "tuckrack.shelf2.iconSize:\n", "tuckrack.shelf2.iconSize:", "48", true,
         "tuckrack.shelf2.iconSize: 48\n"},
        {"the same value in other spacing is written as the host writes it", "tuckrack.dblClick:true\n",
         "tuckrack.dblClick:", "true", true, "tuckrack.dblClick: true\n"},
        {"already so", "a: 1\ntuckrack.toggle: false\r\n", "tuckrack.toggle:", "false", false,
         "a: 1\ntuckrack.toggle: false\r\n"},
        {"already so as the last line without an end", "tuckrack.toggle: false", "tuckrack.toggle:", "false", false,
         "tuckrack.toggle: false"},
        {"a value that holds a colon is replaced whole", "tuckrack.shelf1.x:y: 5\n", "tuckrack.shelf1.x:", "7", true,
         "tuckrack.shelf1.x: 7\n"},
        {"added with the first line's LF", "a: 1\nb: 2\r\n", "tuckrack.shelf1.tooltip:", "false", true,
         "a: 1\nb: 2\r\ntuckrack.shelf1.tooltip: false\n"},
        {"added with CR LF after a last line without an end", "a: 1\r\nb: 2", "tuckrack.shelf1.maxWidth:", "true",
         true, "a: 1\r\nb: 2\r\ntuckrack.shelf1.maxWidth: true\r\n"},
        {"added to an empty file", "", "tuckrack.alpha:", "200", true, "tuckrack.alpha: 200\r\n"},
        {"NUL, Ctrl-Z and a lone CR elsewhere stay", "\x1a\0\rz\ntuckrack.alpha: 1\0x\n"s, "tuckrack.alpha:", "2",
         true, "\x1a\0\rz\ntuckrack.alpha: 2\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLines lines = SplitLines(c.before);
        EXPECT_EQ(SetKeyValue(lines, c.key, c.value), c.changed);
        EXPECT_EQ(JoinLines(lines), c.after);
    }
}

TEST(SettingsLines, HasKeyMatchesAsTheHostMatches) {
    const SettingsLines lines = SplitLines("# tuckrack.shelf1.x: 0\r\nTUCKRACK.SHELF2.X: 5\ntuckrack.shelf3.xx: 1\n");
    EXPECT_FALSE(HasKey(lines, "tuckrack.shelf1.x:")) << "a key starts its line";
    EXPECT_TRUE(HasKey(lines, "tuckrack.shelf2.x:")) << "in any case";
    EXPECT_FALSE(HasKey(lines, "tuckrack.shelf3.x:")) << "with its colon";
    EXPECT_FALSE(HasKey(SettingsLines(), "tuckrack.shelf1.x:"));
}

// A drop as a line edit: the icons follow the shelf's last as the lines
// count it now, one after another, each key set as the host would set it.
TEST(SettingsLines, DroppedIconsFollowTheLastIconAsTheLinesAreNow) {
    // A new icon is a list of keys with values, written in the order given, so the command comes
    // first by the caller's choice.
    const NewIcon a = {{Key::Command, "C:\\a.exe"}};
    const NewIcon b = {{Key::Command, "C:\\b.exe"}};
    // The empty tooltip is there to be written: a key added here gets its line even without a
    // value, where SetIconValues would leave it out.
    const NewIcon link = {{Key::Command, "C:\\t.exe"}, {Key::Params, "-x"}, {Key::Tooltip, ""}};
    const std::string two = "tuckrack.shelf1.icon1.command: one\r\ntuckrack.shelf1.icon2.command: two\r\n";
    const struct {
        const char* what;
        std::string before;
        int shelf;
        std::vector<NewIcon> icons;
        bool changed;
        std::string after;
    } cases[] = {
        {"after the last, in drop order", two, 1, {a, b}, true,
         two + "tuckrack.shelf1.icon3.command: C:\\a.exe\r\ntuckrack.shelf1.icon4.command: C:\\b.exe\r\n"},
        {"a shortcut's keys in their order, an empty one as the host writes it", two, 1, {link}, true,
         two + "tuckrack.shelf1.icon3.command: C:\\t.exe\r\ntuckrack.shelf1.icon3.params: -x\r\n"
               "tuckrack.shelf1.icon3.tooltip: \r\n"},
        {"an empty file", "", 2, {a}, true, "tuckrack.shelf2.icon1.command: C:\\a.exe\r\n"},
        {"the first line's LF", "tuckrack.shelf1.x: 0\n", 1, {a}, true,
         "tuckrack.shelf1.x: 0\ntuckrack.shelf1.icon1.command: C:\\a.exe\n"},
        {"icons past a gap that the first joins come before the second",
         "tuckrack.shelf1.icon1.command: one\ntuckrack.shelf1.icon3.command: three\n", 1, {a, b}, true,
         "tuckrack.shelf1.icon1.command: one\ntuckrack.shelf1.icon3.command: three\n"
         "tuckrack.shelf1.icon2.command: C:\\a.exe\ntuckrack.shelf1.icon4.command: C:\\b.exe\n"},
        {"a key left past the last icon takes the new value in its line",
         "tuckrack.shelf1.icon1.command: one\nTUCKRACK.SHELF1.ICON2.PARAMS: old\r\n", 1, {link}, true,
         "tuckrack.shelf1.icon1.command: one\ntuckrack.shelf1.icon2.params: -x\r\n"
         "tuckrack.shelf1.icon2.command: C:\\t.exe\ntuckrack.shelf1.icon2.tooltip: \n"},
        {"another shelf's icons do not count", "tuckrack.shelf2.icon1.command: x\n", 1, {a}, true,
         "tuckrack.shelf2.icon1.command: x\ntuckrack.shelf1.icon1.command: C:\\a.exe\n"},
        {"no icons, nothing changes", two, 1, {}, false, two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLines lines = SplitLines(c.before);
        // The next number is worked out again after each icon. With icons 1 and 3 in the file, the
        // first new one becomes 2 and closes the gap, the run then reaches 3, and the second
        // becomes 4. A number fixed at the start would have put it on icon 3. A leftover line of
        // the new icon is reused where it stands, with its own line end, while added lines take
        // the first line's.
        EXPECT_EQ(AddIconLines(lines, c.shelf, c.icons), c.changed);
        EXPECT_EQ(JoinLines(lines), c.after);
    }
}

// The position of a shelf that the file lost is written in the same edit,
// before the change; a shelf that still has it keeps it as it is.
TEST(SettingsLines, AChangeFromAShelfGivesItsLostPositionFirst) {
    // Adds to shelf 2, the same shelf whose place is kept below; its command line shows whether
    // the position came before it.
    const LinesEdit addA = [](SettingsLines& lines) {
        return AddIconLines(lines, 2, {{{Key::Command, "C:\\a.exe"}}});
    };
    // An edit that answers false, to tell a change made by the wrapper from one made by the edit.
    const LinesEdit nothing = [](SettingsLines&) { return false; };
    const struct {
        const char* what;
        std::string before;
        LinesEdit edit;
        // True if the position was written or the edit itself changed something. Only with neither
        // is it false.
        bool changed;
        std::string after;
    } cases[] = {
        {"a lost position comes before the change", "tuckrack.shelf1.x: 0\n", addA, true,
         "tuckrack.shelf1.x: 0\ntuckrack.shelf2.x: 70\ntuckrack.shelf2.y: 80\ntuckrack.shelf2.icon1.command: C:\\a.exe\n"},
        {"a kept position, in any case, stays", "TUCKRACK.SHELF2.X: 5\n", addA, true,
         "TUCKRACK.SHELF2.X: 5\ntuckrack.shelf2.icon1.command: C:\\a.exe\n"},
        {"an edit that changes nothing still writes the lost position", "", nothing, true,
         "tuckrack.shelf2.x: 70\r\ntuckrack.shelf2.y: 80\r\n"},
        {"nothing lost, nothing changed", "tuckrack.shelf2.x: 5\n", nothing, false, "tuckrack.shelf2.x: 5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsLines lines = SplitLines(c.before);
        // KeepingShelfPlace gives back an edit, which is then run on the lines. Its 70 and 80 are
        // written only if the shelf's x key is gone; with an x of 5 still there the file keeps it,
        // and no y is added even though that key is missing.
        EXPECT_EQ(KeepingShelfPlace(2, 70, 80, c.edit)(lines), c.changed);
        EXPECT_EQ(JoinLines(lines), c.after);
    }
}

}  // namespace
